// The vector display rows of each instruction-set path against the plain rows: the 8-bit RGB fast
// path over every (transparency, value) pair at every checker start, byte order and hidden channel;
// the HDR tone map over special, random and every float near each threshold of several tone maps;
// the 16-bit RGB row and the HDR histogram; the 16-bit RGB row over leading opaque pixels with its
// first transparent pixel anywhere; and random rows of every length from 1 to 67 and of 4000 pixels
// at every byte offset. With
// GAVRO_FULL_CHECKS set, the default tone map is also checked over every positive float (by hand; a
// minute or so).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "vector_paths.h"

namespace {

class VectorDisplay : public VectorPath {};
GAVRO_VECTOR_PATHS(VectorDisplay);

// ---- The fast path ----

std::string compare_fast(tfastdisplayrow want_row, tfastdisplayrow got_row, const tbytes& checker, int32_t first,
                         const tbytes& source, int32_t order, int32_t hidden, size_t at = 0) {
  const int32_t n = static_cast<int32_t>(source.size() / 4);
  std::mt19937 rng(static_cast<uint32_t>(n + first));
  const tbytes before = random_bytes(source.size(), rng);
  tplaced want(before, at), got(before, at), s(source, (at * 3) % 32);
  const bool want_t = want_row(checker.data(), first, n, s.data(), want.data(), order, hidden);
  const bool got_t = got_row(checker.data(), first, n, s.data(), got.data(), order, hidden);
  if (want_t != got_t) return "transparency noted differently";
  return first_difference(want.block, got.block, 4);
}

TEST_P(VectorDisplay, FastRowEveryTransparencyAndValueAtEveryCheckerStart) {
  constexpr int32_t n = 65536;
  std::mt19937 rng(99);
  const tbytes checker = random_bytes(64, rng);
  tbytes source(n * 4);
  for (int k = 0; k < n; ++k) {
    const int v = k & 255;
    source[4 * k] = static_cast<uint8_t>(v), source[4 * k + 1] = static_cast<uint8_t>(3 * v + 1),
    source[4 * k + 2] = static_cast<uint8_t>(255 - v), source[4 * k + 3] = static_cast<uint8_t>(k >> 8);
  }
  for (int32_t order : {display_order_normal, display_order_shifted, display_order_red_low})
    for (int32_t hidden : {0, 2, 5, 7})
      for (int32_t first = 0; first < 16; ++first)
        ASSERT_EQ(compare_fast(plain->display_fast, vector->display_fast, checker, first, source, order, hidden), "")
            << "order " << order << ", hidden " << hidden << ", first " << first;
}

// ---- HDR ----

const thdrtone tones[] = {
    {255.0f, 1.0f},   {127.5f, 1.0f},  {0.0f, 1.0f},       {255.0f, 2.2f},  {510.0f, 2.2f},   {51.0f, 2.2f},
    {255.0f, 0.45f},  {76.5f, 1.8f},   {765.0f, 3.0f},     {255.0f, 0.5f},  {255.0f, 64.0f},  {255.0f, 1.0f / 64},
    {255.0f, -1.0f},  {255.0f, 0.0f},  {255.0f, 1000.0f}, {255.0f, 0.001f}, {2.55f, 0.7f},  {std::numeric_limits<float>::infinity(), 2.2f},
    {std::numeric_limits<float>::quiet_NaN(), 1.0f},       {0.0f, 2.2f},
};

std::string tone_name(const thdrtone& t) { return "scale " + std::to_string(t.scale) + ", gamma " + std::to_string(t.gamma); }

tdisplayrow hdr_row(const thdrtone& tone) { return {nullptr, 16, tone, nullptr, nullptr, display_order_normal}; }

std::string compare_hdr(tdisplayconvert want_row, tdisplayconvert got_row, const thdrtone& tone, const tbytes& source,
                        size_t at = 0) {
  const int32_t n = static_cast<int32_t>(source.size() / 16);
  std::mt19937 rng(static_cast<uint32_t>(n));
  const tbytes before = random_bytes(static_cast<size_t>(n) * 4, rng);
  tplaced want(before, at), got(before, at), s(source, (at * 5) % 32);
  want_row(hdr_row(tone), s.data(), want.data(), n);
  got_row(hdr_row(tone), s.data(), got.data(), n);
  return first_difference(want.block, got.block, 4);
}

// Pixels of three channels from the floats given (a spare transparency word after each).
tbytes hdr_pixels(const std::vector<float>& channels, std::mt19937& rng) {
  const size_t n = (channels.size() + 2) / 3;
  tbytes p = random_bytes(n * 16, rng);
  for (size_t i = 0; i < channels.size(); ++i) std::memcpy(&p[i / 3 * 16 + i % 3 * 4], &channels[i], 4);
  return p;
}

float from_bits(int32_t bits) {
  float f;
  std::memcpy(&f, &bits, 4);
  return f;
}

// Ordinary values, the specials, any bit pattern at all.
std::vector<float> random_channels(size_t count, std::mt19937& rng) {
  const float specials[] = {0.0f, -0.0f, 1.0f, 0.5f, 2.0f, -0.25f, 1e-40f, 1e-45f, 1.17549435e-38f, 1e30f, -1e30f,
                            std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                            std::numeric_limits<float>::quiet_NaN(), -std::numeric_limits<float>::quiet_NaN()};
  std::vector<float> v(count);
  for (float& f : v) {
    const uint32_t pick = rng() % 8;
    if (pick == 0) f = specials[rng() % std::size(specials)];
    else if (pick == 1) f = from_bits(static_cast<int32_t>(rng()));
    else if (pick == 2) f = std::uniform_real_distribution<float>(0.0f, 1e-3f)(rng);
    else f = std::uniform_real_distribution<float>(-0.1f, 1.6f)(rng);
  }
  return v;
}

TEST_P(VectorDisplay, HdrSpecialAndRandomChannels) {
  std::mt19937 rng(2200);
  for (const thdrtone& tone : tones) {
    const tbytes source = hdr_pixels(random_channels(3 * 20000, rng), rng);
    ASSERT_EQ(compare_hdr(plain->display_hdr, vector->display_hdr, tone, source), "") << tone_name(tone);
  }
}

// Every float within 48 steps of each threshold of the tone maps with a gamma: where the estimate
// could land on the wrong side.
TEST_P(VectorDisplay, HdrEveryChannelNearEachThreshold) {
  std::mt19937 rng(1800);
  for (const thdrtone& tone : tones) {
    const thdrthresholds* t = hdr_thresholds_for(tone);
    if (!t) continue;
    std::vector<float> near;
    for (int b = 1; b < 256; ++b)
      if (t->bits[b] != INT32_MAX)
        for (int32_t d = -48; d <= 48; ++d)
          if (t->bits[b] + d > 0) near.push_back(from_bits(t->bits[b] + d));
    ASSERT_EQ(near.empty(), tone.scale == 0.0f) << tone_name(tone);  // no exposure: every channel black
    const tbytes source = hdr_pixels(near, rng);
    ASSERT_EQ(compare_hdr(plain->display_hdr, vector->display_hdr, tone, source), "") << tone_name(tone);
  }
}

// The thresholds are where the plain channel steps up: each one gives its byte, the float before it
// less; each bucket starts with the byte its first float gives, and steps up where its entry says.
TEST_P(VectorDisplay, HdrThresholdsAreTheStepsOfThePlainChannel) {
  for (const thdrtone& tone : tones) {
    const thdrthresholds* t = hdr_thresholds_for(tone);
    const float exponent = 1.0f / tone.gamma;
    // None where the map does not rise; the gammas of everyday use always have them (a gamma far
    // from 1 may make the smallest float jump many bytes, and be left to the plain row).
    if (tone.gamma == 1.0f || !(exponent > 0.0f && std::isfinite(exponent))) {
      EXPECT_EQ(t, nullptr) << tone_name(tone);
    } else if (tone.gamma >= 0.25f && tone.gamma <= 4.0f && std::isfinite(tone.scale)) {
      EXPECT_NE(t, nullptr) << tone_name(tone);
    }
    if (!t) continue;
    for (int b = 1; b < 256; ++b) {
      if (t->bits[b] == INT32_MAX) continue;
      ASSERT_GE(hdr_tone_channel(from_bits(t->bits[b]), tone), b) << tone_name(tone) << ", byte " << b;
      ASSERT_LT(hdr_tone_channel(from_bits(t->bits[b] - 1), tone), b) << tone_name(tone) << ", byte " << b;
    }
    for (size_t k = 0; k < t->entries.size(); ++k) {
      const int64_t start = t->first + (static_cast<int64_t>(k) << t->shift);
      const uint32_t e = t->entries[k], byte = e & 255, step = (e >> 8) & 7, place = e >> 11;
      ASSERT_EQ(hdr_tone_channel(from_bits(static_cast<int32_t>(start)), tone), byte) << tone_name(tone) << ", bucket " << k;
      if (step == 0) continue;
      ASSERT_GT(place, 0u) << tone_name(tone) << ", bucket " << k;
      ASSERT_EQ(hdr_tone_channel(from_bits(static_cast<int32_t>(start + place - 1)), tone), byte)
          << tone_name(tone) << ", bucket " << k;
      ASSERT_EQ(hdr_tone_channel(from_bits(static_cast<int32_t>(start + place)), tone), byte + step)
          << tone_name(tone) << ", bucket " << k;
    }
  }
}

TEST_P(VectorDisplay, RandomRowsOfEveryLengthAtEveryAlignment) {
  std::mt19937 rng(6767);
  for (int32_t n : row_lengths())
    for (size_t at = 0; at < 32; ++at) {
      const thdrtone& tone = tones[rng() % std::size(tones)];
      const tbytes hdr = hdr_pixels(random_channels(3 * static_cast<size_t>(n), rng), rng);
      ASSERT_EQ(compare_hdr(plain->display_hdr, vector->display_hdr, tone, hdr, at), "")
          << tone_name(tone) << ", " << n << " pixels at offset " << at;
      tbytes rgb = random_bytes(static_cast<size_t>(n) * 4, rng);
      if (rng() % 2)
        for (int32_t k = 0; k < n; ++k) rgb[4 * static_cast<size_t>(k) + 3] = rng() % 4 ? 0 : rgb[4 * static_cast<size_t>(k) + 3];
      const tbytes checker = random_bytes(64, rng);
      const int32_t order = static_cast<int32_t>(rng() % 3), first = static_cast<int32_t>(rng() % 16);
      ASSERT_EQ(compare_fast(plain->display_fast, vector->display_fast, checker, first, rgb, order,
                             static_cast<int32_t>(rng() % 8), at), "")
          << n << " pixels at offset " << at;
    }
}

// ---- 16-bit RGB and the HDR histogram ----

// The 16-bit row over random pixels (every word value turns up as a high byte) and the HDR
// histogram over special and random channels, at every length and byte offset; the histogram adds
// to counts already there.
TEST_P(VectorDisplay, SixteenBitRowsAndHdrHistogramsOfEveryLengthAtEveryAlignment) {
  std::mt19937 rng(1616);
  for (int32_t n : row_lengths())
    for (size_t at = 0; at < 32; at += n > 100 ? 7 : 1) {
      const tbytes rgb16 = random_bytes(static_cast<size_t>(n) * 8, rng);
      const tbytes before = random_bytes(static_cast<size_t>(n) * 4, rng);
      tplaced want(before, at), got(before, at), s(rgb16, (at * 3) % 32);
      const tdisplayrow row{nullptr, 8, {255.0f, 1.0f}, nullptr, nullptr, display_order_normal};
      plain->display_rgb16(row, s.data(), want.data(), n);
      vector->display_rgb16(row, s.data(), got.data(), n);
      ASSERT_EQ(first_difference(want.block, got.block, 4), "") << n << " pixels at offset " << at;

      const tbytes hdr = hdr_pixels(random_channels(3 * static_cast<size_t>(n), rng), rng);
      tplaced h(hdr, at);
      std::vector<int32_t> want_counts(3 * 257, 5), got_counts(3 * 257, 5);
      plain->count_hdr(h.data(), n, want_counts.data());
      vector->count_hdr(h.data(), n, got_counts.data());
      ASSERT_EQ(want_counts, got_counts) << n << " pixels at offset " << at;
    }
}

// The row over leading opaque pixels: random colour words, t bytes 0 up to a first transparent pixel
// (none, the first, the last, the first of a vector step or inside one, or any) and random after it;
// both rows convert the same pixels as the 16-bit row does and leave the rest of the display alone.
TEST_P(VectorDisplay, SixteenBitOpaqueRunStopsAtTheFirstTransparentPixel) {
  std::mt19937 rng(1617);
  for (int32_t n : row_lengths())
    for (size_t at = 0; at < 32; at += n > 100 ? 7 : 3) {
      const int32_t firsts[] = {n, 0, n - 1, n / 2, 16 * (n / 32), 4 * (n / 8) + 3, static_cast<int32_t>(rng() % n)};
      for (int32_t first : firsts) {
        first = std::min(first, n);
        tbytes rgb16 = random_bytes(static_cast<size_t>(n) * 8, rng);
        for (int32_t k = 0; k < n; ++k)
          rgb16[size_t(k) * 8 + 6] = k < first ? 0 : k == first ? uint8_t(1 + rng() % 255) : uint8_t(rng() % 2 ? rng() : 0);
        const tbytes before = random_bytes(static_cast<size_t>(n) * 4, rng);
        tplaced want(before, at), got(before, at), whole(before, at), s(rgb16, (at * 5) % 32);
        const int32_t want_k = plain->display_rgb16_opaque(s.data(), want.data(), n);
        const int32_t got_k = vector->display_rgb16_opaque(s.data(), got.data(), n);
        ASSERT_EQ(want_k, first) << n << " pixels at offset " << at;
        ASSERT_EQ(got_k, first) << n << " pixels at offset " << at;
        ASSERT_EQ(first_difference(want.block, got.block, 4), "") << n << " pixels at offset " << at << ", first " << first;
        // The converted pixels are the 16-bit row's, the others as they were.
        const tdisplayrow row{nullptr, 8, {255.0f, 1.0f}, nullptr, nullptr, display_order_normal};
        plain->display_rgb16(row, s.data(), whole.data(), first);
        ASSERT_EQ(first_difference(whole.block, want.block, 4), "") << n << " pixels at offset " << at << ", first " << first;
      }
    }
}

TEST_P(VectorDisplay, HdrHistogramOfSpecialAndRandomChannels) {
  std::mt19937 rng(2201);
  const tbytes source = hdr_pixels(random_channels(3 * 100000, rng), rng);
  std::vector<int32_t> want(3 * 257, 0), got(3 * 257, 0);
  plain->count_hdr(source.data(), 100000, want.data());
  vector->count_hdr(source.data(), 100000, got.data());
  EXPECT_EQ(want, got);
  EXPECT_EQ(std::accumulate(got.begin(), got.end(), int64_t{0}), 300000);
  EXPECT_GT(got[255], 0) << "values past 1 and +infinity count as 255";
  EXPECT_GT(got[0], 0);
}

// The histogram tells whether some pixel's transparency byte is above 0: opaque rows, and rows with
// one such pixel at the edges of a vector step, of a batch of bytes and in the last partial step;
// bytes 13..15 of a pixel are not its transparency byte.
TEST_P(VectorDisplay, HdrHistogramNotesTransparency) {
  const struct {
    int32_t length, at;  // at: the pixel with a transparency byte, -1 none
    uint8_t byte;        // what goes in byte 12 (or 13..15 with a transparency byte of 0 below)
    int32_t offset;      // 12: the transparency byte; 13..15: one of the spare bytes after it
  } cases[] = {
      {1, -1, 0, 12},     {1, 0, 1, 12},        {15, 14, 255, 12},  {16, -1, 0, 12},   {16, 15, 7, 12},
      {17, 16, 128, 12},  {31, 0, 1, 12},       {255, 254, 1, 12},  {256, 255, 9, 12}, {257, 256, 1, 12},
      {257, -1, 0, 12},   {300, 270, 200, 12},  {4000, -1, 0, 12},  {4000, 3999, 1, 12}, {4000, 2048, 64, 12},
      {4000, 1000, 255, 13}, {64, 33, 255, 14}, {64, 40, 255, 15},  {7, 6, 1, 15},
  };
  std::mt19937 rng(1212);
  for (const auto& c : cases) {
    const size_t n = static_cast<size_t>(c.length);
    tbytes row = hdr_pixels(random_channels(3 * n, rng), rng);
    for (size_t k = 0; k < n; ++k) std::memset(&row[16 * k + 12], 0, 4);
    if (c.at >= 0) row[16 * static_cast<size_t>(c.at) + static_cast<size_t>(c.offset)] = c.byte;
    const bool expected = c.at >= 0 && c.offset == 12;
    for (size_t at : {size_t{0}, size_t{4}, size_t{13}}) {
      tplaced h(row, at);
      std::vector<int32_t> want(3 * 257, 0), got(3 * 257, 0);
      EXPECT_EQ(plain->count_hdr(h.data(), c.length, want.data()), expected) << c.length << " pixels, " << c.at;
      EXPECT_EQ(vector->count_hdr(h.data(), c.length, got.data()), expected) << c.length << " pixels, " << c.at;
      EXPECT_EQ(want, got) << c.length << " pixels, " << c.at;
    }
  }
}

// Gammas on both sides of the widest span of exponents whose bytes a path estimates without its
// tables (about 3.5 at these scales), and of the smallest gammas whose series the paths' estimates
// still serve (between 1/6 and 1/7 with the eight-entry tables of AVX2, between 1/13 and 1/14 with
// the 32-entry ones of AVX-512; the margins there send many channels to the thresholds' buckets),
// over random channels and every float near each threshold.
TEST_P(VectorDisplay, HdrToneMapsAroundTheEstimatesLimits) {
  std::mt19937 rng(3535);
  for (float gamma : {3.3f, 3.45f, 3.5f, 3.55f, 3.6f, 3.8f, 1.0f / 6, 1.0f / 7, 1.0f / 8, 1.0f / 12, 1.0f / 13, 1.0f / 14})
    for (float scale : {255.0f, 2550.0f, 63.75f}) {
      const thdrtone tone{scale, gamma};
      std::vector<float> channels = random_channels(3 * 4000, rng);
      if (const thdrthresholds* t = hdr_thresholds_for(tone))
        for (int b = 1; b < 256; ++b)
          if (t->bits[b] != INT32_MAX)
            for (int32_t d = -8; d <= 8; ++d)
              if (t->bits[b] + d > 0) channels.push_back(from_bits(t->bits[b] + d));
      ASSERT_EQ(compare_hdr(plain->display_hdr, vector->display_hdr, tone, hdr_pixels(channels, rng)), "") << tone_name(tone);
    }
}

// By hand (GAVRO_FULL_CHECKS=1): every positive float, +infinity included, under the default tone
// map and under one at twice the exposure.
TEST_P(VectorDisplay, HdrEveryPositiveFloatByHand) {
  if (!std::getenv("GAVRO_FULL_CHECKS")) GTEST_SKIP() << "set GAVRO_FULL_CHECKS to run";
  std::mt19937 rng(1);
  for (const thdrtone& tone : {thdrtone{255.0f, 2.2f}, thdrtone{510.0f, 2.2f}}) {
    constexpr int32_t chunk = 3 << 20;
    std::vector<float> channels(chunk);
    for (int64_t start = 0; start <= 0x7F800000; start += chunk) {
      for (int32_t i = 0; i < chunk; ++i)
        channels[static_cast<size_t>(i)] = from_bits(static_cast<int32_t>(std::min<int64_t>(start + i, 0x7F800000)));
      ASSERT_EQ(compare_hdr(plain->display_hdr, vector->display_hdr, tone, hdr_pixels(channels, rng)), "")
          << tone_name(tone) << ", floats from bits " << start;
    }
  }
}

}  // namespace
