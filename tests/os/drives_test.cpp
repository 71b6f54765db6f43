// Drives from a mounts file (on Linux: "/" plus the user's mount points).
#include <gtest/gtest.h>

#include <string>

#include "os/drives.h"
#include "support/tempdir.h"

namespace {

// Feeds made-up mount tables to the drive functions and checks the roots, types, labels and sizes
// they give for an index. The fixture writes a table into a temporary file and makes it the
// process-wide source; TearDown goes back to the process's own table. Indices follow the order of
// the lines kept, so moving, adding or removing a line here shifts the expected indices in the
// tests. In a mount path, \040 is the octal escape for a space.
const char* const sample_mounts =
    "overlay / overlay rw,relatime,lowerdir=/a:/b 0 0\n"
    "proc /proc proc rw,nosuid,nodev,noexec,relatime 0 0\n"
    "tmpfs /dev tmpfs rw,nosuid,size=65536k,mode=755 0 0\n"
    "sysfs /sys sysfs ro,nosuid,nodev,noexec,relatime 0 0\n"
    "cgroup /sys/fs/cgroup cgroup2 ro,nosuid 0 0\n"
    "/dev/sda2 /etc/hosts ext4 rw,relatime 0 0\n"
    "/dev/sda3 /home ext4 rw,relatime 0 0\n"
    "tmpfs /tmp tmpfs rw 0 0\n"
    "/dev/sdb1 /media/anna/USB\\040STICK vfat rw,nosuid,nodev 0 0\n"
    "nas:/export/photos /mnt/photos nfs4 rw,relatime 0 0\n"
    "/dev/sr0 /mnt/cdrom iso9660 ro 0 0\n"
    "tmpfs /media/ram tmpfs rw 0 0\n"
    "/dev/loop4 /snap/core/123 squashfs ro 0 0\n"
    "//server/share /mnt/share cifs rw 0 0\n"
    "/dev/sdc1 /mnt/data ext4 rw 0 0\n"
    "/dev/sdd1 /mnt/data xfs rw 0 0\n";

class Drives : public ::testing::Test {
 protected:
  ttempdir dir;
  void use(const std::string& text) {
    write_file_bytes(dir.file("mounts"), text);
    set_mounts_file(dir.file("mounts"));
  }
  void TearDown() override { set_mounts_file(""); }
};

}  // namespace

TEST_F(Drives, RootAndTheUsersMountPoints) {
  use(sample_mounts);
  ASSERT_EQ(drive_count(), 8);
  // Bit i stands for drive i: eight drives set bits 0 to 7, which is 0xFF.
  EXPECT_EQ(logical_drives(), 0xFFu);
  // The later mount over /mnt/data hides the earlier one and takes the later place in the table.
  const char* roots[] = {"/", "/home", "/media/anna/USB STICK", "/mnt/photos", "/mnt/cdrom", "/media/ram",
                         "/mnt/share", "/mnt/data"};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(drive_root(i).view(), roots[i]) << i;
  EXPECT_EQ(drive_root(8).view(), "");
  // Parsing the text directly also gives source and file system, which show that entry 7 is the
  // later of the two mounts.
  std::vector<tmountentry> table = drives_from_mounts(sample_mounts);
  ASSERT_EQ(table.size(), 8u);
  EXPECT_EQ(table[0].fs_type, "overlay");
  EXPECT_EQ(table[7].fs_type, "xfs");
  EXPECT_EQ(table[7].source, "/dev/sdd1");
}

TEST_F(Drives, Types) {
  use(sample_mounts);
  EXPECT_EQ(drive_type(0), drive_fixed);
  EXPECT_EQ(drive_type(1), drive_fixed);
  EXPECT_EQ(drive_type(2), drive_removable);
  EXPECT_EQ(drive_type(3), drive_network);
  EXPECT_EQ(drive_type(4), drive_cdrom);
  // This one lies under /media like drive 2, yet it is not removable: tmpfs outweighs the place.
  EXPECT_EQ(drive_type(5), drive_ramdisk);
  EXPECT_EQ(drive_type(6), drive_network);
  EXPECT_EQ(drive_type(8), drive_unknown) << "a drive that does not exist";
  EXPECT_EQ(drive_type(-1), drive_unknown);
  EXPECT_EQ(drive_type(40), drive_unknown);
}

TEST_F(Drives, LabelsAndSizes) {
  use(sample_mounts);
  EXPECT_EQ(drive_label(2).view(), "USB STICK") << "the name the desktop gave the medium";
  EXPECT_EQ(drive_label(3).view(), "None");
  EXPECT_EQ(drive_label(20).view(), "None") << "missing drive";
  // Sizes are measured on the machine that runs the test, not taken from the table, so /mnt/photos
  // has to be absent there.
  EXPECT_GT(drive_size(0), 0) << "the root's total capacity";
  EXPECT_EQ(drive_size(3), 0) << "a mount point that is not there here is unknown";
  EXPECT_EQ(drive_size(20), 0);
}

TEST_F(Drives, CachesFollowChangesOfTheTable) {
  use(sample_mounts);
  // Asking for type and label before the change gives index 2 a chance to be cached, so a stale
  // answer would show below.
  EXPECT_EQ(drive_type(2), drive_removable);
  EXPECT_EQ(drive_label(2).view(), "USB STICK");
  // The stick is pulled and a network share takes its index.
  use("overlay / overlay rw 0 0\n/dev/sda3 /home ext4 rw 0 0\nsrv:/x /mnt/net nfs rw 0 0\n");
  EXPECT_EQ(logical_drives(), 0x7u);
  EXPECT_EQ(drive_root(2).view(), "/mnt/net");
  EXPECT_EQ(drive_type(2), drive_network);
  EXPECT_EQ(drive_label(2).view(), "None");
}

TEST_F(Drives, EmptyOrMissingTableStillHasTheRoot) {
  // No line names a root here, yet one drive is expected at index 0.
  use("");
  EXPECT_EQ(drive_count(), 1);
  EXPECT_EQ(logical_drives(), 1u);
  EXPECT_EQ(drive_root(0).view(), "/");
  set_mounts_file(dir.file("no-such-file"));
  EXPECT_EQ(logical_drives(), 1u);
}

TEST_F(Drives, AtMost32Drives) {
  std::string text = "/dev/sda1 / ext4 rw 0 0\n";
  for (int i = 0; i < 40; ++i) text += "/dev/sdx" + std::to_string(i) + " /mnt/d" + std::to_string(i) + " ext4 rw 0 0\n";
  use(text);
  // The root and 40 mounts make 41 entries, and the list stops at 32. With the root at index 0,
  // index 31 is /mnt/d30.
  EXPECT_EQ(drive_count(), 32);
  EXPECT_EQ(logical_drives(), 0xFFFFFFFFu);
  EXPECT_EQ(drive_root(31).view(), "/mnt/d30");
}

TEST(DrivesLive, TheProcessMountTableHasARoot) {
  set_mounts_file("");
  EXPECT_GE(drive_count(), 1);
  EXPECT_EQ(logical_drives() & 1u, 1u);
  EXPECT_EQ(drive_root(0).view(), "/");
  EXPECT_NE(drive_type(0), drive_unknown);
  EXPECT_GT(drive_size(0), 0);
}
