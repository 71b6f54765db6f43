// The GIF LZW codec on its own: what the encoder writes the decoder gives back for every code size
// and for runs, ramps and noise long enough to fill the table and clear it; the encoder writes the
// bytes of a plain greedy coder, whether it takes its pixels at once or in pieces; broken data gives
// its result code and never reads past its bounds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <utility>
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
  EXPECT_FALSE(gif_lzw_encode(&one, 1, 9, none)) << "no GIF has codes of more than 8 bits for its pixels";
  EXPECT_TRUE(none.empty());
}

// The plain greedy coder: every string kept in a map, a code written at its size as soon as the
// string can grow no further, the clear code once 4096 codes are given. What the file format asks
// and nothing more, so its bytes are the ones to match.
std::vector<uint8_t> plain_encode(const std::vector<uint8_t>& pixels, int32_t bits) {
  const int32_t n = bits < 2 ? 2 : bits;
  const int32_t clear = 1 << n, mask = clear - 1;
  std::vector<uint8_t> out = {uint8_t(n)}, block;
  uint32_t held_bits = 0;
  int32_t held = 0;
  auto byte = [&](uint8_t b) {
    block.push_back(b);
    if (block.size() == 255) out.push_back(255), out.insert(out.end(), block.begin(), block.end()), block.clear();
  };
  auto put = [&](int32_t code, int32_t size) {
    held_bits |= uint32_t(code) << held;
    for (held += size; held >= 8; held -= 8) byte(uint8_t(held_bits)), held_bits >>= 8;
  };
  std::map<std::pair<int32_t, int32_t>, int32_t> strings;
  int32_t next = clear + 2, size = n + 1, prefix = pixels[0] & mask;
  for (size_t i = 1; i < pixels.size(); ++i) {
    const int32_t p = pixels[i] & mask;
    const auto found = strings.find({prefix, p});
    if (found != strings.end()) {
      prefix = found->second;
      continue;
    }
    put(prefix, size);
    if (next < 4096) {
      strings[{prefix, p}] = next++;
      if (next - 1 == 1 << size && size < 12) ++size;
    } else {
      put(clear, size);
      strings.clear();
      next = clear + 2, size = n + 1;
    }
    prefix = p;
  }
  put(prefix, size);
  if (next == 1 << size && size < 12) ++size;
  put(clear + 1, size);
  if (held > 0) byte(uint8_t(held_bits));
  if (!block.empty()) out.push_back(uint8_t(block.size())), out.insert(out.end(), block.begin(), block.end());
  out.push_back(0);
  return out;
}

TEST(GifLzw, TheCoderWritesThePlainCodersBytesInWholeOrInPieces) {
  const int32_t side = 700;
  std::vector<uint8_t> grain(size_t(side) * side), smooth(grain.size()), stripes(grain.size());
  uint32_t seed = 5;
  for (int32_t y = 0; y < side; ++y)
    for (int32_t x = 0; x < side; ++x) {
      seed = seed * 1664525u + 1013904223u;
      const size_t i = size_t(y) * side + size_t(x);
      // Grey levels of a cloud with grain (compresses little), a slow ramp (long strings) and
      // stripes of few indices that repeat (the table fills with long strings and clears).
      grain[i] = uint8_t(std::clamp(128 + int(60 * std::sin(x / 90.0) * std::cos(y / 70.0)) + int(seed >> 28) - 8, 0, 255));
      smooth[i] = uint8_t((x + y) / 6);
      stripes[i] = uint8_t((x / 3 + y / 5) % 7 * 37);
    }
  struct tplane {
    const char* name;
    const std::vector<uint8_t>* pixels;
  };
  const tplane planes[] = {{"grain", &grain}, {"smooth", &smooth}, {"stripes", &stripes}};
  for (const tplane& plane : planes) {
    for (int32_t bits = 1; bits <= 8; ++bits) {
      SCOPED_TRACE(std::string(plane.name) + ", " + std::to_string(bits) + " bits");
      const std::vector<uint8_t> expected = plain_encode(*plane.pixels, bits);
      std::vector<uint8_t> whole;
      ASSERT_TRUE(gif_lzw_encode(plane.pixels->data(), int64_t(plane.pixels->size()), bits, whole));
      EXPECT_TRUE(whole == expected) << whole.size() << " bytes against " << expected.size();
      // Pieces of one pixel, of a row, and of more than the coder takes between two moves of
      // sub-blocks, in turn.
      std::vector<uint8_t> pieces;
      tgifencoder coder;
      ASSERT_TRUE(gif_encoder_start(coder, bits, pieces));
      const int64_t sizes[] = {1, side, 40000, 3};
      int64_t at = 0;
      for (int32_t k = 0; at < int64_t(plane.pixels->size()); ++k) {
        const int64_t n = std::min(sizes[k % 4], int64_t(plane.pixels->size()) - at);
        gif_encoder_add(coder, plane.pixels->data() + at, n, pieces);
        at += n;
      }
      gif_encoder_end(coder, pieces);
      EXPECT_TRUE(pieces == expected);
    }
  }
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
