// The vector compose rows and blend rows of each instruction-set path against the plain rows: every
// pair of transparencies over sweeps of channel values that meet every (transparency, composite
// value, layer value) triple (16-bit words and HDR floats with their extremes), every pair of channel values under each blend mode, and random rows of
// every length from 1 to 67 and of 4000 pixels at every byte offset, guard bytes included.
#include <gtest/gtest.h>

#include <iterator>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "image/records/blend_codes.h"
#include "image/records/images.h"
#include "vector_paths.h"

namespace {

class VectorCompose : public VectorPath {};
GAVRO_VECTOR_PATHS(VectorCompose);

struct tsetting {
  const char* name;
  int32_t layer_t;
  bool mask;
};
const tsetting settings[] = {{"plain", 0, false},  {"layer t 1", 1, false}, {"layer t 127", 127, false},
                             {"layer t 254", 254, false}, {"mask", 0, true}, {"mask, layer t 100", 100, true}};

struct tcomposekind {
  const char* name;
  tcomposecore tkernelrows::*row;
  int stride, t;
};
const tcomposekind compose_kinds[] = {{"rgb8", &tkernelrows::compose_rgb8, 4, 3},
                                      {"lab8", &tkernelrows::compose_lab8, 4, 3},
                                      {"rgb16", &tkernelrows::compose_rgb16, 8, 6},
                                      {"lab16", &tkernelrows::compose_lab16, 8, 6},
                                      {"hdr", &tkernelrows::compose_hdr, 16, 12}};

// Both rows over copies of the same composite; empty when they agree.
std::string compare_compose(tcomposecore want_row, tcomposecore got_row, const tbytes& composite, const tbytes& layer,
                            const tbytes& mask, int32_t count, const tsetting& s, int stride, size_t at = 0) {
  tplaced want(composite, at), got(composite, at), l(layer, (at * 5) % 32), m(mask, (at * 11) % 32);
  want_row(want.data(), l.data(), m.data(), count, s.layer_t, s.mask);
  got_row(got.data(), l.data(), m.data(), count, s.layer_t, s.mask);
  if (stride == 16) same_hdr_nans(want.data(), got.data(), static_cast<size_t>(count));  // the HDR rows
  return first_difference(want.block, got.block, stride);
}

// Row ct: pixel k = t x 256 + j has layer transparency t over composite transparency ct; channel 0
// pairs composite j with a layer value that, over the 256 rows, meets every value for each (t, j).
TEST_P(VectorCompose, EightBitEveryTransparencyPairOverEveryChannelPair) {
  constexpr int32_t n = 65536;
  tbytes composite(n * 4), layer(n * 4), mask(n);
  for (int kind = 0; kind < 2; ++kind)
    for (const tsetting& s : settings)
      for (int ct = 0; ct < 256; ++ct) {
        for (int k = 0; k < n; ++k) {
          const int t = k >> 8, j = k & 255;
          uint8_t* c = &composite[4 * k];
          uint8_t* l = &layer[4 * k];
          c[0] = static_cast<uint8_t>(j), c[1] = static_cast<uint8_t>(j * 5 + ct), c[2] = static_cast<uint8_t>(j * 11 + t);
          c[3] = static_cast<uint8_t>(ct);
          l[0] = static_cast<uint8_t>(j + 7 * ct + 13 * t), l[1] = static_cast<uint8_t>(j * 3 + 5 * ct + t);
          l[2] = static_cast<uint8_t>(j + 3 * t + 9 * ct + 1), l[3] = static_cast<uint8_t>(t);
          mask[k] = static_cast<uint8_t>(j * 31 + 3 * ct + t);
        }
        const tcomposekind& c = compose_kinds[kind];
        const std::string d = compare_compose(plain->*c.row, vector->*c.row, composite, layer, mask, n, s, 4);
        ASSERT_EQ(d, "") << c.name << ", " << s.name << ", composite t " << ct;
      }
}

// Random words (with the extremes of unsigned and signed words) under every pair of transparencies;
// the byte after t is random on both sides.
TEST_P(VectorCompose, SixteenBitEveryTransparencyPair) {
  constexpr int32_t n = 65536;
  std::mt19937 rng(1616);
  const uint16_t extremes[] = {0, 1, 32767, 32768, 65534, 65535};
  tbytes composite(n * 8), layer(n * 8), mask(n);
  for (int kind = 2; kind < 4; ++kind)
    for (int round = 0; round < 3; ++round)
      for (const tsetting& s : settings) {
        for (int k = 0; k < n; ++k) {
          for (tbytes* row : {&composite, &layer})
            for (int w = 0; w < 4; ++w) {
              const uint16_t v = rng() % 4 == 0 ? extremes[rng() % 6] : static_cast<uint16_t>(rng());
              std::memcpy(&(*row)[8 * k + 2 * w], &v, 2);
            }
          composite[8 * k + 6] = static_cast<uint8_t>(k >> 8);
          layer[8 * k + 6] = static_cast<uint8_t>(k & 255);
          mask[k] = static_cast<uint8_t>(rng() % 3 == 0 ? (rng() % 2) * 255 : rng());
        }
        const tcomposekind& c = compose_kinds[kind];
        ASSERT_EQ(compare_compose(plain->*c.row, vector->*c.row, composite, layer, mask, n, s, 8), "")
            << c.name << ", " << s.name << ", round " << round;
      }
}

// Floats of pictures (0..4), with the extremes (zero of both signs, the smallest and largest, the
// infinities, NaN), under every pair of transparencies; the bytes after t are random on both sides.
TEST_P(VectorCompose, HdrEveryTransparencyPair) {
  constexpr int32_t n = 65536;
  std::mt19937 rng(3232);
  const float extremes[] = {0.0f, -0.0f, 1.0f, -1.0f, 1e-45f, 1.17549435e-38f, 3.4028235e38f, -3.4028235e38f,
                            std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                            std::numeric_limits<float>::quiet_NaN()};
  tbytes composite(n * 16), layer(n * 16), mask(n);
  for (int round = 0; round < 2; ++round)
    for (const tsetting& s : settings) {
      for (int k = 0; k < n; ++k) {
        for (tbytes* row : {&composite, &layer}) {
          for (int ch = 0; ch < 3; ++ch) {
            const float v = rng() % 8 == 0 ? extremes[rng() % std::size(extremes)] : float(rng() % 40000) / 10000.0f;
            std::memcpy(&(*row)[16 * k + 4 * ch], &v, 4);
          }
          const uint32_t w = rng();
          std::memcpy(&(*row)[16 * k + 12], &w, 4);
        }
        composite[16 * k + 12] = static_cast<uint8_t>(k >> 8);
        layer[16 * k + 12] = static_cast<uint8_t>(k & 255);
        mask[k] = static_cast<uint8_t>(rng() % 3 == 0 ? (rng() % 2) * 255 : rng());
      }
      ASSERT_EQ(compare_compose(plain->compose_hdr, vector->compose_hdr, composite, layer, mask, n, s, 16), "")
          << s.name << ", round " << round;
    }
}

// Pixels whose transparency bytes come in the shapes the rows treat apart: mixed (weighted to 0 and
// 255), all opaque, all clear, and runs.
tbytes random_pixels(int32_t count, int stride, int t, int shape, std::mt19937& rng) {
  tbytes p = random_bytes(static_cast<size_t>(count) * stride, rng);
  uint8_t run = 0;
  for (int32_t k = 0; k < count; ++k) {
    uint8_t& b = p[static_cast<size_t>(k) * stride + t];
    const uint32_t pick = rng() % 8;
    if (k % 11 == 0) run = static_cast<uint8_t>(pick < 4 ? 0 : pick < 6 ? 255 : rng());
    switch (shape) {
      case 0: b = pick < 3 ? 0 : pick < 5 ? 255 : b; break;
      case 1: b = 0; break;
      case 2: b = 255; break;
      default: b = run; break;
    }
  }
  return p;
}

TEST_P(VectorCompose, RandomRowsOfEveryLengthAtEveryAlignment) {
  std::mt19937 rng(4242);
  for (const tcomposekind& c : compose_kinds)
    for (const tsetting& s : settings)
      for (int32_t n : row_lengths())
        for (size_t at = 0; at < 32; ++at) {
          const tbytes composite = random_pixels(n, c.stride, c.t, static_cast<int>(rng() % 4), rng);
          const tbytes layer = random_pixels(n, c.stride, c.t, static_cast<int>(rng() % 4), rng);
          tbytes mask = random_bytes(static_cast<size_t>(n), rng);
          for (auto& m : mask) m = rng() % 3 == 0 ? static_cast<uint8_t>((rng() % 2) * 255) : m;
          ASSERT_EQ(compare_compose(plain->*c.row, vector->*c.row, composite, layer, mask, n, s, c.stride, at), "")
              << c.name << ", " << s.name << ", " << n << " pixels at offset " << at;
        }
}

// ---- Blend rows ----

const int32_t vector_codes[] = {blend_multiply, blend_screen, blend_overlay, blend_softlight};

std::string compare_blend(tblendrowproc want_row, tblendrowproc got_row, const tbytes& layer, const tbytes& composite,
                          int32_t x, int32_t y, int32_t count, size_t at = 0) {
  return compare_blend_rows(want_row, got_row, layer, composite, x, y, count, at, 4);
}

// Pixel k pairs layer value k mod 256 with composite value k / 256 in red (the other way round in
// green, mixed in blue); layer transparencies 0, 255 and others in turn.
TEST_P(VectorCompose, BlendEveryChannelPair) {
  constexpr int32_t n = 65536;
  std::mt19937 rng(315);
  tbytes layer(n * 4), composite(n * 4);
  for (int k = 0; k < n; ++k) {
    const int a = k & 255, b = k >> 8;
    const uint8_t ts[] = {0, 255, 128, static_cast<uint8_t>(rng())};
    layer[4 * k] = static_cast<uint8_t>(a), layer[4 * k + 1] = static_cast<uint8_t>(b),
    layer[4 * k + 2] = static_cast<uint8_t>(a ^ b), layer[4 * k + 3] = ts[k % 4];
    composite[4 * k] = static_cast<uint8_t>(b), composite[4 * k + 1] = static_cast<uint8_t>(a),
    composite[4 * k + 2] = static_cast<uint8_t>(a + 3 * b), composite[4 * k + 3] = static_cast<uint8_t>(rng());
  }
  for (int32_t code : vector_codes) {
    ASSERT_NE(vector->blend_rgb8[code], nullptr) << code;
    ASSERT_EQ(compare_blend(plain->blend_rgb8[code], vector->blend_rgb8[code], layer, composite, 3, 5, n), "")
        << "code " << code;
  }
}

TEST_P(VectorCompose, BlendRandomRowsOfEveryLengthAtEveryAlignment) {
  std::mt19937 rng(8080);
  for (int32_t code : vector_codes)
    for (int32_t n : row_lengths())
      for (size_t at = 0; at < 32; ++at) {
        const tbytes layer = random_pixels(n, 4, 3, static_cast<int>(rng() % 4), rng);
        const tbytes composite = random_pixels(n, 4, 3, 0, rng);
        const int32_t x = static_cast<int32_t>(rng() % 100), y = static_cast<int32_t>(rng() % 100);
        ASSERT_EQ(compare_blend(plain->blend_rgb8[code], vector->blend_rgb8[code], layer, composite, x, y, n, at), "")
            << "code " << code << ", " << n << " pixels at offset " << at;
      }
}

// ---- The table ----

// Selecting a path puts its column's rows in use, the plain ones where it has none; the callers'
// entry points follow.
TEST_P(VectorCompose, SelectingThePathPutsItsRowsInUse) {
  ASSERT_EQ(select_kernel_path(GetParam()), GetParam());
  EXPECT_EQ(kernel_path(), GetParam());
  EXPECT_EQ(compose_row_for(color_model_rgb, 1), vector->compose_rgb8);
  EXPECT_EQ(compose_row_for(color_model_lab, 2), vector->compose_lab16);
  EXPECT_EQ(compose_row_for(color_model_cmyk, 1), compose_row_scalar(color_model_cmyk, 1));
  EXPECT_EQ(display_convert_for(color_model_hdr, 4), vector->display_hdr);
  EXPECT_EQ(kernel_rows().blend_rgb8[blend_overlay], vector->blend_rgb8[blend_overlay]);
  EXPECT_EQ(kernel_rows().blend_rgb8[blend_hue], plain->blend_rgb8[blend_hue]);
  ASSERT_EQ(select_kernel_path(kernel_path_scalar), kernel_path_scalar);
  EXPECT_EQ(compose_row_for(color_model_rgb, 1), plain->compose_rgb8);
  EXPECT_EQ(display_convert_for(color_model_hdr, 4), plain->display_hdr);
  EXPECT_EQ(kernel_rows().blend_rgb8[blend_overlay], plain->blend_rgb8[blend_overlay]);
  // No path beyond what the processor runs.
  EXPECT_EQ(select_kernel_path(kernel_path_count + 5), best_kernel_path());
}

}  // namespace
