// The weighted rule of the 16-bit and HDR compose rows (a layer pixel with transparency between 0 and
// 255 over a composite pixel with transparency between 0 and 255) on the vector paths against the
// plain rows, which compute C (1 - a) b / e + P a / e per channel as written: exhaustive grids of
// awkward values under every pair of transparencies, and a large random sample (every pair, random
// words and floats; GAVRO_WEIGHTED_SAMPLE_ROWS rows of 65536 pixels, 3 channels each, 64 by
// default). Beside the check, the sample counts how often the per-pixel weights alone
// (round(C low + P up) with low = (1 - a) b / e and up = a / e, without the vector rows' check near
// rounding boundaries) would differ from the rule as written, and prints the count.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <limits>
#include <random>
#include <string>
#include <utility>

#include "gui/surface/lookup_tables.h"
#include "os/rounding.h"
#include "vector_paths.h"

namespace {

class WeightedRule : public VectorPath {};
GAVRO_VECTOR_PATHS(WeightedRule);

// Pixel k of a row of 65536 lays layer transparency k & 255 over composite transparency k >> 8.
constexpr int32_t wr_pixels = 65536;

int32_t wr_sample_rows() {
  const char* v = std::getenv("GAVRO_WEIGHTED_SAMPLE_ROWS");
  return v && std::atoi(v) > 0 ? std::atoi(v) : 64;
}

// The rule as written and by the per-pixel weights alone, for one channel.
struct wr_pair {
  double rule, weights;
};
wr_pair wr_both(double C, double P, int u, int ct) {
  const double a = 1.0 - static_cast<double>(unit_fraction_table[u]);
  const double b = 1.0 - static_cast<double>(unit_fraction_table[ct]);
  const double e = a + b - a * b;
  const double r = 1.0 / e;
  return {C * (1 - a) * b / e + P * a / e, C * ((1 - a) * b * r) + P * (a * r)};
}

void wr_put_word(tbytes& row, size_t k, int w, uint16_t v) { std::memcpy(&row[8 * k + 2 * w], &v, 2); }
void wr_put_float(tbytes& row, size_t k, int ch, float v) { std::memcpy(&row[16 * k + 4 * ch], &v, 4); }

std::string wr_compare(tcomposecore want_row, tcomposecore got_row, const tbytes& composite, const tbytes& layer,
                       int stride) {
  tbytes want = composite, got = composite;
  const tbytes mask(wr_pixels, 255);
  want_row(want.data(), layer.data(), mask.data(), wr_pixels, 0, false);
  got_row(got.data(), layer.data(), mask.data(), wr_pixels, 0, false);
  return first_difference(want, got, stride);
}

// Every (composite word, layer word) pair of a grid of awkward words, three pairs a pixel, under every
// pair of transparencies.
TEST_P(WeightedRule, SixteenBitGridOfAwkwardWordsUnderEveryTransparencyPair) {
  const uint16_t grid[] = {0, 1, 2, 127, 128, 255, 256, 257, 4095, 12345, 32767, 32768, 40000, 65278, 65534, 65535};
  constexpr int n = static_cast<int>(std::size(grid));
  tbytes composite(wr_pixels * 8), layer(wr_pixels * 8);
  for (int pair = 0; pair < n * n; pair += 3) {
    for (size_t k = 0; k < wr_pixels; ++k) {
      for (int ch = 0; ch < 3; ++ch) {
        const int q = (pair + ch) % (n * n);
        wr_put_word(composite, k, ch, grid[q / n]);
        wr_put_word(layer, k, ch, grid[q % n]);
      }
      wr_put_word(composite, k, 3, static_cast<uint16_t>(0xA500 | (k >> 8)));
      wr_put_word(layer, k, 3, static_cast<uint16_t>(0x5A00 | (k & 255)));
    }
    for (const auto& [name, row] : {std::pair{"rgb16", &tkernelrows::compose_rgb16}, std::pair{"lab16", &tkernelrows::compose_lab16}})
      ASSERT_EQ(wr_compare(plain->*row, vector->*row, composite, layer, 8), "") << name << ", pairs from " << pair;
  }
}

TEST_P(WeightedRule, HdrGridOfAwkwardFloatsUnderEveryTransparencyPair) {
  const float inf = std::numeric_limits<float>::infinity();
  const float grid[] = {0.0f,  -0.0f,         1e-45f,        1e-40f,       1.17549435e-38f, 1e-30f, 0.25f, 0.5f,
                        1.0f,  1.0000001f,    3.0f,          65504.0f,     1e30f,           3.4028235e38f, -1.0f, -3.4028235e38f,
                        inf,   -inf,          std::numeric_limits<float>::quiet_NaN(), 0.1f};
  constexpr int n = static_cast<int>(std::size(grid));
  tbytes composite(wr_pixels * 16), layer(wr_pixels * 16);
  for (int pair = 0; pair < n * n; pair += 3) {
    for (size_t k = 0; k < wr_pixels; ++k) {
      for (int ch = 0; ch < 3; ++ch) {
        const int q = (pair + ch) % (n * n);
        wr_put_float(composite, k, ch, grid[q / n]);
        wr_put_float(layer, k, ch, grid[q % n]);
      }
      const uint32_t cw = 0xC3B2A100u | static_cast<uint32_t>(k >> 8), lw = 0x1F2E3D00u | static_cast<uint32_t>(k & 255);
      std::memcpy(&composite[16 * k + 12], &cw, 4);
      std::memcpy(&layer[16 * k + 12], &lw, 4);
    }
    ASSERT_EQ(wr_compare(plain->compose_hdr, vector->compose_hdr, composite, layer, 16), "") << "pairs from " << pair;
  }
}

// Random words and floats of pictures under every pair of transparencies, row after row; the per-pixel
// weights alone are counted against the rule as written on the same channels.
TEST_P(WeightedRule, LargeRandomSampleEqualsThePlainRows) {
  std::mt19937_64 rng(0x5eed + GetParam());
  const int32_t rows = wr_sample_rows();
  tbytes c16(wr_pixels * 8), l16(wr_pixels * 8), chdr(wr_pixels * 16), lhdr(wr_pixels * 16);
  long long cases = 0, differ16 = 0, differ_hdr = 0;
  for (int32_t row = 0; row < rows; ++row) {
    for (size_t k = 0; k < wr_pixels; ++k) {
      const int u = static_cast<int>(k & 255), ct = static_cast<int>(k >> 8);
      for (int ch = 0; ch < 3; ++ch) {
        const uint64_t bits = rng();
        const uint16_t cw = static_cast<uint16_t>(bits), pw = static_cast<uint16_t>(bits >> 16);
        wr_put_word(c16, k, ch, cw);
        wr_put_word(l16, k, ch, pw);
        // Floats of pictures: 0..4 in steps of 2^-20, and now and then far larger.
        const float cf = static_cast<float>((bits >> 32) & 0x3FFFFF) * 0x1p-20f * ((bits >> 54) % 64 == 0 ? 1e6f : 1.0f);
        const float pf = static_cast<float>((bits >> 10) & 0x3FFFFF) * 0x1p-20f;
        wr_put_float(chdr, k, ch, cf);
        wr_put_float(lhdr, k, ch, pf);
        if (u == 0 || u == 255 || ct == 0 || ct == 255) continue;
        ++cases;
        const wr_pair w16 = wr_both(cw, pw, u, ct);
        differ16 += round_even<uint16_t>(w16.rule) != round_even<uint16_t>(w16.weights);
        const wr_pair wf = wr_both(cf, pf, u, ct);
        differ_hdr += static_cast<float>(wf.rule) != static_cast<float>(wf.weights);
      }
      c16[8 * k + 6] = static_cast<uint8_t>(k >> 8), l16[8 * k + 6] = static_cast<uint8_t>(k & 255);
      c16[8 * k + 7] = static_cast<uint8_t>(rng()), l16[8 * k + 7] = static_cast<uint8_t>(rng());
      const uint32_t cw = static_cast<uint32_t>(rng() & ~0xFFull) | static_cast<uint32_t>(k >> 8);
      const uint32_t lw = static_cast<uint32_t>(rng() & ~0xFFull) | static_cast<uint32_t>(k & 255);
      std::memcpy(&chdr[16 * k + 12], &cw, 4);
      std::memcpy(&lhdr[16 * k + 12], &lw, 4);
    }
    ASSERT_EQ(wr_compare(plain->compose_rgb16, vector->compose_rgb16, c16, l16, 8), "") << "row " << row;
    ASSERT_EQ(wr_compare(plain->compose_hdr, vector->compose_hdr, chdr, lhdr, 16), "") << "row " << row;
  }
  std::printf("weighted rule: %lld channel cases of each depth (transparencies 1..254 over 1..254); the per-pixel "
              "weights alone would differ from the rule in %lld 16-bit words and %lld HDR floats\n",
              cases, differ16, differ_hdr);
  RecordProperty("channel_cases", std::to_string(cases));
  RecordProperty("weights_alone_differ_16bit", std::to_string(differ16));
  RecordProperty("weights_alone_differ_hdr", std::to_string(differ_hdr));
  EXPECT_EQ(cases, static_cast<long long>(rows) * 254 * 254 * 3);
}

}  // namespace
