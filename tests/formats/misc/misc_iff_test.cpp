// IFF ILBM pictures: ppmtoilbm's 8-plane files, plain and compressed, read as ilbmtoppm reads them
// with their palette in the image's slice; hand-made files show the ByteRun1 details, a short
// colour map, chunk padding and the refusals with their messages.
#include <gtest/gtest.h>

#include "formats/misc/misc_fixture.h"

namespace {

// Reads IFF pictures made by ppmtoilbm or put together here, and compares pixels, palette and
// messages. The free functions below nest: iff_chunk frames any data, iff_bmhd and iff_cmap use it
// for the header and the colour map, and iff_form wraps the joined chunks. The order in which a
// test joins them is the order in the file, which some refusals depend on. SetUp puts the IFF item
// in use for the tests.
class MiscIff : public MiscCase {
 protected:
  void SetUp() override {
    MiscCase::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(have_tool("ppmtoilbm") && have_tool("ilbmtoppm")) << "netpbm is not installed";
    use(misc_item_iff);
  }
};

std::string iff_chunk(const char* id, const std::string& data) {
  std::string c = std::string(id, 4) + be32(uint32_t(data.size())) + data;
  // Chunks start at even positions, so odd data gets a zero byte that the size field doesn't
  // count: three bytes of data give a size of 3 and 12 bytes in the file.
  if (data.size() & 1) c += '\0';
  return c;
}
std::string iff_bmhd(uint32_t w, uint32_t h, int planes, int masking = 0, int compression = 0) {
  // The header's data is 20 bytes, with the planes at byte 8, the masking at 9 and the compression
  // at 10.
  return iff_chunk("BMHD", be16(w) + be16(h) + std::string(4, '\0') + char(planes) + char(masking) +
                               char(compression) + std::string(9, '\0'));
}
std::string iff_form(const std::string& chunks) { return iff_chunk("FORM", "ILBM" + chunks); }
// A colour map of n entries: entry i is (i, 2i, 255 - i).
std::string iff_cmap(int n) {
  std::string m;
  for (int i = 0; i < n; ++i) m += std::string{char(i), char(2 * i), char(255 - i)};
  return iff_chunk("CMAP", m);
}
// One picture row of width 16 (8 plane rows of 2 bytes) whose pixel x has index values[x].
std::string iff_row16(const std::vector<int>& values) {
  // Bit p of a pixel's index goes to plane p, whose two bytes start at 2p, and the leftmost pixel
  // is the top bit. Index 16 at x = 4 sets bit 0x08 of byte 8. More than 16 values would spill
  // into the next plane's bytes.
  std::string row(16, '\0');
  for (size_t x = 0; x < values.size(); ++x)
    for (int p = 0; p < 8; ++p)
      if (values[x] >> p & 1) row[size_t(p) * 2 + x / 8] = char(row[size_t(p) * 2 + x / 8] | (0x80 >> (x % 8)));
  return row;
}

// The width of 21 is no multiple of 16, so the plane rows end in padding bits that must not become
// pixels.
TEST_F(MiscIff, PpmtoilbmFilesReadAsIlbmtoppmReadsThem) {
  shell("convert -seed 3 -size 21x9 plasma:'#ff8000-#0040ff' -colors 120 -depth 8 ppm:{}", {"p.ppm"});
  struct tcase {
    const char* name;
    const char* options;
    int compression;
  };
  for (const tcase& c : {tcase{"plain.iff", "-nocompress", 0}, tcase{"packed.iff", "-compress", 1}}) {
    SCOPED_TRACE(c.name);
    // The planes are fixed at 8 because 120 colours would fit in 7, and the reader refuses other
    // counts.
    shell(std::string("ppmtoilbm -fixplanes 8 ") + c.options + " {} > {}", {"p.ppm", c.name});
    const std::string f = bytes(c.name);
    // The offsets skip the chunk's name and size, 8 bytes, to reach the header's fields. Checking
    // the compression makes sure that the two cases really take different paths through the
    // reader.
    const size_t bmhd = f.find("BMHD");
    ASSERT_NE(bmhd, std::string::npos);
    EXPECT_EQ(int(f[bmhd + 8 + 8]), 8) << "8 planes";
    EXPECT_EQ(int(f[bmhd + 8 + 10]), c.compression);
    const int32_t image = read(c.name);
    ASSERT_NE(image, 0) << error();
    const tpnm expected = netpbm("ilbmtoppm " + quoted(path(c.name)));
    ASSERT_EQ(expected.width, 21);
    EXPECT_EQ(image_table[image].width, 21);
    EXPECT_EQ(image_table[image].height, 9);
    const std::vector<uint8_t> rgba = layer_rgba(image);
    EXPECT_EQ(rgb_of(rgba), expected.samples);
    EXPECT_EQ(channel(rgba, 4, 3), std::vector<uint8_t>(21 * 9, 255)) << "opaque";
    const timagerecord& r = image_table[image];
    ASSERT_EQ(r.slice_count, 1);
    EXPECT_EQ(r.slices[0].palette_count, 256);
    EXPECT_EQ(r.slices[0].palette_choice, 9);
    EXPECT_EQ(r.slices[0].transparent_index, 0xFFFF);
    // The slice's far corner is inclusive, so 21 x 9 pixels end at 20 and 8.
    EXPECT_EQ(r.slices[0].x2, 20);
    EXPECT_EQ(r.slices[0].y2, 8);
  }
}

TEST_F(MiscIff, HandMadeFilesShowRunsPaddingAndAShortMap) {
  const std::vector<int> values = {1, 2, 3, 15, 16, 224, 255, 0, 5, 5, 5, 5, 5, 230, 250, 5};
  const std::string row = iff_row16(values);
  // ByteRun1: the first 10 bytes literally with a -128 between, then a run of the last 6 bytes
  // (planes 5 to 7 are alike) cut at the row's end from 8 asked.
  ASSERT_EQ(row.substr(10), std::string(6, '\x06'));
  // A count n of 0 or more copies the next n + 1 bytes, a negative one repeats the next byte 1 - n
  // times, and -128 does nothing. So 4 copies five bytes, twice, and -7 asks for eight sixes, of
  // which the row has room for six. A -128 stands between the literals and another after the row
  // is full.
  const std::string packed = std::string(1, char(4)) + row.substr(0, 5) + char(-128) + char(4) + row.substr(5, 5) +
                             char(-7) + char(6) + char(-128);
  struct tcase {
    const char* name;
    std::string bytes;
  };
  const tcase cases[] = {
      {"plain", iff_form(iff_bmhd(16, 1, 8) + iff_cmap(16) + iff_chunk("BODY", row))},
      {"ByteRun1 with -128", iff_form(iff_bmhd(16, 1, 8, 0, 1) + iff_cmap(16) + iff_chunk("BODY", packed))},
      {"an odd chunk padded",
       iff_form(iff_chunk("ANNO", "odd") + iff_bmhd(16, 1, 8) + iff_cmap(16) + iff_chunk("BODY", row))},
  };
  std::vector<uint8_t> expected;
  for (int v : values) {
    // Entries past the 16 of the map read black.
    const bool in = v < 16;
    // Index 15 is the last one in the map and gives (15, 30, 240), while 16, 224, 230, 250 and 255
    // come out black but still opaque.
    expected.insert(expected.end(), {uint8_t(in ? v : 0), uint8_t(in ? 2 * v : 0), uint8_t(in ? 255 - v : 0), 255});
  }
  for (const tcase& c : cases) {
    SCOPED_TRACE(c.name);
    write_file_bytes(path("hand.iff"), c.bytes);
    const int32_t image = read("hand.iff");
    ASSERT_NE(image, 0) << error();
    EXPECT_EQ(layer_rgba(image), expected);
    const tslicerecord& s = image_table[image].slices[0];
    EXPECT_EQ(s.palette[15][2], 240);
    EXPECT_EQ(s.palette[16][0] | s.palette[16][1] | s.palette[16][2], 0);
  }
}

TEST_F(MiscIff, OtherFilesAreRefusedWithTheirMessages) {
  // These 16 bytes are exactly one uncompressed row of a picture 16 pixels wide with 8 planes, so
  // the body is no reason for refusal unless the case asks for more rows.
  const std::string body = iff_chunk("BODY", std::string(16, '\0'));
  struct tcase {
    const char* name;
    std::string bytes;
    std::string text;
  };
  // The position 948 is 12 bytes of form header, 28 of BMHD and 8 of the ANNO header, plus the 900
  // claimed. Three cases add bytes after the form's counted size, and their messages show that the
  // reader goes on past it. A colour map that is too long fails while being read, an unknown chunk
  // while being skipped. In the packed case 0x7f asks for 128 literal bytes and one follows.
  const tcase cases[] = {
      {"5 planes", iff_form(iff_bmhd(16, 1, 5) + iff_cmap(16) + body), "Only 8-bit images supported (5)."},
      {"a mask", iff_form(iff_bmhd(16, 1, 8, 1) + iff_cmap(16) + body), "Masking and transparency not supported (1)."},
      {"compression 2", iff_form(iff_bmhd(16, 1, 8, 0, 2) + iff_cmap(16) + body), "Unsupported compression (2)."},
      {"another form", iff_chunk("FORM", "PBM " + iff_bmhd(16, 1, 8)), iff_form_text},
      {"body before the header", iff_form(iff_cmap(16) + body + iff_bmhd(16, 1, 8)), iff_form_text},
      {"body before the map", iff_form(iff_bmhd(16, 1, 8) + body + iff_cmap(16)), iff_form_text},
      {"no body", iff_form(iff_bmhd(16, 1, 8) + iff_cmap(16)), iff_form_text},
      {"a short header", iff_form(iff_chunk("BMHD", std::string(12, '\0'))), iff_header_text},
      {"a width of 0", iff_form(iff_bmhd(0, 1, 8) + iff_cmap(16) + body), sdk_size_limit_text},
      {"body rows missing", iff_form(iff_bmhd(16, 3, 8) + iff_cmap(16) + body), iff_body_text},
      {"packed rows missing", iff_form(iff_bmhd(16, 1, 8, 0, 1) + iff_cmap(16) + iff_chunk("BODY", "\x7f\x01")),
       iff_decompress_text},
      {"a chunk header cut", iff_form(iff_bmhd(16, 1, 8)) + "CM", iff_read_text},
      {"a colour map cut", iff_form(iff_bmhd(16, 1, 8) + std::string("CMAP") + be32(900) + "abc"),
       iff_cmap_text},
      {"a chunk past the end", iff_form(iff_bmhd(16, 1, 8) + std::string("ANNO") + be32(900) + "abc"),
       "Error seeking file position 948"},
  };
  for (const tcase& c : cases) {
    SCOPED_TRACE(c.name);
    write_file_bytes(path("bad.iff"), c.bytes);
    EXPECT_EQ(read("bad.iff"), 0);
    EXPECT_EQ(error(), c.text);
  }
}

}  // namespace
