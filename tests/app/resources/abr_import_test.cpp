// Photoshop brush sets: sampled brushes of both versions (raw and run-length coded) become fixed
// greyscale brushes named by their place in the library, the messages say what happened, and a
// damaged file of any kind gives the error without a crash, keeping the brushes read before it.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/resources/abr_import.h"
#include "app/resources/brushes.h"
#include "os/bytes.h"

namespace {

// Builds brush files in memory, byte by byte, and feeds them to the reader. A tsampled describes
// one brush, sampled_body turns it into a record's bytes, and abr_file puts the header before the
// records; the length and count fields can be made to disagree with the data for the damaged
// cases. Tests then check the outcome, the number of sampled brushes and the global brush library,
// which the fixture empties around each test and the loops empty again for each case.
struct tsampled {
  int32_t width = 3, height = 2;
  int32_t depth = 8;
  int32_t compression = 0;
  std::vector<uint8_t> data;  // as stored after the compression byte
  std::string name;           // version 2 only
  int32_t spacing = 25;
  // A value of 0 or more is written instead of the true length, while the name's characters stay
  // as they are.
  int64_t name_length = -1;   // -1: the name's own length
  int32_t top = 10, left = 20;
};

// The body of a sampled brush record.
std::vector<uint8_t> sampled_body(int32_t version, const tsampled& s) {
  tbytewriter w;
  w.be32(0x12345678);
  w.be16(static_cast<uint16_t>(s.spacing));
  if (version == 2) {
    // The length counts characters, and each takes two bytes: "Soft" is written as 4 and then 8
    // bytes.
    w.be32(static_cast<uint32_t>(s.name_length >= 0 ? s.name_length : static_cast<int64_t>(s.name.size())));
    for (char c : s.name) w.be16(static_cast<uint16_t>(c));
  }
  w.u8(1);
  w.zeros(8);
  // The bounds are stored as top, left, bottom, right; the size is never written, so a reader has
  // to subtract to get it.
  for (int32_t v : {s.top, s.left, s.top + s.height, s.left + s.width}) w.be32(static_cast<uint32_t>(v));
  w.be16(static_cast<uint16_t>(s.depth));
  w.u8(static_cast<uint8_t>(s.compression));
  w.bytes(s.data.data(), s.data.size());
  return w.out;
}

struct trecord {
  int32_t type;
  std::vector<uint8_t> body;
  // A size given here goes into the record's head in place of the true one, so a record can claim
  // more bytes than follow it.
  int64_t size = -1;  // -1: the body's length
};

std::string abr_file(int32_t version, const std::vector<trecord>& records, int32_t count = -1) {
  tbytewriter w;
  w.be16(static_cast<uint16_t>(version));
  // A count of 0 or more replaces the number of records, so the header can promise records that
  // are not there.
  w.be16(static_cast<uint16_t>(count >= 0 ? count : static_cast<int32_t>(records.size())));
  for (const trecord& r : records) {
    w.be16(static_cast<uint16_t>(r.type));
    w.be32(static_cast<uint32_t>(r.size >= 0 ? r.size : static_cast<int64_t>(r.body.size())));
    w.bytes(r.body.data(), r.body.size());
  }
  return std::string(w.out.begin(), w.out.end());
}

tabrresult read_bytes(const std::string& bytes) {
  return read_abr_brushes(library_memory(bytes.data(), bytes.size()));
}

const std::vector<uint8_t> raw_pixels = {0, 64, 128, 192, 255, 1};
// Rows "9 9 9" and "1 2 3" as PackBits: a run of three, a literal of three.
const std::vector<uint8_t> packed_pixels = {0, 3, 0, 3, 0xFE, 9, 2, 1, 2, 3};

// A version 1 set: a raw brush, a computed brush, a run-length coded brush.
std::string two_sampled_file() {
  tsampled raw;
  raw.data = raw_pixels;
  tsampled packed;
  packed.compression = 1;
  packed.data = packed_pixels;
  packed.spacing = 7;
  // The computed brush between the two sampled ones is 14 bytes of filler. It is passed over by
  // its size, so its contents do not matter.
  return abr_file(1, {{2, sampled_body(1, raw)}, {1, std::vector<uint8_t>(14, 0xAA)}, {2, sampled_body(1, packed)}});
}

void add_library_brush(const char* name) {
  tbrushrecord b;
  b.name = name;
  brush_table.push_back(std::move(b));
  // brush_count has to follow the table's size, as the tests and the import go by it.
  brush_count = static_cast<int32_t>(brush_table.size());
}

std::vector<uint8_t> pixels_of(const tbrushrecord& b) {
  // Brush pixels are one byte each, row after row without padding.
  return std::vector<uint8_t>(b.pixels, b.pixels + static_cast<size_t>(b.width) * static_cast<size_t>(b.height));
}

}  // namespace

// Each test starts with the empty brush library of a new program and leaves it so.
class AbrImport : public ::testing::Test {
 protected:
  void SetUp() override { TearDown(); }
  void TearDown() override {
    brush_table.clear();
    brush_count = 0;
  }
};

TEST_F(AbrImport, VersionOneRawAndRunLengthBrushesAreAppendedAsFixedGreyscaleBrushes) {
  // One brush is in the library already, so the imported ones take places 2 and 3 and are named
  // after them; brush_at counts from 1.
  add_library_brush("Round");
  const tabrresult r = read_bytes(two_sampled_file());
  EXPECT_EQ(r.outcome, abr_read);
  EXPECT_EQ(r.sampled, 2);
  ASSERT_EQ(brush_count, 3);
  const tbrushrecord& first = brush_at(2);
  const tbrushrecord& second = brush_at(3);
  EXPECT_EQ(first.name, "Brush 2");
  EXPECT_EQ(second.name, "Brush 3");
  for (const tbrushrecord* b : {&first, &second}) {
    EXPECT_EQ(b->fixed, -1);
    EXPECT_EQ(b->animated, 0);
    EXPECT_EQ(b->colour, 0);
    EXPECT_EQ(b->width, 3);
    EXPECT_EQ(b->height, 2);
  }
  EXPECT_EQ(first.spacing, 25);
  EXPECT_EQ(second.spacing, 7);
  EXPECT_EQ(pixels_of(first), raw_pixels);
  EXPECT_EQ(pixels_of(second), (std::vector<uint8_t>{9, 9, 9, 1, 2, 3}));
  EXPECT_EQ(abr_result_messages(r),
            (std::vector<std::string>{"!Successfully imported 0 computed and 2 sampled brushes."}));
}

TEST_F(AbrImport, VersionTwoSkipsTheNameAndRecordsOfOtherTypesByTheirSize) {
  tsampled s;
  s.name = "Soft";
  // The unknown record of type 7 comes first, so the brush is found only if its 5 bytes are
  // skipped.
  s.data = raw_pixels;
  const std::string bytes = abr_file(2, {{7, std::vector<uint8_t>(5, 0xEE)}, {2, sampled_body(2, s)}});
  const tabrresult r = read_bytes(bytes);
  EXPECT_EQ(r.outcome, abr_read);
  ASSERT_EQ(brush_count, 1);
  // The name stored in the file is passed over and the brush is named by its place. Taking 4 bytes
  // for the name instead of 8 would shift all the fields after it.
  EXPECT_EQ(brush_at(1).name, "Brush 1");
  EXPECT_EQ(pixels_of(brush_at(1)), raw_pixels);
}

TEST_F(AbrImport, OtherVersionsGiveTheVersionMessageThenTheError) {
  // The file has no records at all, so the version alone decides the outcome, and its number
  // appears in the message.
  const tabrresult r = read_bytes(abr_file(6, {}));
  EXPECT_EQ(r.outcome, abr_bad_version);
  EXPECT_EQ(abr_result_messages(r),
            (std::vector<std::string>{"#This version of Photoshop brushes format is not supported (6).",
                                      "#Error importing selected brush file."}));
  EXPECT_EQ(brush_count, 0);
}

TEST_F(AbrImport, RunLengthDecodingStopsAtTheBrushAndSkipsTheEmptyControl) {
  struct tcase {
    const char* what;
    std::vector<uint8_t> packed;
    std::vector<uint8_t> pixels;
  };
  // The brush has 6 pixels. Control bytes are signed: 0xFB is -5 and writes 1 + 5 = 6 copies, 0x81
  // is -127 and asks for 128 copies of which 6 fit, and 0x07 announces 8 plain bytes of which 6
  // are taken. With 0x05 six bytes are promised but two follow, and the other four pixels stay 0.
  const std::vector<tcase> cases = {
      {"-128 writes nothing", {0x80, 0x80, 0xFB, 5}, {5, 5, 5, 5, 5, 5}},
      {"a run past the end is cut", {0x81, 4, 0x00, 9}, {4, 4, 4, 4, 4, 4}},
      {"a literal past the end is cut", {0x07, 1, 2, 3, 4, 5, 6, 7, 8}, {1, 2, 3, 4, 5, 6}},
      {"data ending early leaves the rest empty", {0x01, 7, 8}, {7, 8, 0, 0, 0, 0}},
      {"a literal cut by the record", {0x05, 1, 2}, {1, 2, 0, 0, 0, 0}},
  };
  for (const tcase& c : cases) {
    brush_table.clear();
    brush_count = 0;
    tsampled s;
    s.compression = 1;
    // Two row lengths of two bytes each come before the packed data. They stay at 3 and 3 whatever
    // the case holds, so the decoder cannot rely on them.
    s.data = {0, 3, 0, 3};
    s.data.insert(s.data.end(), c.packed.begin(), c.packed.end());
    const tabrresult r = read_bytes(abr_file(1, {{2, sampled_body(1, s)}}));
    EXPECT_EQ(r.outcome, abr_read) << c.what;
    ASSERT_EQ(brush_count, 1) << c.what;
    EXPECT_EQ(pixels_of(brush_at(1)), c.pixels) << c.what;
  }
}

TEST_F(AbrImport, BrushesOfAnotherDepthAreSkippedAndReadingGoesOn) {
  tsampled deep;
  deep.depth = 16;
  // 3 x 2 pixels of two bytes are 12, so the record is whole and its depth is the reason it is
  // skipped.
  deep.data = std::vector<uint8_t>(12, 0x77);
  tsampled plain;
  plain.data = raw_pixels;
  const tabrresult r = read_bytes(abr_file(1, {{2, sampled_body(1, deep)}, {2, sampled_body(1, plain)}}));
  EXPECT_EQ(r.outcome, abr_read);
  EXPECT_EQ(r.sampled, 1);
  ASSERT_EQ(brush_count, 1);
  EXPECT_EQ(pixels_of(brush_at(1)), raw_pixels);
}

TEST_F(AbrImport, FileCutAtEveryByteKeepsTheWholeRecordsBeforeTheCut) {
  const std::string whole = two_sampled_file();
  // Where each record ends: the header (4), then 6 + body for each.
  tsampled raw;
  raw.data = raw_pixels;
  // The raw body is 34 bytes of fields and 6 pixels, so the first record ends at 4 + 6 + 40 = 50.
  // The whole file has 120 bytes.
  const size_t first_end = 4 + 6 + sampled_body(1, raw).size();
  for (size_t cut = 0; cut < whole.size(); ++cut) {
    brush_table.clear();
    brush_count = 0;
    const std::string bytes = whole.substr(0, cut);
    const tabrresult r = read_bytes(bytes);
    // A cut right between two records is damage too, as the header still counts three of them.
    EXPECT_EQ(r.outcome, abr_damaged) << cut;
    const int32_t expected = cut >= first_end ? 1 : 0;
    EXPECT_EQ(r.sampled, expected) << cut;
    EXPECT_EQ(brush_count, expected) << cut;
    EXPECT_EQ(abr_result_messages(r), (std::vector<std::string>{"#Error importing selected brush file."})) << cut;
  }
}

TEST_F(AbrImport, RecordsThatCannotHoldWhatTheyClaimGiveTheError) {
  tsampled huge;
  // The smallest 32-bit number is written as a difference because 2147483648 does not fit an int.
  // A height of 0 keeps top + height in range when the body is built.
  huge.top = -2147483647 - 1;
  huge.height = 0;  // bottom = top: replaced below
  // A version 1 body has no name, so bottom lies behind 4 + 2 + 1 + 8 bytes and the 8 of top and
  // left, at offset 23.
  std::vector<uint8_t> huge_body = sampled_body(1, huge);
  // top = INT32_MIN, bottom = INT32_MAX: a height that does not fit 32 bits.
  put_be32(huge_body.data() + 4 + 2 + 1 + 8 + 8, 0x7FFFFFFF);
  tsampled wide;
  wide.width = 16001;
  tsampled named;
  named.name = "A";
  // Two bytes a character make 2^32 bytes, which in 32 bits would wrap to 0 and pass for an empty
  // name.
  named.name_length = 0x80000000LL;
  named.data = raw_pixels;
  tsampled ok;
  ok.data = raw_pixels;
  struct tcase {
    const char* what;
    std::string bytes;
  };
  // Each file starts with one whole brush and has its damage behind it, so exactly one brush must
  // be kept. A size of 0xFFFFFFFF is -1 when read as signed.
  const std::vector<tcase> cases = {
      {"huge bounds", abr_file(1, {{2, sampled_body(1, ok)}, {2, huge_body}})},
      {"a side past 16000", abr_file(1, {{2, sampled_body(1, ok)}, {2, sampled_body(1, wide)}})},
      {"a sampled record of size 0", abr_file(1, {{2, sampled_body(1, ok)}, {2, {}}})},
      {"a name length of 2^31", abr_file(2, {{2, sampled_body(2, ok)}, {2, sampled_body(2, named)}})},
      {"a record size past the file", abr_file(1, {{2, sampled_body(1, ok)}, {1, {1, 2, 3}, 0x7FFFFFF0}})},
      {"a negative record size", abr_file(1, {{2, sampled_body(1, ok)}, {1, {1, 2, 3}, 0xFFFFFFFFLL}})},
      {"more records than the file holds", abr_file(1, {{2, sampled_body(1, ok)}}, 5)},
  };
  for (const tcase& c : cases) {
    brush_table.clear();
    brush_count = 0;
    const tabrresult r = read_bytes(c.bytes);
    EXPECT_EQ(r.outcome, abr_damaged) << c.what;
    EXPECT_EQ(r.sampled, 1) << c.what << ": the brush before stays";
    EXPECT_EQ(brush_count, 1) << c.what;
  }
}
