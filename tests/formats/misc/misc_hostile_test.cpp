// Hostile icon, icon-library and IFF files: every cut of a sound file, resource trees that loop
// back or share their branches, counts of 65535 and offsets past the end give a message or skip
// the entries, never a crash, and leave no buffer behind (the fuzz harnesses' check); a PNG entry
// whose chunk claims more than the file holds costs little memory.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <zlib.h>

#include "codec_checks.h"
#include "formats/misc/misc_fixture.h"

namespace {

// A 4 x 4 bitmap of 32 bits (bottom-up), the pixel colour given, for icon entries and resources.
std::string hostile_dib(uint8_t shade) {
  std::string d = le32(40) + le32(4) + le32(8) + le16(1) + le16(32) + std::string(24, '\0');
  for (int i = 0; i < 16; ++i) d += std::string{char(shade), char(shade / 2), char(255 - shade), char(255)};
  return d + std::string(16, '\0');
}

std::string hostile_ico(int count) {
  std::string f = le16(0) + le16(1) + le16(uint32_t(count)), data;
  const uint32_t first = 6 + 16 * uint32_t(count);
  for (int i = 0; i < count; ++i) {
    const std::string d = hostile_dib(uint8_t(40 * i));
    f += std::string{4, 4, 0, 0} + le16(1) + le16(32) + le32(uint32_t(d.size())) +
         le32(first + uint32_t(data.size()));
    data += d;
  }
  return f + data;
}

// The resource section of icons named 1..n: the root, the type-3 directory of names, one
// directory of languages per name, data entries, then the bitmaps. Offsets are the tree's; the
// data entries hold addresses from the section's address.
struct thostiletree {
  std::string bytes;
  uint32_t type_dir = 0, first_name_dir = 0, first_data_entry = 0;
};
void hostile_put32(std::string& s, size_t at, uint32_t v) { s.replace(at, 4, le32(v)); }

thostiletree hostile_tree(int n, uint32_t section_address) {
  thostiletree t;
  auto directory = [](uint32_t ids, const std::vector<std::pair<uint32_t, uint32_t>>& entries) {
    std::string d = std::string(12, '\0') + le16(0) + le16(ids);
    for (auto [id, at] : entries) d += le32(id) + le32(at);
    return d;
  };
  t.type_dir = 24;
  t.first_name_dir = t.type_dir + 16 + 8 * uint32_t(n);
  t.first_data_entry = t.first_name_dir + 24 * uint32_t(n);
  const uint32_t data_at = t.first_data_entry + 16 * uint32_t(n);
  std::string s = directory(1, {{3, 0x80000000u | t.type_dir}});
  std::vector<std::pair<uint32_t, uint32_t>> names;
  for (int i = 0; i < n; ++i) names.push_back({uint32_t(i + 1), 0x80000000u | (t.first_name_dir + 24 * uint32_t(i))});
  s += directory(uint32_t(n), names);
  for (int i = 0; i < n; ++i) s += directory(1, {{1033, t.first_data_entry + 16 * uint32_t(i)}});
  std::string bitmaps;
  for (int i = 0; i < n; ++i) {
    const std::string d = hostile_dib(uint8_t(60 * i + 10));
    s += le32(section_address + data_at + uint32_t(bitmaps.size())) + le32(uint32_t(d.size())) +
         std::string(8, '\0');
    bitmaps += d;
  }
  t.bytes = s + bitmaps;
  return t;
}

// A PE32 or PE32+ file whose one section, at address 0x1000 and file offset 0x200, is the tree.
std::string hostile_pe(bool plus, const std::string& section) {
  std::string f(64, '\0');
  f[0] = 'M', f[1] = 'Z', f[0x3C] = 64;
  const uint32_t optional_size = (plus ? 112 : 96) + 16 * 8;
  f += std::string("PE\0\0", 4) + le16(plus ? 0x8664 : 0x14c) + le16(1) + std::string(12, '\0') +
       le16(optional_size) + le16(0x2102);
  std::string optional(optional_size, '\0');
  optional.replace(0, 2, le16(plus ? 0x20b : 0x10b));
  const size_t count_at = plus ? 108 : 92;
  optional.replace(count_at, 4, le32(16));
  optional.replace(count_at + 4 + 16, 8, le32(0x1000) + le32(uint32_t(section.size())));
  f += optional;
  f += std::string(".rsrc\0\0\0", 8) + le32(uint32_t(section.size())) + le32(0x1000) +
       le32(uint32_t(section.size())) + le32(0x200) + std::string(16, '\0');
  f.resize(0x200, '\0');
  return f + section;
}

class MiscHostile : public MiscCase {
 protected:
  bool check(const std::string& bytes, int32_t k) {
    return check_codec_reader(misc_register, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), k);
  }
  // Every cut of the file up to `fine` bytes, then every 7th, passes the check.
  void every_cut(const std::string& file, int32_t k, size_t fine) {
    for (size_t n = 0; n <= file.size(); n += n < fine ? 1 : 7) ASSERT_TRUE(check(file.substr(0, n), k)) << "cut at " << n;
  }
  // Reads the bytes with item k: the image, or 0 with the error in the record.
  int32_t read_as(const std::string& bytes, int32_t k, const char* name) {
    use(k);
    write_file_bytes(path(name), bytes);
    return read(name);
  }
};

TEST_F(MiscHostile, SoundFilesCutAnywhereGiveAMessageOrAPicture) {
  every_cut(hostile_ico(3), misc_item_icon, 400);
  every_cut(hostile_pe(true, hostile_tree(3, 0x1000).bytes), misc_item_library, 0x200 + 300);
  every_cut(hostile_pe(false, hostile_tree(2, 0x1000).bytes), misc_item_library, 0x200 + 200);
  std::string row(16, '\x11');
  const std::string iff = "FORM" + be32(4 + 28 + 8 + 48 + 8 + 32) + "ILBM" + "BMHD" + be32(20) +
                          be16(16) + be16(2) + std::string(4, '\0') + std::string("\x08\x00\x01", 3) + std::string(9, '\0') +
                          "CMAP" + be32(48) + std::string(48, '\x40') + "BODY" + be32(32) +
                          std::string("\x0f", 1) + row + std::string("\xf1\x22", 2) + std::string(13, '\0');
  every_cut(iff, misc_item_iff, iff.size());
  ASSERT_NE(read_as(iff, misc_item_iff, "whole.iff"), 0) << error();
}

TEST_F(MiscHostile, ResourceTreesThatLoopOrShareBranchesAreWalkedOnce) {
  struct tcase {
    const char* name;
    void (*change)(thostiletree& t);
    int32_t layers;  // the icons taken; 0: refused with the "no icons" message
  };
  const tcase cases[] = {
      {"sound", [](thostiletree&) {}, 3},
      {"a name pointing back at the root", [](thostiletree& t) { hostile_put32(t.bytes, t.type_dir + 16 + 4, 0x80000000u); }, 2},
      {"the type pointing at itself",
       [](thostiletree& t) { hostile_put32(t.bytes, 16 + 4, 0x80000000u); }, 0},
      {"two names sharing one branch",
       [](thostiletree& t) { hostile_put32(t.bytes, t.type_dir + 16 + 8 + 4, 0x80000000u | t.first_name_dir); }, 2},
      {"a language pointing at a directory",
       [](thostiletree& t) { hostile_put32(t.bytes, t.first_name_dir + 16 + 4, 0x80000000u); }, 2},
      {"65535 names and ids claimed",
       [](thostiletree& t) { t.bytes.replace(t.type_dir + 12, 4, le16(65535) + le16(65535)); }, 3},
      {"a data address outside every section",
       [](thostiletree& t) { hostile_put32(t.bytes, t.first_data_entry, 0x90000000u); }, 2},
      {"a data size past the end",
       [](thostiletree& t) { hostile_put32(t.bytes, t.first_data_entry + 4, 0xFFFFFFF0u); }, 3},
      {"directory offsets past the end",
       [](thostiletree& t) { hostile_put32(t.bytes, t.type_dir + 16 + 4, 0x8FFFFFF0u); }, 2},
  };
  for (const tcase& c : cases) {
    SCOPED_TRACE(c.name);
    thostiletree tree = hostile_tree(3, 0x1000);
    c.change(tree);
    const std::string file = hostile_pe(true, tree.bytes);
    ASSERT_TRUE(check(file, misc_item_library));
    const int32_t image = read_as(file, misc_item_library, "tree.dll");
    if (c.layers == 0) {
      EXPECT_EQ(image, 0);
      EXPECT_EQ(error(), library_empty_text);
      continue;
    }
    ASSERT_NE(image, 0) << error();
    EXPECT_EQ(image_table[image].layer_count, c.layers);
  }
}

TEST_F(MiscHostile, IconEntriesPointingAnywhereGiveAMessage) {
  std::string ico = hostile_ico(2);
  struct tcase {
    const char* name;
    size_t at;
    uint32_t value;
  };
  const tcase cases[] = {{"offset past the end", 6 + 12, 0xFFFFFFF0u},  {"offset into the directory", 6 + 12, 2},
                         {"size of 0", 6 + 8, 0},                         {"a huge size", 6 + 8, 0xFFFFFFFFu},
                         {"second entry's offset wraps", 22 + 12, 0xFFFFFFFFu}};
  for (const tcase& c : cases) {
    SCOPED_TRACE(c.name);
    std::string f = ico;
    f.replace(c.at, 4, le32(c.value));
    EXPECT_TRUE(check(f, misc_item_icon));
  }
  // A 65535-entry directory whose entries all share one picture stops at 32767 layers.
  std::string many = le16(0) + le16(1) + le16(65535);
  const std::string d = hostile_dib(9);
  const uint32_t at = 6 + 16 * 65535;
  for (int i = 0; i < 65535; ++i)
    many += std::string{1, 1, 0, 0} + le16(1) + le16(32) + le32(uint32_t(d.size())) + le32(at);
  const int32_t image = read_as(many + d, misc_item_icon, "many.ico");
  ASSERT_NE(image, 0) << error();
  EXPECT_EQ(image_table[image].layer_count, 32767);
}

TEST_F(MiscHostile, APngEntryWithAChunkLongerThanTheFileCostsLittle) {
  // A 1 x 1 PNG whose tEXt chunk claims 2^31 - 1 bytes and ends three bytes later: libpng would
  // allocate and clear a buffer of the claimed size before it found the data missing.
  const std::string header = "IHDR" + be32(1) + be32(1) + std::string("\x08\x02\0\0\0", 5);
  const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(header.data()), uInt(header.size()));
  const std::string png = "\x89PNG\r\n\x1a\n" + be32(13) + header + be32(uint32_t(crc)) +
                          be32(0x7FFFFFFF) + "tEXt" + std::string("a\0b", 3);
  const std::string ico = le16(0) + le16(1) + le16(1) + std::string{1, 1, 0, 0} + le16(1) +
                          le16(32) + le32(uint32_t(png.size())) + le32(22) + png;
  rusage before{}, after{};
  getrusage(RUSAGE_SELF, &before);
  EXPECT_TRUE(check(ico, misc_item_icon));
  read_as(ico, misc_item_icon, "chunk.ico");
  getrusage(RUSAGE_SELF, &after);
  EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 32 * 1024) << "kilobytes";
}

}  // namespace
