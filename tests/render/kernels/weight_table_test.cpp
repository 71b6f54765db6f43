// The 16-bit and HDR compose rows where layer and composite pixels both have transparency of their
// own, on the vector paths against the plain rows, with colours picked where rounding is at stake:
// under every pair of transparencies, words whose rule value lies as close to a half as the picked
// candidates allow (a tie's neighbours), near 2^-12 and 2^-11 from a half (the edges of the band the
// vector rows check again), and HDR floats whose value lies closest to a point half-way between two
// floats. The plain rows compute C (1 - a) b / e + P a / e as written; every byte must agree.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

#include "gui/surface/lookup_tables.h"
#include "vector_paths.h"

namespace {

class WeightTable : public VectorPath {};
GAVRO_VECTOR_PATHS(WeightTable);

// Pixel k lays layer transparency k & 255 over composite transparency k >> 8.
constexpr int32_t wt_pixels = 65536;
constexpr int wt_candidates = 48;
// Nearest a tie: among this many, about one pixel in 30 lies within 2^-15 of a half, inside the
// error of the vector rows' quick form.
constexpr int wt_tie_candidates = 512;

double wt_rule(double C, double P, int u, int ct) {
  const double a = 1.0 - static_cast<double>(unit_fraction_table[u]);
  const double b = 1.0 - static_cast<double>(unit_fraction_table[ct]);
  const double e = a + b - a * b;
  if (ct == 0) return (P - C) * a + C;
  return C * (1 - a) * b / e + P * a / e;
}

// How far v lies from a half-integer.
double wt_from_half(double v) { return std::fabs(v - std::floor(v) - 0.5); }

// How far v lies from the nearest point half-way between two floats, in units of the double's last place.
double wt_from_float_midpoint(double v) {
  uint64_t bits;
  std::memcpy(&bits, &v, 8);
  const int64_t low = static_cast<int64_t>(bits & ((uint64_t{1} << 29) - 1));
  return static_cast<double>(std::llabs(low - (int64_t{1} << 28)));
}

std::string wt_compare(tcomposecore want_row, tcomposecore got_row, const tbytes& composite, const tbytes& layer, int stride) {
  tbytes want = composite, got = composite;
  const tbytes mask(wt_pixels, 255);
  want_row(want.data(), layer.data(), mask.data(), wt_pixels, 0, false);
  got_row(got.data(), layer.data(), mask.data(), wt_pixels, 0, false);
  return first_difference(want, got, stride);
}

// Channel ch of every pixel takes, among random candidates, the word pair whose rule value lies
// nearest to target from a half: 0 for the closest to a tie, then the band's edges. Lab reads words 1
// and 2 as signed, so its pairs are picked by the signed rule.
TEST_P(WeightTable, SixteenBitWordsAtRoundingBoundariesUnderEveryTransparencyPair) {
  const double targets[][3] = {{0.0, 0x1p-12, 0x1p-11}, {0x1p-12, 0.0, 0x1p-13}, {0x1p-11, 0x1p-13, 0.0}};
  std::mt19937_64 rng(0xb0c5 + GetParam());
  for (const bool lab : {false, true}) {
    for (const auto& target : targets) {
      tbytes composite(wt_pixels * 8), layer(wt_pixels * 8);
      for (size_t k = 0; k < wt_pixels; ++k) {
        const int u = static_cast<int>(k & 255), ct = static_cast<int>(k >> 8);
        for (int ch = 0; ch < 3; ++ch) {
          const bool is_signed = lab && ch > 0;
          uint16_t best_c = 0, best_p = 0;
          double best = 2.0;
          for (int n = 0; n < (target[ch] == 0 ? wt_tie_candidates : wt_candidates); ++n) {
            const uint64_t bits = rng();
            const uint16_t cw = static_cast<uint16_t>(bits), pw = static_cast<uint16_t>(bits >> 16);
            const double C = is_signed ? static_cast<int16_t>(cw) : cw, P = is_signed ? static_cast<int16_t>(pw) : pw;
            const double off = std::fabs(wt_from_half(wt_rule(C, P, u, ct)) - target[ch]);
            if (off < best) best = off, best_c = cw, best_p = pw;
          }
          std::memcpy(&composite[8 * k + 2 * ch], &best_c, 2);
          std::memcpy(&layer[8 * k + 2 * ch], &best_p, 2);
        }
        const uint16_t cw3 = static_cast<uint16_t>(0x7700 | ct), lw3 = static_cast<uint16_t>(0x3300 | u);
        std::memcpy(&composite[8 * k + 6], &cw3, 2);
        std::memcpy(&layer[8 * k + 6], &lw3, 2);
      }
      const auto row = lab ? &tkernelrows::compose_lab16 : &tkernelrows::compose_rgb16;
      ASSERT_EQ(wt_compare(plain->*row, vector->*row, composite, layer, 8), "")
          << (lab ? "lab16" : "rgb16") << ", distances " << target[0] << " " << target[1] << " " << target[2];
    }
  }
}

// Floats of pictures (0..4, now and then far larger or of the other sign) picked nearest to a point
// half-way between two floats, where the rows' quick form must hand over to the rule as written.
TEST_P(WeightTable, HdrFloatsNearFloatMidpointsUnderEveryTransparencyPair) {
  std::mt19937_64 rng(0xf10a7 + GetParam());
  for (int round = 0; round < 2; ++round) {
    tbytes composite(wt_pixels * 16), layer(wt_pixels * 16);
    for (size_t k = 0; k < wt_pixels; ++k) {
      const int u = static_cast<int>(k & 255), ct = static_cast<int>(k >> 8);
      for (int ch = 0; ch < 3; ++ch) {
        float best_c = 0, best_p = 0;
        double best = 1e300;
        for (int n = 0; n < wt_candidates; ++n) {
          const uint64_t bits = rng();
          float C = static_cast<float>((bits >> 32) & 0x3FFFFF) * 0x1p-20f, P = static_cast<float>(bits & 0x3FFFFF) * 0x1p-20f;
          if ((bits >> 56) % 16 == 0) C *= 1e6f;
          if ((bits >> 60) % 8 == 0) P = -P;
          const double off = wt_from_float_midpoint(wt_rule(C, P, u, ct));
          if (off < best) best = off, best_c = C, best_p = P;
        }
        std::memcpy(&composite[16 * k + 4 * ch], &best_c, 4);
        std::memcpy(&layer[16 * k + 4 * ch], &best_p, 4);
      }
      const uint32_t cw = 0x5A6B7C00u | static_cast<uint32_t>(ct), lw = 0x01020300u | static_cast<uint32_t>(u);
      std::memcpy(&composite[16 * k + 12], &cw, 4);
      std::memcpy(&layer[16 * k + 12], &lw, 4);
    }
    ASSERT_EQ(wt_compare(plain->compose_hdr, vector->compose_hdr, composite, layer, 16), "") << "round " << round;
  }
}

}  // namespace
