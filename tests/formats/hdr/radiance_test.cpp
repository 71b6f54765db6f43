// Radiance files: the resolution line in both orders, the FORMAT refusal, run codes 128 and 129,
// the RGBE arithmetic, and run-length, flat and old repeat-marker files (and one ImageMagick wrote)
// against a plain decoder written here; headers without a resolution line, and files cut short.
#include <gtest/gtest.h>

#include "formats/hdr/hdr_fixture.h"
#include "support/ci_requirements.h"

namespace {

// Compares the Radiance reader with a second, simpler decoder kept in this file. The three
// encoders turn one picture into scan-line data, the plug-in reads that data behind a header from
// radiance_header, and reference_decode reads the bare data; expect_pixels_match then applies the
// RGBE scaling and the gamma step to the reference. The reference also fixes what a cut file must
// give, so its treatment of missing bytes is part of the expected behaviour. Further tests use
// hand-made headers and rows, whose values can be checked on paper.
class RadianceFiles : public HdrTest {
 protected:
  int32_t read_radiance(const std::string& bytes) { return read_bytes(hdr_item_radiance, "t.hdr", bytes); }
};

// The empty line ends the header fields and the resolution line comes after it; extra therefore
// goes in before FORMAT, and must bring its own line feed.
std::string radiance_header(const std::string& resolution, const std::string& extra = "") {
  return "#?RADIANCE\n# made by a test\n" + extra + "FORMAT=32-bit_rle_rgbe\n\n" + resolution + "\n";
}

// ---- The reference: a plain decoder of the three scan-line forms ----

struct trgbe {
  uint8_t c[4];
};

// Decodes width x height scan lines from data; rows the data does not reach stay zero.
std::vector<trgbe> reference_decode(const std::string& data, int32_t width, int32_t height) {
  std::vector<trgbe> out(size_t(width) * height, trgbe{{0, 0, 0, 0}});
  // One line buffer serves all rows and is not cleared between them, so whatever a row leaves
  // unwritten shows the row above.
  std::vector<trgbe> line(size_t(width), trgbe{{0, 0, 0, 0}});
  size_t at = 0;
  auto more = [&](size_t n) { return at + n <= data.size(); };
  auto byte = [&]() { return uint8_t(data[at++]); };
  for (int32_t y = 0; y < height; ++y) {
    // With fewer than four bytes left no further row can start, and the rows from here down stay
    // zero.
    if (!more(4)) return out;
    const uint8_t b0 = byte(), b1 = byte(), b2 = byte(), b3 = byte();
    bool ended = false;
    if (b0 == 2 && b1 == 2) {
      // A stored length above the width is cut to it, so the row buffer is not overrun. A shorter
      // one leaves the remaining columns as the previous row had them.
      const int32_t length = std::min(b2 * 256 + b3, width);
      for (int32_t c = 0; c < 4 && !ended; ++c)
        for (int32_t i = 0; i < length && !ended;) {
          // Leaving here drops the row begun, since the line is copied to the picture only when it
          // is complete. A flat row that is cut short is treated differently below: its finished
          // pixels are kept.
          if (!more(1)) return out;
          const uint8_t code = byte();
          if (code == 0) {
            // The flag ends the loop over the components too, so a 0 in red also skips green, blue
            // and the exponent.
            ended = true;
          } else if (code > 128) {
            if (!more(1)) return out;
            const uint8_t v = byte();
            // Code 255 is the longest run, 127 values. A run that reaches past the row is cut at
            // its end, and its single value byte has been consumed either way.
            for (int32_t n = 0; n < code - 128 && i < length; ++n) line[size_t(i++)].c[c] = v;
          } else {
            // The position is tested before a byte is taken, so literal bytes beyond the row's end
            // stay in the data and are read as the next code.
            for (int32_t n = 0; n < code && i < length; ++n) {
              if (!more(1)) return out;
              line[size_t(i++)].c[c] = byte();
            }
          }
        }
    } else {
      // The four bytes already read are the row's first pixel. It is stored without the marker
      // test, so a repeat marker after it has a pixel to copy.
      line[0] = trgbe{{b0, b1, b2, b3}};
      int32_t stored = 1, shift = 0;
      while (stored < width) {
        if (!more(4)) {
          // The tail must be cleared here because the line still holds the previous row.
          for (int32_t x = stored; x < width; ++x) line[size_t(x)] = trgbe{{0, 0, 0, 0}};
          for (int32_t x = 0; x < width; ++x) out[size_t(y) * width + x] = line[size_t(x)];
          return out;
        }
        // Braces fix the order of evaluation from left to right, so the four calls take the bytes
        // in file order; function arguments would not promise that.
        trgbe p{{byte(), byte(), byte(), byte()}};
        if (p.c[0] == 1 && p.c[1] == 1 && p.c[2] == 1) {
          for (int64_t n = int64_t(p.c[3]) << shift; n > 0 && stored < width; --n, ++stored)
            line[size_t(stored)] = line[size_t(stored - 1)];
          // Markers in a row count in rising units: 43 and then 1 repeat the pixel 43 + 1 x 256 =
          // 299 times.
          shift += 8;
        } else {
          line[size_t(stored++)] = p;
          // After an ordinary pixel the next marker counts single pixels again.
          shift = 0;
        }
      }
    }
    for (int32_t x = 0; x < width; ++x) out[size_t(y) * width + x] = line[size_t(x)];
  }
  return out;
}

void expect_pixels_match(int32_t image, const std::vector<trgbe>& expected) {
  const std::vector<thdrpixel> got = hdr_pixels(image);
  ASSERT_EQ(got.size(), expected.size());
  for (size_t i = 0; i < got.size(); ++i) {
    const trgbe& e = expected[i];
    // The exponent byte is biased by 128: 129 gives a factor of 2, so a component of 128 becomes 2
    // x 128 / 256 = 1.0. An all-zero pixel needs no case of its own, as its components are 0
    // whatever the factor.
    const float m = std::ldexp(1.0f, int(e.c[3]) - 128);
    SCOPED_TRACE(i);
    EXPECT_FLOAT_EQ(got[i].r, gamma_of(m * e.c[0] / 256.0f));
    EXPECT_FLOAT_EQ(got[i].g, gamma_of(m * e.c[1] / 256.0f));
    EXPECT_FLOAT_EQ(got[i].b, gamma_of(m * e.c[2] / 256.0f));
    EXPECT_EQ(got[i].t, 0);
    // Stops at the first pixel that differs, since a slip in the decoding usually spoils the
    // pixels after it too.
    if (::testing::Test::HasFailure()) return;
  }
}

// ---- Writers of the three forms ----

std::vector<trgbe> test_picture(int32_t width, int32_t height) {
  std::vector<trgbe> p(size_t(width) * height);
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x) {
      // Runs of equal values beside noisy stretches, so that both codes occur.
      const bool flat = (x / 9) % 2 == 0;
      // Columns 0 to 8 are flat, 9 to 17 noisy, and so on. The exponent byte changes with every
      // column, so no two neighbouring pixels are equal as a whole although single components have
      // runs. It stays between 120 and 135, which keeps the factors between 1/256 and 128.
      p[size_t(y) * width + x] =
          trgbe{{uint8_t(flat ? 200 : test_byte(1, y, x)), uint8_t(flat ? 100 : test_byte(2, y, x)),
                 uint8_t(flat ? 30 : test_byte(3, y, x)), uint8_t(120 + (x + y) % 16)}};
    }
  return p;
}

std::string encode_rle(const std::vector<trgbe>& p, int32_t width, int32_t height) {
  std::string out;
  for (int32_t y = 0; y < height; ++y) {
    // The width goes high byte first: 300 is stored as 1 and 44.
    out += {2, 2, char(width >> 8), char(width & 255)};
    for (int32_t c = 0; c < 4; ++c) {
      int32_t x = 0;
      while (x < width) {
        int32_t run = 1;
        // A run ends at 127 because its code, 128 plus the length, has to fit in one byte.
        while (x + run < width && run < 127 && p[size_t(y) * width + x + run].c[c] == p[size_t(y) * width + x].c[c])
          ++run;
        // A run takes two bytes, so one or two equal values gain nothing from it and go into a
        // literal.
        if (run >= 3) {
          out += char(128 + run);
          out += char(p[size_t(y) * width + x].c[c]);
          x += run;
          continue;
        }
        int32_t literal = 0;
        while (x + literal < width && literal < 128) {
          const int32_t at = x + literal;
          // A literal stops where three equal values begin, which the next round then writes as a
          // run. At its first position there cannot be three, as the run test above would have
          // taken them, so the length is at least 1 and no code 0 is written.
          if (at + 2 < width && p[size_t(y) * width + at].c[c] == p[size_t(y) * width + at + 1].c[c] &&
              p[size_t(y) * width + at].c[c] == p[size_t(y) * width + at + 2].c[c])
            break;
          ++literal;
        }
        // A full literal gives code 128, which still counts as a literal; runs start at 129.
        out += char(literal);
        for (int32_t i = 0; i < literal; ++i) out += char(p[size_t(y) * width + x + i].c[c]);
        x += literal;
      }
    }
  }
  return out;
}

// Nothing is escaped: a row must not begin with 2, 2, and no later pixel may begin with 1, 1, 1,
// or the bytes would be read as one of the other forms. It also turns decoded pixels into a string
// that can be compared with ==.
std::string encode_flat(const std::vector<trgbe>& p) {
  std::string out;
  for (const trgbe& e : p) out += {char(e.c[0]), char(e.c[1]), char(e.c[2]), char(e.c[3])};
  return out;
}

// The old form: a pixel equal to the one before it goes as a repeat marker; runs longer than 255
// take a second marker, which counts in units of 256.
std::string encode_old(const std::vector<trgbe>& p, int32_t width, int32_t height) {
  std::string out;
  for (int32_t y = 0; y < height; ++y) {
    int32_t x = 0;
    while (x < width) {
      const trgbe& e = p[size_t(y) * width + x];
      out += {char(e.c[0]), char(e.c[1]), char(e.c[2]), char(e.c[3])};
      int32_t run = 0;
      while (x + 1 + run < width && std::memcmp(&p[size_t(y) * width + x + 1 + run], &e, 4) == 0) ++run;
      if (run > 0) {
        // The low byte is written even when it is 0, because the marker's place sets its unit: a
        // run of 256 becomes a marker of 0 followed by a marker of 1.
        out += {1, 1, 1, char(run & 255)};
        if (run > 255) out += {1, 1, 1, char(run >> 8)};
      }
      x += 1 + run;
    }
  }
  return out;
}

TEST_F(RadianceFiles, TheResolutionLineGivesTheSidesInEitherOrder) {
  for (const char* line : {"-Y 2 +X 3", "+X 3 -Y 2", "+Y 2 -X 3", "-X 3 +Y 2"}) {
    SCOPED_TRACE(line);
    // Six equal pixels of four bytes fill the picture in each of the four cases, so only the sides
    // are under test: the number after X is the width wherever it stands in the line.
    const int32_t image = read_radiance(radiance_header(line) + std::string(6 * 4, char(128)));
    ASSERT_NE(image, 0) << error();
    EXPECT_EQ(image_table[image].width, 3);
    EXPECT_EQ(image_table[image].height, 2);
    EXPECT_EQ(image_table[image].color_model, color_model_hdr);
    EXPECT_EQ(image_table[image].bytes_per_pixel, 16);
    release_image_slot(image);
  }
}

TEST_F(RadianceFiles, HeadersThatDescribeNoPictureAreRefusedWithTheirText) {
  struct tcase {
    const char* name;
    std::string bytes;
    std::string text;
  };
  // 16001 is one above the largest side accepted. Numbers that parse but are out of range give the
  // size text, while a line that cannot be read as a resolution gives the format text.
  const tcase cases[] = {
      {"xyze", "#?RADIANCE\nFORMAT=32-bit_rle_xyze\n\n-Y 2 +X 3\n" + std::string(24, '\x80'),
       "Only 32-bit RLE RGB compression/format supported (32-bit_rle_xyze)"},
      {"other first line", "#?RGBE\n\n-Y 2 +X 3\n", radiance_format_text},
      {"no resolution line", "#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n", radiance_format_text},
      {"no line feed at all", "#?RADIANCE", radiance_format_text},
      {"numbers that are no numbers", radiance_header("-Y two +X 3"), radiance_format_text},
      {"too wide", radiance_header("-Y 2 +X 16001"), sdk_size_limit_text},
      {"no rows", radiance_header("-Y 0 +X 3"), sdk_size_limit_text},
      {"huge", radiance_header("-Y 999999999 +X 999999999"), sdk_size_limit_text},
  };
  for (const tcase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(read_radiance(c.bytes), 0);
    EXPECT_EQ(error(), c.text);
  }
}

TEST_F(RadianceFiles, RunCodesAndTheRgbeArithmeticFollowTheFormat) {
  // One run-length row of 130 pixels: red is a literal of 128, then a run of 1 and a run of 1;
  // green runs of 127 and 3; blue literals of 128 and 2; the exponent runs of 127 and 3 of 129.
  std::string row = {2, 2, 0, char(130)};
  row += char(128);
  // Apart from the first byte, a literal byte equals its own column, so a literal that is off by
  // one shows at once: column 5 must give 2 x 5 / 256 before the gamma step.
  for (int i = 0; i < 128; ++i) row += char(i < 1 ? 128 : i);
  row += {char(129), char(77), char(129), char(78)};
  row += {char(255), char(64), char(131), char(64)};
  row += char(128) + std::string(128, '\0') + char(2) + std::string(2, '\0');
  row += {char(255), char(129), char(131), char(129)};
  const int32_t image = read_radiance(radiance_header("-Y 1 +X 130") + row);
  ASSERT_NE(image, 0) << error();
  const std::vector<thdrpixel> p = hdr_pixels(image);
  ASSERT_EQ(p.size(), 130u);
  // (128, 64, 0, 129): R = 2 x 128 / 256 = 1.0, G = 0.5, B = 0 before the gamma step.
  EXPECT_FLOAT_EQ(p[0].r, 1.0f);
  EXPECT_FLOAT_EQ(p[0].g, std::pow(0.5f, 1.0f / 2.2f));
  EXPECT_EQ(p[0].b, 0.0f);
  EXPECT_FLOAT_EQ(p[5].r, gamma_of(2.0f * 5 / 256.0f)) << "code 128 is a literal of 128 bytes";
  EXPECT_FLOAT_EQ(p[128].r, gamma_of(2.0f * 77 / 256.0f)) << "code 129 is a run of one";
  EXPECT_FLOAT_EQ(p[129].r, gamma_of(2.0f * 78 / 256.0f));
}

TEST_F(RadianceFiles, EachScanLineFormReadsAsThePlainDecoderReadsIt) {
  const int32_t width = 300, height = 5;
  const std::vector<trgbe> picture = test_picture(width, height);
  // The old form's long runs: a row of one colour, 300 wide, takes two markers.
  std::vector<trgbe> long_runs = picture;
  // The exponent is constant here as well, unlike in test_picture, so the whole row is one pixel
  // and 299 repeats, written as the markers 43 and 1.
  for (int32_t x = 0; x < width; ++x) long_runs[size_t(2) * width + x] = trgbe{{9, 8, 7, 130}};
  struct tcase {
    const char* name;
    std::string data;
  };
  const tcase cases[] = {{"run-length", encode_rle(picture, width, height)},
                         {"flat", encode_flat(picture)},
                         {"old repeat markers", encode_old(long_runs, width, height)}};
  for (const tcase& c : cases) {
    SCOPED_TRACE(c.name);
    const int32_t image = read_radiance(radiance_header("-Y 5 +X 300") + c.data);
    ASSERT_NE(image, 0) << error();
    expect_pixels_match(image, reference_decode(c.data, width, height));
    release_image_slot(image);
  }
  // The forms agree with each other too, so the reference does not hide a shared slip.
  EXPECT_EQ(encode_flat(reference_decode(cases[0].data, width, height)), encode_flat(picture));
  EXPECT_EQ(encode_flat(reference_decode(cases[2].data, width, height)), encode_flat(long_runs));
}

TEST_F(RadianceFiles, AFileImageMagickWroteReadsAsThePlainDecoderReadsIt) {
  if (missing_tool("convert")) GTEST_SKIP() << "ImageMagick is not installed";
  run_command("convert -size 40x6 gradient:'#ff2000-#0030f0' " + quoted(path("m.hdr")) + " 2>/dev/null");
  const std::string file = read_file_bytes(path("m.hdr"));
  // The search text is 12 characters long, line feeds included, so the scan-line data starts at at
  // + 12. If the tool wrote no file, nothing is found and the test stops at the next line.
  const size_t at = file.find("\n-Y 6 +X 40\n");
  ASSERT_NE(at, std::string::npos) << "ImageMagick wrote no Radiance header";
  const int32_t image = read_item(hdr_item_radiance, "m.hdr");
  ASSERT_NE(image, 0) << error();
  expect_pixels_match(image, reference_decode(file.substr(at + 12), 40, 6));
}

TEST_F(RadianceFiles, ShortFilesAndCodeZeroEndWithoutLoopingAndLeaveZeros) {
  const int32_t width = 300, height = 5;
  const std::vector<trgbe> picture = test_picture(width, height);
  const std::string header = radiance_header("-Y 5 +X 300");
  for (const std::string& data :
       {encode_rle(picture, width, height), encode_flat(picture), encode_old(picture, width, height)}) {
    // Cut at every byte (every 7th for speed in the long flat file) and at the ends.
    for (size_t cut = 0; cut < data.size(); cut += data.size() > 3000 ? 7 : 1) {
      // The flat data is 300 x 5 x 4 = 6000 bytes and is cut at every 7th byte; as 7 and 4 share
      // no factor, the cuts still fall at each position within a pixel.
      SCOPED_TRACE(cut);
      const int32_t image = read_radiance(header + data.substr(0, cut));
      ASSERT_NE(image, 0) << error();
      expect_pixels_match(image, reference_decode(data.substr(0, cut), width, height));
      release_image_slot(image);
      if (HasFailure()) return;
    }
  }
  // A code of 0 ends the scan line; the next line starts right after it.
  std::string zero_code = {2, 2, 0, 3, 0};
  zero_code += {char(128), char(64), char(0), char(129)};
  const int32_t image = read_radiance(radiance_header("-Y 2 +X 3") + zero_code);
  ASSERT_NE(image, 0) << error();
  const std::vector<thdrpixel> p = hdr_pixels(image);
  EXPECT_EQ(p[0].r, 0.0f);
  EXPECT_FLOAT_EQ(p[3].r, 1.0f) << "the second row is the flat pixel after the code";
  EXPECT_EQ(p[4].r, 0.0f) << "the file ended: zeros";
}

TEST_F(RadianceFiles, AHugePictureInATinyFileEndsAtOnce) {
  // Eight bytes are two flat pixels, so already the first row is cut short and the other 15999
  // rows have no data at all.
  const int32_t image = read_radiance(radiance_header("-Y 16000 +X 16000") + std::string(8, '\x80'));
  ASSERT_NE(image, 0) << error();
  EXPECT_EQ(image_table[image].width, 16000);
  float r, g, b;
  uint8_t t;
  // One row takes 16000 x 16 = 256,000 bytes, the whole layer 4,096,000,000. The test therefore
  // fetches just the last row instead of copying the layer with hdr_pixels.
  std::vector<uint8_t> row(16000 * 16);
  api.layer_get_row(image, 1, 0, 15999, 15999, row.data());
  hdr_get_pixel(row.data(), 15999, r, g, b, t);
  EXPECT_EQ(r, 0.0f);
  EXPECT_EQ(t, 0) << "the part no row reached is opaque black";
}

}  // namespace
