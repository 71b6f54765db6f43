// Portable Floatmap files: the byte order by the scale's sign, the bottom-up rows, both size-line
// forms, gzip-compressed files, values that must read as 0, refusals and short files; Cineon files
// recognised by their magic number.
#include <gtest/gtest.h>
#include <zlib.h>

#include "formats/hdr/hdr_fixture.h"

namespace {

// Builds small floatmaps in memory, reads them through the plug-in's item and compares the layer's
// floats with the same source values after the gamma step. pfm_file and ramp supply both sides of
// the comparison, so a wrong row order, column or byte order shows as a wrong value. A successful
// read leaves a slot in use, which the loops release before the next round. The Cineon test at the
// end works on bare headers and looks at the error text and the ok field.
class PfmFiles : public HdrTest {};

// A floatmap of the given header lines whose file row k holds value(x, k) in all three samples
// plus 0.25 and 0.5 in green and blue, in the byte order the scale's sign chooses.
std::string pfm_file(const std::string& header, int32_t width, int32_t rows, bool little_endian,
                     float (*value)(int32_t x, int32_t k)) {
  // The header is taken as it is: the caller keeps its size line and the sign of its scale in
  // agreement with width, rows and little_endian.
  std::string out = header;
  for (int32_t k = 0; k < rows; ++k)
    for (int32_t x = 0; x < width; ++x)
      for (float f : {value(x, k), value(x, k) + 0.25f, value(x, k) + 0.5f})
        out += little_endian ? le32(hdr_bits(f)) : be32(hdr_bits(f));
  return out;
}

// Rows lie 2.0 apart and a column adds 0.125, so for the narrow pictures here no two pixels share
// a value: (0, 0) gives 0.125 and (3, 2) gives 4.5. All values are positive, so the gamma step
// keeps them apart.
float ramp(int32_t x, int32_t k) { return float(x + 1) * 0.125f + float(k) * 2.0f; }

void write_gzip(const std::string& path, const std::string& bytes) {
  gzFile f = gzopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  ASSERT_EQ(gzwrite(f, bytes.data(), unsigned(bytes.size())), int(bytes.size()));
  // zlib holds back data until the close, which also writes the trailer; the file is complete only
  // after this.
  gzclose(f);
}

TEST_F(PfmFiles, TheScaleChoosesTheByteOrderAndTheFirstRowIsTheBottom) {
  struct tcase {
    const char* name;
    std::string header;
    bool little_endian;
  };
  // Only the sign of the scale counts: the case with -0.003 expects the same pixel values as the
  // one with -1.0.
  const tcase cases[] = {{"scale -1", "PF\n4 3\n-1.0\n", true},
                         {"scale 1", "PF\n4 3\n1.0\n", false},
                         {"scale -0.003", "PF\n4 3\n-0.003\n", true},
                         {"size on two lines", "PF\n4\n3\n-1.0\n", true}};
  for (const tcase& c : cases) {
    SCOPED_TRACE(c.name);
    const int32_t image = read_bytes(hdr_item_pfm, "t.pfm", pfm_file(c.header, 4, 3, c.little_endian, ramp));
    ASSERT_NE(image, 0) << error();
    ASSERT_EQ(image_table[image].width, 4);
    ASSERT_EQ(image_table[image].height, 3);
    const std::vector<thdrpixel> p = hdr_pixels(image);
    for (int32_t y = 0; y < 3; ++y)
      for (int32_t x = 0; x < 4; ++x) {
        // Picture row 0 is the last file row: at x = 0, y = 0 the value is ramp(0, 2) = 4.125.
        const float v = ramp(x, 2 - y);
        const thdrpixel& q = p[size_t(y) * 4 + x];
        EXPECT_FLOAT_EQ(q.r, gamma_of(v)) << x << "," << y;
        EXPECT_FLOAT_EQ(q.g, gamma_of(v + 0.25f));
        EXPECT_FLOAT_EQ(q.b, gamma_of(v + 0.5f));
        EXPECT_EQ(q.t, 0);
      }
    release_image_slot(image);
  }
}

TEST_F(PfmFiles, GzipCompressedFilesReadLikePlainOnes) {
  const std::string plain = pfm_file("PF\n5 2\n-1.0\n", 5, 2, true, ramp);
  write_gzip(path("t.pfm.gz"), plain);
  // This slot stays in use while the plain file is read into another, so that the two layers can
  // be compared byte for byte.
  const int32_t packed = read_item(hdr_item_pfm, "t.pfm.gz");
  ASSERT_NE(packed, 0) << error();
  const int32_t image = read_bytes(hdr_item_pfm, "t.pfm", plain);
  ASSERT_NE(image, 0) << error();
  EXPECT_EQ(layer_bytes(packed), layer_bytes(image));
}

TEST_F(PfmFiles, NegativeNanAndInfiniteValuesReadAsZero) {
  // The closing 4.0 shows that the reader carries on correctly after the values it turns into 0.
  const float values[] = {-0.5f, std::nanf(""), INFINITY, -INFINITY, 0.0f, 4.0f};
  std::string file = "PF\n6 1\n-1.0\n";
  for (float v : values)
    for (int i = 0; i < 3; ++i) file += le32(hdr_bits(v));
  const int32_t image = read_bytes(hdr_item_pfm, "t.pfm", file);
  ASSERT_NE(image, 0) << error();
  const std::vector<thdrpixel> p = hdr_pixels(image);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(p[size_t(i)].r, 0.0f) << values[i];
  EXPECT_FLOAT_EQ(p[5].r, std::pow(4.0f, 1.0f / 2.2f));
}

TEST_F(PfmFiles, HeadersItCannotTakeAreRefusedWithTheirText) {
  struct tcase {
    const char* name;
    std::string bytes;
    std::string text;
  };
  // Three texts are told apart: a line that is there but wrong gives the format text, a line that
  // is missing gives the header text, and numbers that parse but lie out of range give the size
  // limit text.
  const tcase cases[] = {
      {"Pf (grey)", "Pf\n2 2\n-1.0\n" + std::string(16, '\0'), pfm_format_text},
      {"PF with a space", "PF \n2 2\n-1.0\n", pfm_format_text},
      {"no scale", "PF\n2 2\n", pfm_header_text},
      {"empty", "", pfm_header_text},
      {"letters for the width", "PF\nab 2\n-1.0\n", pfm_format_text},
      {"huge", "PF\n99999999 99999999\n-1.0\n", sdk_size_limit_text},
      {"negative", "PF\n-3 2\n-1.0\n", sdk_size_limit_text},
  };
  for (const tcase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(read_bytes(hdr_item_pfm, "t.pfm", c.bytes), 0);
    EXPECT_EQ(error(), c.text);
  }
  EXPECT_EQ(read_item(hdr_item_pfm, "missing.pfm"), 0);
  EXPECT_EQ(error(), "Failed to open file: " + path("missing.pfm"));
}

TEST_F(PfmFiles, AShortFileKeepsWhatItHasAndLeavesZerosAboveIt) {
  const std::string file = pfm_file("PF\n3 4\n-1.0\n", 3, 4, true, ramp);
  const size_t header = std::string("PF\n3 4\n-1.0\n").size();
  for (size_t cut = header; cut < file.size(); ++cut) {
    SCOPED_TRACE(cut);
    const int32_t image = read_bytes(hdr_item_pfm, "t.pfm", file.substr(0, cut));
    ASSERT_NE(image, 0) << error();
    const std::vector<thdrpixel> p = hdr_pixels(image);
    // A float cut in the middle counts as absent: 50 bytes after the header make 12 whole floats,
    // and the other 24 must read as 0.
    const size_t whole = (cut - header) / 4;  // whole floats in the file
    for (size_t f = 0; f < 12 * 3; ++f) {
      // Float 10, for example, is file row 1, column 0, green, and is looked up in picture row 2.
      const size_t k = f / 9, x = f % 9 / 3, s = f % 3;  // file row, column, sample
      const thdrpixel& q = p[(3 - k) * 3 + x];
      const float got = s == 0 ? q.r : s == 1 ? q.g : q.b;
      const float want = f < whole ? gamma_of(ramp(int32_t(x), int32_t(k)) + 0.25f * float(s)) : 0.0f;
      EXPECT_FLOAT_EQ(got, want) << f;
    }
    release_image_slot(image);
    // One bad cut is enough; going on would repeat the failure for the cuts after it.
    if (HasFailure()) return;
  }
}

TEST_F(PfmFiles, CineonFilesAreRecognisedOnly) {
  std::string cineon(192, '\0');
  cineon.replace(0, 4, "\x80\x2A\x5F\xD7");
  EXPECT_EQ(read_bytes(hdr_item_cineon, "t.cin", cineon), 0);
  EXPECT_EQ(error(), "") << "the right magic number opens nothing and says nothing";
  // read_item returned 0 because the slot was left unmarked, not because the record reports a
  // failure.
  EXPECT_NE(api.ok, 0);
  std::string other(192, '\0');
  other.replace(0, 4, "\x12\x34\x56\x78");
  EXPECT_EQ(read_bytes(hdr_item_cineon, "t.cin", other), 0);
  // The message shows the file's bytes 12 34 56 78 as a little-endian 32-bit number, hence the
  // reversed order.
  EXPECT_EQ(error(), "This is not a valid Kodak Cineon file (0x78563412).");
  // The magic number is right here, but 100 bytes are too few, and that is reported as a file that
  // cannot be opened.
  EXPECT_EQ(read_bytes(hdr_item_cineon, "t.cin", cineon.substr(0, 100)), 0);
  EXPECT_EQ(error(), "Cannot open file: " + path("t.cin"));
}

}  // namespace
