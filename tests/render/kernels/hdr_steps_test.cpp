// The HDR compose rows of each vector path against the plain rows where the wider rows have edges of
// their own: steps of 8 and 16 pixels that mix every case of the rule (u 0, u 255, an opaque, a fully
// transparent and a partly transparent composite pixel) with colours of every awkward kind, weighted
// sums that lie just inside and just outside the sliver around a rounding boundary where the rows
// recompute the rule as written, sums that round away from the rule, each alone in its step so that
// every test of the rows' sums must notice its own, and rows of every length from 1 to 67 and of
// 4000 pixels at every byte offset whose pixels mostly take the weighted rule.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <limits>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "vector_paths.h"

namespace {

class HdrSteps : public VectorPath {};
GAVRO_VECTOR_PATHS(HdrSteps);

struct hs_setting {
  const char* name;
  int32_t layer_t;
  bool mask;
};
const hs_setting hs_settings[] = {{"plain", 0, false}, {"layer t 1", 1, false}, {"layer t 200", 200, false},
                                  {"mask", 0, true},   {"mask, layer t 60", 60, true}};

const float hs_inf = std::numeric_limits<float>::infinity();
const float hs_awkward[] = {0.0f,    -0.0f,   1e-45f,  -1e-45f, 1e-40f, 1.17549435e-38f, -1.17549435e-38f,
                            1e-37f,  0.5f,    -0.25f,  1.0f,    3.0f,   65504.0f,        3.4028235e38f,
                            -3.4028235e38f, hs_inf, -hs_inf, std::numeric_limits<float>::quiet_NaN(),
                            -std::numeric_limits<float>::quiet_NaN()};

void hs_put(tbytes& row, size_t k, int ch, float v) { std::memcpy(&row[16 * k + 4 * ch], &v, 4); }

// A transparency byte of one of the rule's cases: 0, 255, next to them, or between.
uint8_t hs_case_t(std::mt19937& rng) {
  const uint8_t ends[] = {0, 255, 1, 254};
  return rng() % 2 ? ends[rng() % 4] : static_cast<uint8_t>(1 + rng() % 254);
}

// Random pixels of n: colours of pictures (0..4) or, one in `awkward_in`, an awkward float; the t byte
// of every case; random bytes after t.
tbytes hs_pixels(size_t n, std::mt19937& rng, uint32_t awkward_in, bool every_case) {
  tbytes row = random_bytes(n * 16, rng);
  for (size_t k = 0; k < n; ++k) {
    for (int ch = 0; ch < 3; ++ch)
      hs_put(row, k, ch, rng() % awkward_in == 0 ? hs_awkward[rng() % std::size(hs_awkward)]
                                                 : static_cast<float>(rng() % 40000) / 10000.0f);
    row[16 * k + 12] = every_case ? hs_case_t(rng) : static_cast<uint8_t>(1 + rng() % 254);
  }
  return row;
}

std::string hs_compare(tcomposecore want_row, tcomposecore got_row, const tbytes& composite, const tbytes& layer,
                       const tbytes& mask, int32_t count, const hs_setting& s, size_t at = 0) {
  tplaced want(composite, at), got(composite, at), l(layer, (at * 5) % 32), m(mask, (at * 11) % 32);
  want_row(want.data(), l.data(), m.data(), count, s.layer_t, s.mask);
  got_row(got.data(), l.data(), m.data(), count, s.layer_t, s.mask);
  same_hdr_nans(want.data(), got.data(), static_cast<size_t>(count));
  return first_difference(want.block, got.block, 16);
}

// Every step mixes the cases, and awkward colours (zeros of both signs, subnormals, the largest
// floats, infinities, NaN, negative values) meet each of them.
TEST_P(HdrSteps, EveryCaseAndAwkwardColoursMixedWithinOneStep) {
  std::mt19937 rng(5150 + GetParam());
  constexpr size_t n = 4096;
  for (int round = 0; round < 8; ++round)
    for (const hs_setting& s : hs_settings) {
      const tbytes composite = hs_pixels(n, rng, round % 2 ? 3 : 40, true);
      const tbytes layer = hs_pixels(n, rng, round % 2 ? 40 : 3, true);
      tbytes mask = random_bytes(n, rng);
      for (auto& m : mask) m = rng() % 4 == 0 ? static_cast<uint8_t>((rng() % 2) * 255) : m;
      ASSERT_EQ(hs_compare(plain->compose_hdr, vector->compose_hdr, composite, layer, mask, n, s), "")
          << s.name << ", round " << round;
    }
}

// Steps over composite pixels none of which is opaque, where the layer's opaque and hidden pixels
// and the composite's hidden ones are laid by their pairs' weights among weighted pixels: each case
// must keep or take its colours bit for bit whatever they are (a signalling NaN, NaN payloads, zeros
// of both signs, subnormals, the largest floats, infinities) and give its own t byte.
TEST_P(HdrSteps, OtherCasesAmongWeightedPixelsKeepTheirColoursExactly) {
  std::mt19937 rng(7321);
  const float odd[] = {std::bit_cast<float>(0x7F800001u), std::bit_cast<float>(0xFFC12345u),
                       std::bit_cast<float>(0x7FA00000u), -0.0f, 0.0f, 1e-45f, -1.17549435e-38f,
                       3.4028235e38f, -hs_inf, 2.5f};
  constexpr size_t n = 64;
  for (int round = 0; round < 64; ++round) {
    tbytes composite = hs_pixels(n, rng, 1000, false), layer = hs_pixels(n, rng, 1000, false);
    for (size_t k = 0; k < n; ++k) {
      const int which = static_cast<int>(rng() % 4);  // u 0, u 255, a hidden composite pixel, weighted
      if (which == 0) layer[16 * k + 12] = 0;
      if (which == 1) layer[16 * k + 12] = 255;
      if (which == 2) composite[16 * k + 12] = 255;
      if (which < 3 && rng() % 3 == 0)
        hs_put(rng() % 2 ? composite : layer, k, static_cast<int>(rng() % 3), odd[rng() % std::size(odd)]);
    }
    const tbytes mask(n, 255);
    for (const hs_setting& s : hs_settings)
      ASSERT_EQ(hs_compare(plain->compose_hdr, vector->compose_hdr, composite, layer, mask, n, s), "")
          << s.name << ", round " << round;
  }
}

// The weighted rule by the pixel's two weights, as the vector rows sum it (the widest with one
// rounding fewer), and the bits of that sum.
double hs_quick(float C, float P, int u, int ct, bool fused = false) {
  const double a = 1.0 - static_cast<double>(unit_fraction_table[u]);
  const double b = 1.0 - static_cast<double>(unit_fraction_table[ct]);
  const double e = a + b - a * b;
  const double r = 1.0 / e;
  return fused ? std::fma(static_cast<double>(C), (1 - a) * b * r, P * (a * r)) : C * ((1 - a) * b * r) + P * (a * r);
}

// The weighted rule as the plain rows write it.
double hs_rule(float C, float P, int u, int ct) {
  const double a = 1.0 - static_cast<double>(unit_fraction_table[u]);
  const double b = 1.0 - static_cast<double>(unit_fraction_table[ct]);
  return C * (1 - a) * b / (a + b - a * b) + P * a / (a + b - a * b);
}

// How far (in units of the double's last place) the sum lies from the nearest point half-way
// between two floats of the normal range.
int64_t hs_from_half(double g) {
  uint64_t bits;
  std::memcpy(&bits, &g, 8);
  const int64_t low = static_cast<int64_t>(bits & ((uint64_t{1} << 29) - 1));
  return std::llabs(low - (int64_t{1} << 28));
}

// Red channels whose weighted sum lies within 2^14 units of a half-way point, found by search: a
// quarter of them within the 2^12 the rows treat as unsure and recompute, the rest just outside it,
// where the sum alone must round as the rule does. Every pixel takes the weighted rule (except under
// the settings that fade the layer or mask it, which change u).
TEST_P(HdrSteps, WeightedSumsAroundTheUnsureSliver) {
  std::mt19937 rng(9001);
  constexpr size_t n = 2048;
  tbytes composite(n * 16), layer(n * 16);
  const tbytes mask(n, 255);
  size_t inside = 0, outside = 0;
  for (size_t k = 0; k < n; ++k) {
    // Red near a half-way point, found with the pair of transparencies (some pairs give sums with
    // no low bits at all); green and blue random.
    int u, ct;
    for (;;) {
      u = 1 + static_cast<int>(rng() % 254), ct = 1 + static_cast<int>(rng() % 254);
      const float C = static_cast<float>(rng() % 0x400000) * 0x1p-20f, P = static_cast<float>(rng() % 0x400000) * 0x1p-20f;
      const int64_t d = hs_from_half(hs_quick(C, P, u, ct));
      if (d >= (1 << 14)) continue;
      (d < (1 << 12) ? inside : outside) += 1;
      hs_put(composite, k, 0, C);
      hs_put(layer, k, 0, P);
      break;
    }
    for (int ch = 1; ch < 3; ++ch) {
      hs_put(composite, k, ch, static_cast<float>(rng() % 0x400000) * 0x1p-20f);
      hs_put(layer, k, ch, static_cast<float>(rng() % 0x400000) * 0x1p-20f);
    }
    composite[16 * k + 12] = static_cast<uint8_t>(ct);
    layer[16 * k + 12] = static_cast<uint8_t>(u);
  }
  EXPECT_GT(inside, 350u);
  EXPECT_GT(outside, 1100u);
  for (const hs_setting& s : hs_settings)
    ASSERT_EQ(hs_compare(plain->compose_hdr, vector->compose_hdr, composite, layer, mask, n, s), "") << s.name;
}

// Channels whose weighted sum by the two weights rounds to another float than the rule as written,
// found by searches: over some 10^10 channels of pictures' floats; over subnormal colours whose sum
// lies near a point half-way between two subnormal floats (where the floats have fewer bits than the
// normal ones); one whose sum rounds to the largest subnormal float where the rule gives FLT_MIN; and
// colours of opposite signs whose sum nearly cancels. The rows must notice each and recompute it,
// wherever it stands in a step, whether they sum with one rounding or two.
struct hs_away {
  int u, ct;
  float C, P;
};
const hs_away hs_aways[] = {{86, 64, 0x1.1dee9p+0f, 0x1.d3429p+0f},      {40, 211, 0x1.19bab8p+1f, 0x1.f404p+0f},
                            {31, 241, 0x1.c71ed8p+1f, 0x1.23c6c8p+1f},   {17, 75, 0x1.1deccp-1f, 0x1.a2757p+1f},
                            {56, 234, 0x1.44a4d8p+1f, 0x1.fea558p+1f},   {1, 225, 0x1.23df98p+1f, 0x1.247fe8p+1f},
                            {211, 69, 0x1.a832a8p-128f, 0x1.9f88b8p-128f}, {211, 69, 0x1.a842a8p-128f, 0x1.b0ec98p-128f},
                            {211, 69, 0x1.a85018p-128f, 0x1.9fa628p-128f}, {211, 69, 0x1.a85668p-128f, 0x1.b10058p-128f},
                            {75, 187, 0x1.ffffecp-127f, 0x1p-126f},      {25, 226, 0x1.befe52p+0f, -0x1.61a1b2p-6f},
                            {75, 237, 0x1.eccf2p+0f, -0x1.cfd2p-5f},     {107, 191, 0x1.24df1cp-1f, -0x1.a92316p-4f},
                            {5, 249, 0x1.8cc4d4p+0f, -0x1.7e644ep-11f}};

TEST_P(HdrSteps, SumsThatRoundAwayFromTheRuleTakeTheRule) {
  for (const hs_away& w : hs_aways) {
    const double rule = hs_rule(w.C, w.P, w.u, w.ct);
    ASSERT_NE(static_cast<float>(rule), static_cast<float>(hs_quick(w.C, w.P, w.u, w.ct))) << w.u << " " << w.ct;
    ASSERT_NE(static_cast<float>(rule), static_cast<float>(hs_quick(w.C, w.P, w.u, w.ct, true))) << w.u << " " << w.ct;
  }
  std::mt19937 rng(4711);
  for (size_t at = 0; at < 37; ++at) {
    // 37 pixels of pictures' floats, the six in channel at % 3 of pixels at, at + 6, ... (wrapping),
    // their neighbours of every case.
    constexpr size_t n = 37;
    tbytes composite = hs_pixels(n, rng, 1000, true), layer = hs_pixels(n, rng, 1000, true);
    for (size_t j = 0; j < std::size(hs_aways); ++j) {
      const size_t k = (at + 6 * j) % n;
      const int ch = static_cast<int>(at % 3);
      hs_put(composite, k, ch, hs_aways[j].C);
      hs_put(layer, k, ch, hs_aways[j].P);
      composite[16 * k + 12] = static_cast<uint8_t>(hs_aways[j].ct);
      layer[16 * k + 12] = static_cast<uint8_t>(hs_aways[j].u);
    }
    const tbytes mask(n, 255);
    tbytes want = composite, got = composite;
    plain->compose_hdr(want.data(), layer.data(), mask.data(), n, 0, false);
    vector->compose_hdr(got.data(), layer.data(), mask.data(), n, 0, false);
    ASSERT_EQ(first_difference(want, got, 16), "") << "from pixel " << at;
  }
}

// More channels whose fused sum rounds away from the rule, found by the same kinds of search for the
// sum with one rounding: pictures' floats whose sum lies within 8 units of a half-way point; colours of
// opposite signs, the layer's the float nearest -C low / up or one of its three neighbours towards
// zero; subnormal colours; colours (normal ones too) whose sum lies next to the point half-way between
// the largest subnormal float and FLT_MIN. Three of them round as the rule does when summed with two
// roundings. And NaN colours of different payloads, which must come out NaN (which of the two, the
// instruction's operand order decides, not the sum: same_hdr_nans).
const hs_away hs_fused_aways[] = {{138, 74, 0x1.ae0dbp+0f, 0x1.0596f8p+1f},       {75, 227, 0x1.074aap+0f, 0x1.074b4p+0f},
                                  {67, 17, 0x1.a3c9p-4f, -0x1.1742e8p-5f},        {12, 169, 0x1.ca94p+1f, -0x1.e8cb74p-5f},
                                  {195, 208, 0x1.6da02p-1f, -0x1.b608ap-2f},      {83, 17, 0x1.a6126p-127f, 0x1.b5c75cp-127f},
                                  {197, 91, 0x1.64b3p-130f, 0x1.e3592p-128f},     {231, 14, 0x1.b19f88p-127f, 0x1.323d7p-125f},
                                  {100, 60, std::bit_cast<float>(0x7FC00001u), std::bit_cast<float>(0x7FC00002u)}};

// Which of the rows' three tests of a quick sum g take it as unsure: 1 within 2^12 units of a
// half-way point (bits 0..28 of g, as the rows read them), 2 a float of magnitude FLT_MIN or less,
// infinite or NaN, 4 colours of opposite signs.
int hs_unsure_by(double g, float C, float P) {
  uint64_t bits;
  std::memcpy(&bits, &g, 8);
  const int64_t off = static_cast<int64_t>(bits & ((uint64_t{1} << 29) - 1)) - (int64_t{1} << 28);
  const float f = static_cast<float>(g);
  const bool outside = !(std::fabs(f) > std::numeric_limits<float>::min()) || std::isinf(f);
  return (off >= -(1 << 12) && off < (1 << 12) ? 1 : 0) | (outside ? 2 : 0) | (std::signbit(C) != std::signbit(P) ? 4 : 0);
}

// Each channel that rounds away, caught by one of the three tests alone, in a step of its own: the
// only unsure pixel of the step, in every place of it and every channel, its other channels 1 over 1,
// among pixels laid by the same weights (every lane weighted) or among pixels the rule leaves alone
// and such weighted ones. A step with one unsure lane beside others is computed again all the same,
// so each test must notice its channels with no other test's help.
TEST_P(HdrSteps, EachTestOfTheSumAloneTakesTheRule) {
  int by_test[8] = {};
  for (const auto& table : {std::span<const hs_away>(hs_aways), std::span<const hs_away>(hs_fused_aways)})
    for (const hs_away& w : table) {
      const double g = hs_quick(w.C, w.P, w.u, w.ct, true), rule = hs_rule(w.C, w.P, w.u, w.ct);
      const int by = hs_unsure_by(g, w.C, w.P);
      ASSERT_TRUE(by == 1 || by == 2 || by == 4) << w.u << " " << w.ct << ": " << by;
      ++by_test[by];
      if (!std::isnan(rule)) {
        ASSERT_NE(static_cast<float>(rule), static_cast<float>(g)) << w.u << " " << w.ct;
      }
      constexpr size_t n = 16;
      std::string first;
      for (int among_left = 0; among_left < 2 && first.empty(); ++among_left)
        for (size_t k = 0; k < n && first.empty(); ++k)
          for (int ch = 0; ch < 3 && first.empty(); ++ch) {
            tbytes composite(n * 16), layer(n * 16);
            for (size_t j = 0; j < n; ++j) {
              for (int c = 0; c < 3; ++c) {
                hs_put(composite, j, c, 1.0f);
                hs_put(layer, j, c, 1.0f);
              }
              composite[16 * j + 12] = static_cast<uint8_t>(w.ct);
              layer[16 * j + 12] = static_cast<uint8_t>(among_left && j % 2 == 0 && j != k ? 255 : w.u);
            }
            hs_put(composite, k, ch, w.C);
            hs_put(layer, k, ch, w.P);
            const tbytes mask(n, 255);
            tbytes want = composite, got = composite;
            plain->compose_hdr(want.data(), layer.data(), mask.data(), n, 0, false);
            vector->compose_hdr(got.data(), layer.data(), mask.data(), n, 0, false);
            same_hdr_nans(want.data(), got.data(), n);
            first = first_difference(want, got, 16);
            if (!first.empty()) first += ", channel " + std::to_string(ch) + (among_left ? " among pixels left alone" : "");
          }
      EXPECT_EQ(first, "") << "u " << w.u << ", ct " << w.ct << ", C " << w.C << ", P " << w.P << ", unsure by " << by;
    }
  for (int by : {1, 2, 4}) EXPECT_GE(by_test[by], 3) << by;
}

// Rows of every length at every offset, their pixels mostly partly transparent over partly
// transparent ones (the weighted rule in the last, padded step too), some of every case.
TEST_P(HdrSteps, WeightedRowsOfEveryLengthAtEveryAlignment) {
  std::mt19937 rng(6116);
  for (const hs_setting& s : hs_settings)
    for (int32_t n : row_lengths())
      for (size_t at = 0; at < 32; ++at) {
        tbytes composite = hs_pixels(static_cast<size_t>(n), rng, 16, false);
        tbytes layer = hs_pixels(static_cast<size_t>(n), rng, 16, false);
        for (int32_t k = 0; k < n; ++k)
          if (rng() % 8 == 0) (rng() % 2 ? composite : layer)[16 * static_cast<size_t>(k) + 12] = hs_case_t(rng);
        const tbytes mask = random_bytes(static_cast<size_t>(n), rng);
        ASSERT_EQ(hs_compare(plain->compose_hdr, vector->compose_hdr, composite, layer, mask, n, s, at), "")
            << s.name << ", " << n << " pixels at offset " << at;
      }
}

}  // namespace
