// Hostile TIFF files: cut at every byte, sides beyond the limit, counts of 2^32 - 1 in every array
// the reader takes, strips past the end and LZW data that breaks off give a message (or the rows
// that could be read) and never more memory than the file warrants.
#include <gtest/gtest.h>

#include "formats/hostile_fixture.h"
#include "formats/tiff/tiff_format.h"
#include "support/byte_fields.h"

namespace {


struct tentry {
  uint16_t tag, type;
  uint32_t count, value;
};

// A little-endian file: the header, the entries at offset 8, then the tail (out-of-line values and
// pixel data) from offset 8 + 2 + 12 n + 4.
std::string tiff_file(const std::vector<tentry>& entries, const std::string& tail) {
  std::string f = "II" + le16(42) + le32(8) + le16(uint32_t(entries.size()));
  for (const tentry& e : entries) {
    f += le16(e.tag) + le16(e.type) + le32(e.count);
    f += e.type == 3 && e.count == 1 ? le16(e.value) + le16(0) : le32(e.value);
  }
  return f + le32(0) + tail;
}
uint32_t tail_at(size_t entries) { return uint32_t(8 + 2 + 12 * entries + 4); }

// A 4 x 2 grey picture, uncompressed, with the entries given added.
std::string grey_file(std::vector<tentry> extra = {}, uint32_t width = 4, uint32_t height = 2) {
  std::vector<tentry> e = {{256, 3, 1, width}, {257, 3, 1, height}, {258, 3, 1, 8}, {259, 3, 1, 1},
                           {262, 3, 1, 1},     {273, 4, 1, 0},      {277, 3, 1, 1}, {278, 3, 1, height}};
  e.insert(e.end(), extra.begin(), extra.end());
  e[5].value = tail_at(e.size());
  return tiff_file(e, "\x01\x02\x03\x04\x05\x06\x07\x08");
}

using TiffHostile = HostileCase<tiff_register, false>;

TEST_F(TiffHostile, TheHandMadeFileReads) {
  const int32_t image = read_bytes(grey_file());
  ASSERT_NE(image, 0) << error();
  EXPECT_EQ(layer_bytes(image), (std::vector<uint8_t>{1, 0, 2, 0, 3, 0, 4, 0, 5, 0, 6, 0, 7, 0, 8, 0}));
}

TEST_F(TiffHostile, FilesCutAtEveryByteGiveAMessageAndNoImage) {
  const std::string whole = grey_file();
  ASSERT_TRUE(check(whole));
  for (size_t cut = 0; cut < whole.size(); ++cut) {
    SCOPED_TRACE("cut at " + std::to_string(cut));
    EXPECT_EQ(read_bytes(whole.substr(0, cut)), 0);
    EXPECT_FALSE(error().empty());
    EXPECT_TRUE(check(whole.substr(0, cut)));
  }
  EXPECT_EQ(read_bytes(whole.substr(0, whole.size() - 1)), 0);
  EXPECT_EQ(error(), tiff_data_text);
  EXPECT_EQ(read_bytes(whole.substr(0, 5)), 0);
  EXPECT_EQ(error(), tiff_open_text);
}

TEST_F(TiffHostile, SidesBeyondTheLimitAreRefusedBeforeAnythingIsMade) {
  for (const auto& [width, height] : std::vector<std::pair<uint32_t, uint32_t>>{{65535, 2}, {4, 16001}, {65535, 65535}}) {
    std::vector<tentry> e = {{256, 4, 1, width}, {257, 4, 1, height}, {258, 3, 1, 8}, {259, 3, 1, 1},
                             {262, 3, 1, 1},     {273, 4, 1, 200},    {277, 3, 1, 1}};
    const std::string file = tiff_file(e, "");
    EXPECT_EQ(read_bytes(file), 0);
    EXPECT_EQ(error(), sdk_size_limit_text) << width << " x " << height;
    EXPECT_TRUE(check(file));
  }
}

TEST_F(TiffHostile, CountsOfTwoToTheThirtyTwoMinusOneAreCheckedAgainstTheFile) {
  const uint32_t huge = 0xFFFFFFFF;
  const int64_t before = peak_kilobytes();
  const std::vector<std::vector<tentry>> extras = {
      {{320, 3, huge, 20}},    // a colour map
      {{34675, 7, huge, 20}},  // a profile
      {{258, 3, huge, 20}},    // bits per sample
      {{282, 5, huge, 20}},    // a rational
  };
  for (const auto& extra : extras) {
    const std::string file = grey_file(extra);
    EXPECT_EQ(read_bytes(file), 0) << extra[0].tag;
    EXPECT_EQ(error(), tiff_read_text);
    EXPECT_TRUE(check(file));
  }
  // The strip table itself.
  std::string file = grey_file();
  const size_t strips = 8 + 2 + 5 * 12;
  file.replace(strips + 4, 4, le32(huge));
  EXPECT_EQ(read_bytes(file), 0);
  EXPECT_EQ(error(), tiff_read_text);
  // An entry count past the end of the file.
  file = grey_file();
  file.replace(8, 2, le16(0xFFFF));
  EXPECT_EQ(read_bytes(file), 0);
  EXPECT_EQ(error(), tiff_read_text);
  EXPECT_TRUE(check(file));
  EXPECT_LT(peak_kilobytes() - before, 16 * 1024) << "kilobytes";
}

TEST_F(TiffHostile, StripsPastTheEndAndBrokenDataAreCaught) {
  std::string file = grey_file();
  file.replace(8 + 2 + 5 * 12 + 8, 4, le32(5000));
  EXPECT_EQ(read_bytes(file), 0);
  EXPECT_EQ(error(), tiff_strip_offset_text);
  EXPECT_TRUE(check(file));

  // LZW data that breaks off after one row: that row is read, the other stays as the layer began.
  std::vector<tentry> e = {{256, 3, 1, 2}, {257, 3, 1, 2}, {258, 3, 1, 8}, {259, 3, 1, 5},
                           {262, 3, 1, 1}, {273, 4, 1, 0}, {277, 3, 1, 1}, {278, 3, 1, 2}};
  e[5].value = tail_at(e.size());
  // Clear, 'A', 'B', then a code far beyond the table.
  const std::string codes = {char(0x80), char(0x10), char(0x48), char(0x5F), char(0xFF), char(0xFF)};
  const int32_t image = read_bytes(tiff_file(e, codes));
  ASSERT_NE(image, 0) << error();
  EXPECT_EQ(layer_bytes(image)[0], 'A');
  EXPECT_EQ(layer_bytes(image)[2], 'B');
  EXPECT_TRUE(check(tiff_file(e, codes)));
}

TEST_F(TiffHostile, LayoutsWithoutAMeaningAreRefused) {
  struct tcase {
    std::vector<tentry> changes;  // replace entries by tag
    std::string text;
  };
  const tcase cases[] = {
      {{{258, 3, 1, 4}}, "Unsupported TIFF color format (4bits/1chan.)"},  // 4 bits without a colour map
      {{{262, 3, 1, 6}}, "Unsupported TIFF color format (8bits/1chan.)"},  // YCbCr of one sample
      {{{258, 3, 1, 32}}, "Unsupported TIFF color format (32bits/1chan.)"},
      {{{258, 3, 1, 12}}, "Unexpected BitsPerSample, got 12, expected 1,4,8,16 or 32."},
      {{{277, 3, 1, 6}}, "Unexpected SamplesPerPixel, got 6, expected 1,2,3 or 4."},
      {{{262, 3, 1, 4}}, "Unsupported photometric interpretation (4)."},
      {{{259, 3, 1, 7}}, tiff_compression_text},
  };
  for (const tcase& c : cases) {
    std::string file = grey_file();
    for (const tentry& change : c.changes)
      for (size_t i = 0; i < 8; ++i) {
        const size_t at = 10 + 12 * i;
        if (uint8_t(file[at]) + (uint8_t(file[at + 1]) << 8) == change.tag) file.replace(at + 8, 2, le16(change.value));
      }
    EXPECT_EQ(read_bytes(file), 0);
    EXPECT_EQ(error(), c.text);
    EXPECT_TRUE(check(file));
  }
}

}  // namespace
