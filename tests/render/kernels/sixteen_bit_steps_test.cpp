// The 16-bit compose rows of every vector path against the plain rows where the wide rows have edges
// of their own: words whose faded value lies nearest a half for every laid transparency (the
// integer form of the faded rule must round there as the double does), weighted words within a
// sliver of a half (laid by the plain row inside a vector step) and just outside it, steps of 16
// pixels in which the pixels switch between the rules at every lane, runs of opaque pixels that end
// anywhere, and the signed extremes of Lab a and b under every case.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "gui/surface/lookup_tables.h"
#include "vector_paths.h"

namespace {

class SixteenBitSteps : public VectorPath {
 protected:
  // Both rows over copies of one composite (placed at byte at); empty when they leave the same bytes.
  std::string compare(bool lab, const tbytes& composite, const tbytes& layer, const tbytes& mask, int32_t layer_t,
                      bool use_mask, size_t at = 0) const {
    const int32_t count = static_cast<int32_t>(layer.size() / 8);
    const tcomposecore want_row = lab ? plain->compose_lab16 : plain->compose_rgb16;
    const tcomposecore got_row = lab ? vector->compose_lab16 : vector->compose_rgb16;
    tplaced want(composite, at), got(composite, at), l(layer, (at * 5) % 32), m(mask, (at * 3) % 32);
    want_row(want.data(), l.data(), m.data(), count, layer_t, use_mask);
    got_row(got.data(), l.data(), m.data(), count, layer_t, use_mask);
    return first_difference(want.block, got.block, 8);
  }
};
GAVRO_VECTOR_PATHS(SixteenBitSteps);

// The range of word ch: Lab a and b are signed.
int32_t sbs_low(bool lab, int ch) { return lab && ch > 0 ? -32768 : 0; }
int32_t sbs_high(bool lab, int ch) { return lab && ch > 0 ? 32767 : 65535; }

struct sbs_pixel {
  int32_t w[3];
  int32_t t;
};

void sbs_put(tbytes& row, size_t k, const sbs_pixel& px, uint8_t spare) {
  uint8_t* p = &row[8 * k];
  for (int ch = 0; ch < 3; ++ch) {
    const uint16_t bits = static_cast<uint16_t>(px.w[ch]);
    std::memcpy(p + 2 * ch, &bits, 2);
  }
  p[6] = static_cast<uint8_t>(px.t);
  p[7] = spare;
}

sbs_pixel sbs_random(bool lab, int32_t t, std::mt19937& rng) {
  sbs_pixel px{{0, 0, 0}, t};
  for (int ch = 0; ch < 3; ++ch)
    px.w[ch] = sbs_low(lab, ch) +
               static_cast<int32_t>(rng() % static_cast<uint32_t>(sbs_high(lab, ch) - sbs_low(lab, ch) + 1));
  return px;
}

// 1 - u / 255 as the plain rows take it.
double sbs_complement(int32_t u) { return 1.0 - static_cast<double>(unit_fraction_table[u]); }

// For every u from 1 to 254, the word differences d (up to 65535 either way) whose faded value
// C + d (1 - u / 255) lies nearest a half from below and from above: laid by the layer's own
// transparency, by the mask (255) and by the layer's transparency, over both ends of every channel's
// range.
TEST_P(SixteenBitSteps, FadedWordsNearestAHalf) {
  std::mt19937 rng(5252);
  std::vector<int32_t> nearest[255];  // the two differences of each u
  for (int32_t u = 1; u < 255; ++u) {
    const double f = sbs_complement(u);
    int32_t below = 0, above = 0;
    double below_gap = 1, above_gap = 1;
    for (int32_t d = -65535; d <= 65535; ++d) {
      const double v = d * f;  // exact: f has at most 31 significant bits
      const double gap = v - std::floor(v) - 0.5;
      // No value is a half: the wide rows round halves up, the plain rows to even.
      ASSERT_NE(gap, 0.0) << "u " << u << ", difference " << d;
      if (gap < 0 && -gap < below_gap) below_gap = -gap, below = d;
      if (gap > 0 && gap < above_gap) above_gap = gap, above = d;
    }
    nearest[u] = {below, above};
  }
  for (bool lab : {false, true}) {
    // Pixel per (u, difference, channel, end of the range); the composite opaque.
    tbytes composite, layer;
    std::vector<int32_t> us;
    for (int32_t u = 1; u < 255; ++u)
      for (int32_t d : nearest[u])
        for (int ch = 0; ch < 3; ++ch)
          for (int end = 0; end < 2; ++end) {
            sbs_pixel c = sbs_random(lab, 0, rng), p = sbs_random(lab, u, rng);
            const int32_t lo = sbs_low(lab, ch), hi = sbs_high(lab, ch);
            c.w[ch] = end == 0 ? lo + (d < 0 ? -d : 0) : hi - (d > 0 ? d : 0);
            p.w[ch] = c.w[ch] + d;
            composite.resize(composite.size() + 8), layer.resize(layer.size() + 8);
            sbs_put(composite, composite.size() / 8 - 1, c, static_cast<uint8_t>(rng()));
            sbs_put(layer, layer.size() / 8 - 1, p, static_cast<uint8_t>(rng()));
            us.push_back(u);
          }
    const tbytes shown(layer.size() / 8, 255);
    ASSERT_EQ(compare(lab, composite, layer, shown, 0, false), "") << (lab ? "lab" : "rgb") << ", own transparency";
    ASSERT_EQ(compare(lab, composite, layer, shown, 0, true, 7), "") << (lab ? "lab" : "rgb") << ", through the mask";
    // The layer's transparency u over opaque layer pixels lays each with u itself.
    for (size_t k = 0; k < us.size(); k += 12) {
      tbytes c(composite.begin() + 8 * k, composite.begin() + 8 * (k + 12));
      tbytes l(layer.begin() + 8 * k, layer.begin() + 8 * (k + 12));
      for (size_t j = 0; j < 12; ++j) l[8 * j + 6] = 0;
      ASSERT_EQ(compare(lab, c, l, shown, us[k], false), "")
          << (lab ? "lab" : "rgb") << ", layer transparency " << us[k];
    }
  }
}

// Pixels by the rule they take, as a layer pixel over a composite pixel (layer transparency 0, no
// mask: u is the layer pixel's own t).
enum sbs_kind {
  sbs_opaque,
  sbs_hidden,
  sbs_faded,
  sbs_over_clear,
  sbs_weighted,
  sbs_near_half,
  sbs_opaque_over_clear,
  sbs_kinds
};

// Weighted pixels whose word in one channel lies within 2^-16 of a half by the rule as the plain
// row computes it (so near that a wide row lays them by the plain row), or between 2^-14 and 2^-12
// from one (just outside that band), for RGB or Lab.
struct sbs_pair {
  sbs_pixel composite, layer;
};
std::vector<sbs_pair> sbs_near_halves(bool lab, std::mt19937& rng) {
  std::vector<sbs_pair> found;
  int inside = 0, outside = 0;
  while (inside < 48 || outside < 48) {
    const int32_t u = 1 + static_cast<int32_t>(rng() % 254), ct = 1 + static_cast<int32_t>(rng() % 254);
    const int ch = static_cast<int>(rng() % 3);
    sbs_pair pair{sbs_random(lab, ct, rng), sbs_random(lab, u, rng)};
    const double a = sbs_complement(u), b = sbs_complement(ct), e = a + b - a * b;
    const double C = pair.composite.w[ch], P = pair.layer.w[ch];
    const double v = C * (1 - a) * b / e + P * a / e;
    const double gap = std::fabs(v - std::floor(v) - 0.5);
    if (gap < 0x1p-16 && inside < 48) ++inside, found.push_back(pair);
    if (gap >= 0x1p-14 && gap < 0x1p-12 && outside < 48) ++outside, found.push_back(pair);
  }
  return found;
}

sbs_pair sbs_make(sbs_kind kind, bool lab, const std::vector<sbs_pair>& near, std::mt19937& rng) {
  const auto between = [&] { return 1 + static_cast<int32_t>(rng() % 254); };
  switch (kind) {
    case sbs_opaque: return {sbs_random(lab, static_cast<int32_t>(rng() % 256), rng), sbs_random(lab, 0, rng)};
    case sbs_hidden: return {sbs_random(lab, static_cast<int32_t>(rng() % 256), rng), sbs_random(lab, 255, rng)};
    case sbs_faded: return {sbs_random(lab, 0, rng), sbs_random(lab, between(), rng)};
    case sbs_over_clear: return {sbs_random(lab, 255, rng), sbs_random(lab, between(), rng)};
    case sbs_weighted: return {sbs_random(lab, between(), rng), sbs_random(lab, between(), rng)};
    case sbs_near_half: return near[rng() % near.size()];
    default: return {sbs_random(lab, 255, rng), sbs_random(lab, 0, rng)};
  }
}

// Rows of 48 pixels, the first 16 + q of one kind and the rest of another, for every lane q of the
// second step and every pair of kinds; every mode of laying.
TEST_P(SixteenBitSteps, StepsSwitchingRulesAtEveryLane) {
  std::mt19937 rng(1648);
  struct {
    int32_t layer_t;
    bool mask;
  } const modes[] = {{0, false}, {0, true}, {90, false}, {200, true}};
  for (bool lab : {false, true}) {
    const std::vector<sbs_pair> near = sbs_near_halves(lab, rng);
    for (int first = 0; first < sbs_kinds; ++first)
      for (int second = 0; second < sbs_kinds; ++second)
        for (int q = 0; q < 16; ++q) {
          tbytes composite(48 * 8), layer(48 * 8), mask(48);
          for (size_t k = 0; k < 48; ++k) {
            const sbs_pair px = sbs_make(static_cast<sbs_kind>(k < size_t(16 + q) ? first : second), lab, near, rng);
            sbs_put(composite, k, px.composite, static_cast<uint8_t>(rng()));
            sbs_put(layer, k, px.layer, static_cast<uint8_t>(rng()));
            mask[k] = rng() % 4 == 0 ? 255 : static_cast<uint8_t>(rng());
          }
          for (const auto& m : modes)
            ASSERT_EQ(compare(lab, composite, layer, mask, m.layer_t, m.mask, static_cast<size_t>(q)), "")
                << (lab ? "lab" : "rgb") << ", kinds " << first << " then " << second << " from pixel " << 16 + q
                << ", layer t " << m.layer_t << (m.mask ? ", mask" : "");
        }
    // Every lane of a step of kinds drawn at random, near halves often.
    for (int round = 0; round < 400; ++round) {
      const int32_t n = 1 + static_cast<int32_t>(rng() % 70);
      tbytes composite(static_cast<size_t>(n) * 8), layer(composite.size()), mask(static_cast<size_t>(n));
      for (size_t k = 0; k < static_cast<size_t>(n); ++k) {
        const sbs_pair px =
            sbs_make(rng() % 3 == 0 ? sbs_near_half : static_cast<sbs_kind>(rng() % sbs_kinds), lab, near, rng);
        sbs_put(composite, k, px.composite, static_cast<uint8_t>(rng()));
        sbs_put(layer, k, px.layer, static_cast<uint8_t>(rng()));
        mask[k] = static_cast<uint8_t>(rng());
      }
      ASSERT_EQ(compare(lab, composite, layer, mask, 0, false, static_cast<size_t>(round % 32)), "")
          << (lab ? "lab" : "rgb") << ", random kinds, " << n << " pixels, round " << round;
    }
  }
}

// Opaque layer pixels except a few (faded or weighted) from pixel k on, for every k of a row of 100:
// runs that end, and begin again, at every pixel.
TEST_P(SixteenBitSteps, OpaqueRunsEndingAtEveryPixel) {
  std::mt19937 rng(3232);
  for (bool lab : {false, true})
    for (int32_t others = 1; others <= 3; others += 2)
      for (int32_t k = 0; k < 100; ++k) {
        tbytes composite(100 * 8), layer(100 * 8);
        const std::vector<sbs_pair> none;
        for (size_t j = 0; j < 100; ++j) {
          const bool other = static_cast<int32_t>(j) >= k && static_cast<int32_t>(j) < k + others;
          const sbs_pair px = sbs_make(other ? (j % 2 ? sbs_faded : sbs_weighted) : sbs_opaque, lab, none, rng);
          sbs_put(composite, j, px.composite, static_cast<uint8_t>(rng()));
          sbs_put(layer, j, px.layer, static_cast<uint8_t>(rng()));
        }
        ASSERT_EQ(compare(lab, composite, layer, tbytes(100, 255), 0, false, static_cast<size_t>(k % 32)), "")
            << (lab ? "lab" : "rgb") << ", " << others << " other pixels at " << k;
      }
}

// Lab a and b at their signed extremes and around zero, each pair of composite and layer words under
// every pair of transparencies that selects a case of the rule, in every mode.
TEST_P(SixteenBitSteps, LabSignedExtremesUnderEveryCase) {
  const int32_t words[] = {-32768, -32767, -16385, -2, -1, 0, 1, 16384, 32766, 32767};
  const int32_t ts[] = {0, 1, 2, 127, 128, 253, 254, 255};
  tbytes composite, layer;
  size_t k = 0;
  for (int32_t cw : words)
    for (int32_t pw : words)
      for (int32_t ct : ts)
        for (int32_t t : ts) {
          composite.resize(composite.size() + 8), layer.resize(layer.size() + 8);
          sbs_put(composite, k, {{static_cast<int32_t>(k * 7919 % 65536), cw, pw}, ct}, static_cast<uint8_t>(k));
          sbs_put(layer, k, {{static_cast<int32_t>(k * 104729 % 65536), pw, cw}, t}, static_cast<uint8_t>(k * 3));
          ++k;
        }
  tbytes mask(k);
  for (size_t j = 0; j < k; ++j) mask[j] = static_cast<uint8_t>(j * 37);
  for (int32_t layer_t : {0, 1, 127, 254})
    for (bool use_mask : {false, true})
      ASSERT_EQ(compare(true, composite, layer, mask, layer_t, use_mask, 5), "")
          << "layer t " << layer_t << (use_mask ? ", mask" : "");
}

}  // namespace
