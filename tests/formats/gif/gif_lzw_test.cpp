// The GIF LZW codec on its own: what the encoder writes the decoder gives back for every code size
// and for runs, ramps and noise long enough to fill the table and clear it; broken data gives its
// result code and never reads past its bounds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/gif/gif_format.h"

namespace {

struct tlzwinput {
  const std::vector<uint8_t>* bytes;
  size_t at;
};
int64_t lzw_test_read(void* context, uint8_t* out, int64_t count) {
  auto& in = *static_cast<tlzwinput*>(context);
  int64_t n = 0;
  while (n < count && in.at < in.bytes->size()) out[n++] = (*in.bytes)[in.at++];
  return n;
}
struct tlzwoutput {
  std::vector<uint8_t> pixels;
  std::vector<int32_t> rows;
  int32_t width;
};
bool lzw_test_line(void* context, const uint8_t* indices, int32_t row) {
  auto& out = *static_cast<tlzwoutput*>(context);
  out.pixels.insert(out.pixels.end(), indices, indices + out.width);
  out.rows.push_back(row);
  return true;
}

// Decodes data (starting with its minimum code size) of a width x height image.
int32_t decode(const std::vector<uint8_t>& data, int32_t width, int32_t height, bool interlaced, tlzwoutput& out) {
  out.width = width;
  tlzwinput in{&data, 1};
  return gif_lzw_decode(data.empty() ? 0 : data[0], width, height, interlaced, tgifsource{lzw_test_read, &in},
                        tgiflines{lzw_test_line, &out});
}

TEST(GifLzw, WhatIsEncodedDecodesAlike) {
  struct tcase {
    const char* name;
    int32_t bits, width, height;
    uint8_t (*pixel)(int32_t i);
  };
  const tcase cases[] = {
      {"one pixel", 1, 1, 1, [](int32_t) -> uint8_t { return 1; }},
      {"two colours, noise", 1, 300, 200, [](int32_t i) -> uint8_t { return uint8_t((i * 2654435761u) >> 31); }},
      {"four colours, ramp", 2, 257, 3, [](int32_t i) -> uint8_t { return uint8_t(i % 4); }},
      {"eight colours, runs", 3, 64, 64, [](int32_t i) -> uint8_t { return uint8_t(i / 37 % 8); }},
      {"256 colours, one run", 8, 1000, 1000, [](int32_t) -> uint8_t { return 200; }},
      {"256 colours, noise", 8, 1024, 1024, [](int32_t i) -> uint8_t { return uint8_t((i * 2654435761u) >> 24); }},
      {"256 colours, ramp", 8, 640, 480, [](int32_t i) -> uint8_t { return uint8_t(i + i / 640); }},
  };
  for (const tcase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> pixels(size_t(c.width) * size_t(c.height));
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = c.pixel(int32_t(i));
    std::vector<uint8_t> data;
    ASSERT_TRUE(gif_lzw_encode(pixels.data(), int64_t(pixels.size()), c.bits, data));
    EXPECT_EQ(data[0], c.bits < 2 ? 2 : c.bits);
    EXPECT_EQ(data.back(), 0) << "the terminating sub-block";
    tlzwoutput out;
    ASSERT_EQ(decode(data, c.width, c.height, false, out), gif_ok);
    EXPECT_TRUE(out.pixels == pixels);
  }
  std::vector<uint8_t> none;
  EXPECT_FALSE(gif_lzw_encode(nullptr, 0, 8, none));
  const uint8_t one = 0;
  EXPECT_FALSE(gif_lzw_encode(&one, 1, 10, none));
}

TEST(GifLzw, InterlacedLinesLandOnTheirPassRows) {
  std::vector<uint8_t> pixels(10 * 2);
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = uint8_t(i / 2);
  std::vector<uint8_t> data;
  ASSERT_TRUE(gif_lzw_encode(pixels.data(), int64_t(pixels.size()), 4, data));
  tlzwoutput out;
  ASSERT_EQ(decode(data, 2, 10, true, out), gif_ok);
  // Passes: rows 0, 8 | 4 | 2, 6 | 1, 3, 5, 7, 9.
  EXPECT_EQ(out.rows, (std::vector<int32_t>{0, 8, 4, 2, 6, 1, 3, 5, 7, 9}));
  EXPECT_EQ(out.pixels, pixels) << "the lines come in the file's order, each with its row";
}

TEST(GifLzw, BrokenDataGivesItsResult) {
  // Codes of 3 bits after a minimum code size of 2: clear 4, end 5, first free 6.
  auto pack = [](std::initializer_list<int32_t> codes, int32_t size = 3) {
    std::vector<uint8_t> bytes;
    uint32_t bits = 0;
    int32_t held = 0;
    for (int32_t c : codes) {
      bits |= uint32_t(c) << held;
      held += size;
      while (held >= 8) bytes.push_back(uint8_t(bits)), bits >>= 8, held -= 8;
    }
    if (held) bytes.push_back(uint8_t(bits));
    std::vector<uint8_t> data = {2, uint8_t(bytes.size())};
    data.insert(data.end(), bytes.begin(), bytes.end());
    data.push_back(0);
    return data;
  };
  struct tcase {
    const char* name;
    std::vector<uint8_t> data;
    int32_t result;
  };
  const tcase cases[] = {
      {"the next free code first", pack({4, 6, 5}), gif_bad_first_code},
      {"a code beyond the next free one", pack({4, 1, 7, 5}), gif_bad_code},
      {"data without its end", std::vector<uint8_t>{2, 1, 0x0C}, gif_unexpected_end},
      {"no data at all", std::vector<uint8_t>{2}, gif_unexpected_end},
      {"minimum code size 9", std::vector<uint8_t>{9, 0}, gif_bad_symbol_size},
      {"minimum code size 1", std::vector<uint8_t>{1, 0}, gif_bad_symbol_size},
  };
  for (const tcase& c : cases) {
    SCOPED_TRACE(c.name);
    tlzwoutput out;
    EXPECT_EQ(decode(c.data, 3, 2, false, out), c.result);
  }
  // A code that names the string being made (the next free code right after a literal) is legal:
  // 1, then 1 1, then 1 1 again.
  tlzwoutput out;
  ASSERT_EQ(decode(pack({4, 1, 6, 6}), 5, 1, false, out), gif_ok);
  EXPECT_EQ(out.pixels, (std::vector<uint8_t>{1, 1, 1, 1, 1}));
  EXPECT_STREQ(gif_result_text(gif_bad_code), "Bad LZW Code");
  EXPECT_STREQ(gif_result_text(42), "Unknown");
}

}  // namespace
