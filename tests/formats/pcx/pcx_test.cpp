// PCX files: netpbm's 256-colour and true-colour files read as ImageMagick reads them; hand-made
// files show the fourth plane as alpha, runs across planes, runs cut at the scan line, data that
// ends early and the refusals; our files of odd width read back in pcxtoppm, with the run-length
// packets the coder makes.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "formats/palette_formats_fixture.h"
#include "formats/pcx/pcx_format.h"
#include "support/byte_fields.h"

namespace {

using PcxFiles = CodecCase<pcx_register, true>;


std::string pcx_header(int32_t x_min, int32_t y_min, int32_t x_max, int32_t y_max, int32_t planes, int32_t bpl,
                       int32_t bits = 8, int32_t encoding = 1, int32_t maker = 10) {
  std::string h(128, '\0');
  h[0] = char(maker), h[1] = 5, h[2] = char(encoding), h[3] = char(bits);
  h.replace(4, 8, le16(uint32_t(x_min)) + le16(uint32_t(y_min)) + le16(uint32_t(x_max)) +
                      le16(uint32_t(y_max)));
  h[65] = char(planes);
  h.replace(66, 2, le16(uint32_t(bpl)));
  return h;
}

TEST_F(PcxFiles, NetpbmFilesReadAsImageMagickReadsThem) {
  ASSERT_TRUE(have_tool("ppmtopcx")) << "netpbm is not installed";
  for (const char* option : {"-8bit", "-24bit"}) {
    SCOPED_TRACE(option);
    const std::string file = path(std::string("n") + option + ".pcx");
    run_command("convert -size 23x9 gradient:'#ff2000-#0030f0' -colors 100 -depth 8 ppm:- | ppmtopcx " +
                std::string(option) + " > " + quoted(file) + " 2>/dev/null");
    const std::string f = read_file_bytes(file);
    ASSERT_GT(f.size(), 128u);
    EXPECT_EQ(int(f[65]), std::string(option) == "-8bit" ? 1 : 3);
    const int32_t image = read(std::string("n") + option + ".pcx");
    ASSERT_NE(image, 0) << error();
    EXPECT_EQ(layer_rgba(image), magick_rgba(file));
  }
}

TEST_F(PcxFiles, HandMadeScanLinesDecodeToTheirPixels) {
  struct tcase {
    const char* name;
    std::string bytes;
    std::vector<uint8_t> rgba;
  };
  // 2 x 1, 4 planes of 2 bytes: R 10 20, G 30 40, B 50 60, A 255 0 (alpha: 0 is transparent).
  const std::string four = pcx_header(0, 0, 1, 0, 4, 2) + "\x0a\x14\x1e\x28\x32\x3c" + std::string("\xc1\xff\x00", 3);
  // 3 planes where one run of 4 crosses from red into green.
  const std::string across = pcx_header(0, 0, 1, 0, 3, 2) + std::string("\xc4\x07\x01\x02", 4);
  // A run of 63 in a scan line of 6 bytes is cut there: the next line starts fresh.
  const std::string cut = pcx_header(0, 0, 1, 1, 3, 2) + std::string("\xff\x05", 2) + "\x01\x02\x03\x04\x05\x06";
  // Data that ends after two bytes (enough for the first of two rows): the rest reads as zeros.
  const std::string early = pcx_header(0, 0, 1, 1, 3, 2) + "\x09\x08";
  const tcase cases[] = {
      {"alpha in the fourth plane", four, {10, 30, 50, 255, 20, 40, 60, 0}},
      {"a run across planes", across, {7, 7, 1, 255, 7, 7, 2, 255}},
      {"a run cut at the scan line", cut, {5, 5, 5, 255, 5, 5, 5, 255, 1, 3, 5, 255, 2, 4, 6, 255}},
      {"data ending early", early, {9, 0, 0, 255, 8, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255}},
  };
  for (const tcase& c : cases) {
    SCOPED_TRACE(c.name);
    write_file_bytes(path("hand.pcx"), c.bytes);
    const int32_t image = read("hand.pcx");
    ASSERT_NE(image, 0) << error();
    EXPECT_EQ(layer_rgba(image), c.rgba);
  }
  // A window that does not start at 0 gives the size all the same.
  write_file_bytes(path("window.pcx"), pcx_header(-3, 5, -2, 5, 3, 2) + "\x01\x02\x03\x04\x05\x06");
  const int32_t image = read("window.pcx");
  ASSERT_NE(image, 0) << error();
  EXPECT_EQ(image_table[image].width, 2);
  EXPECT_EQ(image_table[image].height, 1);
}

TEST_F(PcxFiles, BrokenHeadersAreRefusedWithTheirMessages) {
  const std::string data = "\x01\x02\x03\x04\x05\x06";
  std::string palette = std::string(1, '\x0c') + std::string(768, '\x05');
  struct tcase {
    const char* name;
    std::string bytes;
    const char* text;
  };
  const tcase cases[] = {
      {"another maker", pcx_header(0, 0, 1, 0, 3, 2, 8, 1, 9) + data, pcx_open_text},
      {"a short header", pcx_header(0, 0, 1, 0, 3, 2).substr(0, 100), pcx_open_text},
      {"4 bits", pcx_header(0, 0, 1, 0, 3, 2, 4) + data, pcx_depth_text},
      {"2 planes", pcx_header(0, 0, 1, 0, 2, 2) + data, pcx_planes_text},
      {"no run-length coding", pcx_header(0, 0, 1, 0, 3, 2, 8, 0) + data, pcx_encoding_text},
      {"x max below x min", pcx_header(5, 0, 1, 0, 3, 2) + data, pcx_open_text},
      {"y max below y min", pcx_header(0, 0, 1, -4, 3, 2) + data, pcx_open_text},
      {"bytes per line below the width", pcx_header(0, 0, 3, 0, 3, 2) + data, pcx_open_text},
      {"a side beyond the limit", pcx_header(0, 0, 20000, 0, 3, 20002) + data, sdk_size_limit_text},
      {"a colour map without its marker", pcx_header(0, 0, 1, 0, 1, 2) + "\x01\x02" + "\x0b" + palette.substr(1),
       pcx_palette_text},
      {"no room for a colour map", pcx_header(0, 0, 1, 0, 1, 2) + "\x01\x02", pcx_palette_text},
      {"data for less than half the rows", pcx_header(0, 0, 1, 3, 3, 2) + "\x01\x02", pcx_open_text},
  };
  for (const tcase& c : cases) {
    SCOPED_TRACE(c.name);
    write_file_bytes(path("bad.pcx"), c.bytes);
    EXPECT_EQ(read("bad.pcx"), 0);
    EXPECT_EQ(error(), c.text);
  }
  write_file_bytes(path("good.pcx"), pcx_header(0, 0, 1, 0, 1, 2) + "\x01\x02" + palette);
  EXPECT_NE(read("good.pcx"), 0) << error();
}

TEST_F(PcxFiles, TheRunLengthCoderMakesItsPackets) {
  struct tcase {
    std::vector<uint8_t> line;
    std::vector<uint8_t> coded;
  };
  const tcase cases[] = {
      {std::vector<uint8_t>(100, 7), {255, 7, 229, 7}},
      {{63}, {63}},
      {{64}, {193, 64}},
      {{200, 200, 1}, {194, 200, 1}},
      {{1, 2, 2, 2}, {1, 195, 2}},
  };
  for (const tcase& c : cases) {
    std::vector<uint8_t> out;
    pcx_encode_line(c.line.data(), int32_t(c.line.size()), out);
    EXPECT_EQ(out, c.coded);
  }
}

// Long lines go through the coder's sixteen-at-a-time path: against the packet rule written out
// plainly here, on lines of every length up to 300 mixing singles of both kinds with runs.
TEST_F(PcxFiles, LongLinesCodeAsThePlainPacketRuleDoes) {
  auto plain = [](const std::vector<uint8_t>& line) {
    std::vector<uint8_t> out;
    for (size_t i = 0; i < line.size();) {
      size_t n = 1;
      while (i + n < line.size() && n < 63 && line[i + n] == line[i]) ++n;
      if (n == 1 && line[i] < 64) {
        out.push_back(line[i]);
      } else {
        out.push_back(uint8_t(192 + n));
        out.push_back(line[i]);
      }
      i += n;
    }
    return out;
  };
  std::mt19937 rng(12);
  for (int32_t length = 1; length <= 300; ++length) {
    for (const int32_t run_chance : {0, 5, 40}) {
      std::vector<uint8_t> line(static_cast<size_t>(length), 0);
      for (size_t i = 0; i < line.size(); ++i)
        line[i] = i > 0 && int32_t(rng() % 100) < run_chance ? line[i - 1] : uint8_t(rng());
      std::vector<uint8_t> out;
      pcx_encode_line(line.data(), length, out);
      ASSERT_EQ(out, plain(line)) << "length " << length << ", runs " << run_chance << "%";
    }
  }
}

TEST_F(PcxFiles, OurFilesOfOddWidthReadBackInPcxtoppm) {
  ASSERT_TRUE(have_tool("pcxtoppm")) << "netpbm is not installed";
  // 99 x 2: the first row plain (one colour), the second a picture.
  std::vector<uint8_t> picture = photo_rgba(99, 2, 3);
  for (size_t i = 0; i < 99 * 4; i += 4) picture[i] = 80, picture[i + 1] = 90, picture[i + 2] = 250;
  const int32_t image = image_of(99, 2, picture);
  image_table[image].horizontal_resolution = 299.6f;
  image_table[image].vertical_resolution = 150.0f;
  image_table[image].modified = -1;
  ASSERT_TRUE(write(image, "odd.pcx")) << error();
  EXPECT_EQ(image_table[image].modified, 0);
  const std::string f = read_file_bytes(path("odd.pcx"));
  EXPECT_EQ(file_le16(f, 66), 100u) << "bytes per line: the width rounded up to even";
  EXPECT_EQ(int(f[65]), 3);
  EXPECT_EQ(file_le16(f, 8), 98u);
  EXPECT_EQ(file_le16(f, 12), 300u);
  EXPECT_EQ(file_le16(f, 14), 150u);
  // The plain row: 100 equal bytes a plane (the pad repeats the last), two packets each.
  EXPECT_EQ(f.substr(128, 12), std::string("\xff\x50\xe5\x50\xff\x5a\xe5\x5a\xff\xfa\xe5\xfa", 12));
  EXPECT_EQ(netpbm("pcxtoppm " + quoted(path("odd.pcx"))).samples, rgb_of(picture));
  const int32_t back = read("odd.pcx");
  ASSERT_NE(back, 0) << error();
  EXPECT_EQ(rgb_of(layer_rgba(back)), rgb_of(picture));
}

}  // namespace
