// Drives on Linux, where there are no drive letters: the "drives" are "/" and the
// mount points of /proc/self/mounts that hold the user's data. Drive index 0 is always "/", the
// other indices follow the order of the mount table; at most 32 drives (one bit each in the mask).
//
// A mount point is left out when its file system is a kernel or pseudo file system (proc, sysfs,
// cgroup, devpts, tmpfs outside /media and /mnt ...), when it lies under a system folder (/proc, /sys,
// /dev, /run except /run/media, /boot, /etc, /usr, /var, /snap, /tmp), or when it is mounted over
// again later in the table (the last mount wins). Octal escapes ("\040" for a blank) are decoded.
//
// Size, label and type are cached per index; the caches are cleared whenever the
// mount table changes, so a stick plugged in later does not inherit another drive's figures.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "os/shortstr.h"

// Drive types.
constexpr int32_t drive_unknown = 0;
constexpr int32_t drive_removable = 1;
constexpr int32_t drive_fixed = 2;
constexpr int32_t drive_network = 3;
constexpr int32_t drive_cdrom = 4;
constexpr int32_t drive_ramdisk = 5;
constexpr int32_t max_drives = 32;

struct tmountentry {
  std::string source;       // device or remote source ("/dev/sda1", "server:/export")
  std::string mount_point;  // absolute folder
  std::string fs_type;      // "ext4", "nfs", "vfat" ...
};

// Bit mask of existing drives: bit i for drive index i.
uint32_t logical_drives();
// Total capacity of the drive in bytes (not its free space); 0 when unknown.
int64_t drive_size(int32_t drive);
// The volume label (from /dev/disk/by-label, else the name udisks gave the mount point under
// /media or /run/media); "None" when there is none or the drive does not exist.
string255 drive_label(int32_t drive);
// drive_removable .. drive_ramdisk, drive_unknown for a drive that does not exist.
int32_t drive_type(int32_t drive);
// The drive's folder ("/" for drive 0); empty for a drive that does not exist (or a folder longer
// than 255 bytes).
string255 drive_root(int32_t drive);
// Number of drives (1 + the mount points listed).
int32_t drive_count();

// Reads the mount table from another file (tests); an empty name returns to /proc/self/mounts.
// Clears the caches.
void set_mounts_file(std::string_view path);
// The drives' table built from the text of a mounts file: "/" first, then the kept mount points.
std::vector<tmountentry> drives_from_mounts(const std::string& mounts_text);
// The type a mount entry gets (without the cache).
int32_t classify_drive(const tmountentry& entry);
