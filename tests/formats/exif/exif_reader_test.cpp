// The EXIF reader on JPEG files made by the test: values of every type, the pointer directories with
// the "[ ERROR ]" line of a failing one, the thumbnail directory, both byte orders, the first APP1
// segment deciding, and hostile blocks (loops, values past the 64 KB segment, long texts) ending.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "formats/exif/exif_reader.h"
#include "support/tempdir.h"

namespace {

struct tentry {
  uint16_t tag, type;
  uint32_t count;
  std::vector<uint32_t> items;  // bytes, shorts or longs by type; rationals as two longs each
};

// A TIFF block in either byte order: directories placed one after another, their values after each.
class ttiff {
 public:
  explicit ttiff(bool little) : little_(little) {
    w16(little ? 0x4949 : 0x4D4D);
    w16(42);
    w32(8);
  }
  // Writes a directory and its values; returns its offset. value_at receives the offset of each
  // entry's value field, next_at that of the next-directory offset.
  size_t ifd(const std::vector<tentry>& entries, std::vector<size_t>* value_at = nullptr, size_t* next_at = nullptr) {
    const size_t start = b_.size();
    w16(uint16_t(entries.size()));
    std::vector<size_t> fields;
    for (const tentry& e : entries) {
      w16(e.tag), w16(e.type), w32(e.count);
      fields.push_back(b_.size());
      w32(0);
    }
    if (next_at) *next_at = b_.size();
    w32(0);
    for (size_t i = 0; i < entries.size(); ++i) {
      std::vector<uint8_t> value = encode(entries[i]);
      const bool inline_value = value.size() <= 4 && entries[i].type != 5 && entries[i].type != 10;
      if (inline_value) {
        value.resize(4, 0);
        for (size_t k = 0; k < 4; ++k) b_[fields[i] + k] = value[k];
      } else {
        p32(fields[i], uint32_t(b_.size()));
        b_.insert(b_.end(), value.begin(), value.end());
      }
    }
    if (value_at) *value_at = fields;
    return start;
  }
  void p32(size_t at, uint32_t v) {
    for (int k = 0; k < 4; ++k) b_[at + size_t(k)] = uint8_t(little_ ? v >> (8 * k) : v >> (24 - 8 * k));
  }
  const std::vector<uint8_t>& bytes() const { return b_; }
  std::vector<uint8_t>& bytes() { return b_; }

 private:
  void put(std::vector<uint8_t>& out, uint32_t v, int size) const {
    for (int k = 0; k < size; ++k) out.push_back(uint8_t(little_ ? v >> (8 * k) : v >> (8 * (size - 1 - k))));
  }
  void w16(uint16_t v) { put(b_, v, 2); }
  void w32(uint32_t v) { put(b_, v, 4); }
  std::vector<uint8_t> encode(const tentry& e) const {
    std::vector<uint8_t> out;
    const int size = e.type == 3 ? 2 : (e.type == 4 || e.type == 9 || e.type == 5 || e.type == 10) ? 4 : 1;
    for (uint32_t v : e.items) put(out, v, size);
    return out;
  }
  bool little_;
  std::vector<uint8_t> b_;
};

std::vector<uint8_t> ascii(const std::string& text) { return {text.begin(), text.end()}; }
std::vector<uint32_t> items(const std::string& text) { return {text.begin(), text.end()}; }

// A JPEG of the segments: start of image, an APP0, the segments given, end of image.
std::string jpeg(const std::vector<std::vector<uint8_t>>& app1_payloads) {
  std::string out = "\xFF\xD8\xFF\xE0";
  out += std::string("\x00\x10JFIF\x00\x01\x02\x00\x00\x01\x00\x01\x00\x00", 16);
  for (const auto& p : app1_payloads) {
    const size_t length = p.size() + 2;
    out += "\xFF\xE1";
    out += char(length >> 8);
    out += char(length & 255);
    out.append(p.begin(), p.end());
  }
  return out + "\xFF\xD9";
}

std::vector<uint8_t> exif_payload(const ttiff& tiff) {
  std::vector<uint8_t> p = ascii(std::string("Exif\0\0", 6));
  p.insert(p.end(), tiff.bytes().begin(), tiff.bytes().end());
  return p;
}

bool read_bytes(const std::string& bytes, std::vector<std::string>& lines) {
  ttempdir dir;
  write_file_bytes(dir.file("photo.jpg"), bytes);
  return read_exif(dir.file("photo.jpg"), lines);
}

// The camera's block: IFD0 with every value type, the Exif directory failing on a float, and the
// thumbnail's directory chained after IFD0.
ttiff camera(bool little) {
  ttiff t(little);
  std::vector<size_t> fields;
  size_t next = 0;
  t.ifd({{271, 2, 6, items(std::string("Canon\0", 6))},
         {282, 5, 1, {72, 1}},
         {258, 3, 3, {8, 8, 8}},
         {274, 3, 1, {6}},
         {36864, 7, 4, items("0220")},
         {0x9999, 4, 1, {5}},
         {34665, 4, 1, {0}},
         {296, 9, 2, {uint32_t(-2), 7}}},
        &fields, &next);
  t.p32(fields[6], uint32_t(t.ifd({{33434, 5, 1, {1, 125}}, {37500, 11, 1, {0}}, {33437, 5, 1, {28, 10}}})));
  t.p32(next, uint32_t(t.ifd({{282, 5, 1, {72, 1}}, {37380, 10, 1, {uint32_t(-1), 3}}})));
  return t;
}

TEST(ExifReader, EveryTypeBecomesItsLineInBothByteOrders) {
  std::vector<std::string> little, big;
  ASSERT_TRUE(read_bytes(jpeg({exif_payload(camera(true))}), little));
  ASSERT_TRUE(read_bytes(jpeg({exif_payload(camera(false))}), big));
  EXPECT_EQ(little, (std::vector<std::string>{"Make=Canon", "XResolution=72/1", "BitsPerSample=8,8,8", "Orientation=6",
                                              "ExifVersion=30 32 32 30", "Unknown 9999=5", "ExposureTime=1/125",
                                              "Exif IFD=[ ERROR ]", "ResolutionUnit=-2,7", "XResolution=72/1",
                                              "ExposureBiasValue=-1/3"}));
  EXPECT_EQ(big, little) << "II and MM give the same lines";
}

TEST(ExifReader, OnlyTheFirstApp1SegmentDecides) {
  std::vector<std::string> lines;
  EXPECT_FALSE(read_bytes(jpeg({ascii("http://ns.example/xmp"), exif_payload(camera(true))}), lines));
  EXPECT_FALSE(read_bytes("", lines));
  EXPECT_FALSE(read_bytes("\x89PNG\r\n", lines));
  EXPECT_FALSE(read_bytes(jpeg({}), lines)) << "end of image before any APP1";
  EXPECT_FALSE(read_bytes(std::string("\xFF\xD8\xFF\xE0\x00\x40JFIF", 10), lines)) << "the file ends in the walk";
  ttiff wrong(true);
  wrong.bytes()[2] = 43;
  EXPECT_FALSE(read_bytes(jpeg({exif_payload(wrong)}), lines)) << "magic 43";
  EXPECT_FALSE(read_exif(std::string("/nonexistent/photo.jpg"), lines));
  EXPECT_TRUE(lines.empty());
}

TEST(ExifReader, LoopsAndDeepChainsEnd) {
  // A directory chained to itself: its lines once, then the repeat fails the walk.
  ttiff self(true);
  size_t next = 0;
  const size_t ifd0 = self.ifd({{271, 2, 4, items("Ab\0")}}, nullptr, &next);
  self.p32(next, uint32_t(ifd0));
  std::vector<std::string> lines;
  EXPECT_FALSE(read_bytes(jpeg({exif_payload(self)}), lines));
  EXPECT_EQ(lines, (std::vector<std::string>{"Make=Ab"}));

  // The Exif pointer leading back to IFD0: one "[ ERROR ]" line, and the main walk goes on.
  ttiff back(false);
  std::vector<size_t> fields;
  back.ifd({{34665, 4, 1, {8}}, {272, 2, 3, items("X1\0")}}, &fields);
  lines.clear();
  EXPECT_TRUE(read_bytes(jpeg({exif_payload(back)}), lines));
  EXPECT_EQ(lines, (std::vector<std::string>{"Exif IFD=[ ERROR ]", "Model=X1"}));

  // A chain of 40 directories stops at the depth limit.
  ttiff chain(true);
  size_t previous = 0;
  for (int i = 0; i < 40; ++i) {
    size_t n = 0;
    const size_t at = chain.ifd({{274, 3, 1, {uint32_t(i)}}}, nullptr, &n);
    if (i) chain.p32(previous, uint32_t(at));
    previous = n;
  }
  lines.clear();
  EXPECT_FALSE(read_bytes(jpeg({exif_payload(chain)}), lines));
  EXPECT_EQ(lines.size(), size_t(exif_depth_limit));
}

TEST(ExifReader, ValuesPastTheSegmentFailAndLongTextsAreCut) {
  ttiff big(true);
  big.ifd({{271, 2, 4, items("Ok\0")}, {272, 1, 70000, {}}, {305, 2, 3, items("No\0")}});
  std::vector<std::string> lines;
  EXPECT_FALSE(read_bytes(jpeg({exif_payload(big)}), lines)) << "n x size beyond 64 KB fails the directory";
  EXPECT_EQ(lines, (std::vector<std::string>{"Make=Ok"}));

  ttiff text(true);
  std::vector<size_t> fields;
  text.ifd({{270, 2, 1000, items(std::string(999, 'd') + '\0')}, {315, 1, 2000, std::vector<uint32_t>(2000, 7)}},
           &fields);
  lines.clear();
  ASSERT_TRUE(read_bytes(jpeg({exif_payload(text)}), lines));
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "ImageDescription=" + std::string(255, 'd'));
  EXPECT_EQ(lines[1].size(), std::string("Artist=").size() + 255);
}

TEST(ExifReader, TagNamesComeFromTheTableOfTheDirectory) {
  EXPECT_EQ(exif_tag_name(0, 271), "Make");
  EXPECT_EQ(exif_tag_name(1, 33434), "ExposureTime");
  EXPECT_EQ(exif_tag_name(0, 34853), "GPS Info Pointer");
  EXPECT_EQ(exif_tag_name(2, 2), "GPSLatitude");
  EXPECT_EQ(exif_tag_name(2, 271), "Unknown 010F");
  EXPECT_EQ(exif_tag_name(3, 4096), "RelatedImageFileFormat");
  EXPECT_EQ(exif_tag_name(0, 255), "Unknown 00FF") << "no names below 256";
  EXPECT_EQ(exif_tag_name(5, 271), "Unknown 010F");
  EXPECT_EQ(strip_control_chars(std::string("a\x01\tb\0c", 6)), "abc");
}

}  // namespace
