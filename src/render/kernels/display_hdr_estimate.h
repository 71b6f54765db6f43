// The estimate that lets the vector tone maps with a gamma (display_hdr_avx512.h, display_hdr_avx2.h)
// take neither a power nor a table in memory for nearly every channel: the channel c = 2^e m, with
// m = (1 + j / J)(1 + r) for the top bits j of the mantissa (J = 32 on AVX-512, 8 on AVX2, as many
// entries as its registers hold cheaply), gives c^x scale (x = 1 / gamma) as three factors: scale
// 2^(e x) and (1 + j / J)^x from small tables held in registers, and a short series in r. The
// estimate lies within a known margin of the plain row's value, so its rounding is the plain row's
// byte unless the estimate falls within that margin of a half; those rare lanes take their byte from
// the thresholds' buckets (hdr_thresholds_for). Channels below the first threshold give 0, those
// from the last one up to +infinity 255, NaN 0. Tone maps whose bytes span more than 32 exponents,
// or whose series would need more terms, go to the thresholds alone.
//
// Include only from an instruction-set file, after its instruction-set switch: all of it has
// internal linkage, and each column keeps its own estimate.
#pragma once
#include <cstdint>
#include <cstring>

#include "render/kernels/display_rows.h"

namespace {

// The estimate's tables and margin for one tone map, made the first time it is shown and kept for
// the last one (per thread, as the thresholds are). J = 2^Bits entries per mantissa table, Terms
// terms of the series.
template <int Bits, int Terms>
struct thdrestimate {
  static constexpr int entries = 1 << Bits;
  thdrtone tone;
  bool usable;                       // false: the thresholds alone serve
  int32_t first, top;                // bits of the first threshold and of the one of byte 255
  alignas(64) float powers[32];      // scale 2^(x (f - 127)) at f mod 32, for the exponent fields f of the bytes
  // For a row that holds every channel to lowest..highest (bits) rather than testing where it lies:
  // each gives its byte (0, 255) by the estimate, never within the margin of a half, and the power
  // as two factors for eight-entry tables, 2^(x (f mod 8)) and scale 2^(x (f - f mod 8 - 127)) at
  // (f / 8) mod 8, for the exponent fields of lowest to highest. held: all of that was found.
  bool held;
  int32_t lowest, highest;
  alignas(32) float unit_powers[8];
  alignas(32) float eighth_powers[8];
  alignas(64) float steps[entries];     // (1 + j / J)^x
  alignas(64) float inverses[entries];  // 1 / (1 + j / J)
  float terms[Terms];                   // the binomial series of (1 + r)^x from r^1 on
  float half;                           // an estimate this far or further from a half rounds as the plain row
};

// x (x - 1) .. (x - k + 1) / k!
inline double hdr_binomial(double x, int k) {
  double c = 1.0;
  for (int i = 0; i < k; ++i) c = c * (x - i) / (i + 1);
  return c;
}

// The channels that stand for all below the first threshold and all from the top one: a float
// whose value c^x scale lies about 4 margins inside 0 .. 0.5 and 254.5 .. 255.5, so that its
// estimate, within one margin of that value, lies further than the margin from a half.
template <int Bits, int Terms>
void hdr_hold_estimate(thdrestimate<Bits, Terms>& e, double x, double scale, double margin) {
  e.held = false;
  const auto value = [&](int32_t bits) {
    float c;
    std::memcpy(&c, &bits, 4);
    return __builtin_pow(static_cast<double>(c), x) * scale;
  };
  const auto channel = [&](double target) {
    const float c = static_cast<float>(__builtin_pow(target / scale, 1.0 / x));
    int32_t bits;
    std::memcpy(&bits, &c, 4);
    return bits;
  };
  if (!(margin < 0.1)) return;  // wider, the ends would crowd 0 and 255.5
  e.lowest = channel(0.5 - 4.0 * margin);
  e.highest = channel(254.5 + 4.0 * margin);
  if (e.lowest < 0x00800000 || e.lowest >= e.first || !(value(e.lowest) < 0.5 - 2.0 * margin)) return;
  if (e.highest < e.top || e.highest >= 0x7F800000 || !(value(e.highest) > 254.5 + 2.0 * margin) ||
      !(value(e.highest) < 255.5 - 2.0 * margin))
    return;
  const int32_t low = e.lowest >> 23;
  if ((e.highest >> 23) - low > 31) return;
  for (int i = 0; i < 8; ++i) e.unit_powers[i] = static_cast<float>(__builtin_exp2(x * i));
  for (int32_t f = low & ~7; f < low + 32; f += 8)
    e.eighth_powers[(f >> 3) & 7] = static_cast<float>(scale * __builtin_exp2(x * (f - 127)));
  e.held = true;
}

template <int Bits, int Terms>
void hdr_make_estimate(thdrestimate<Bits, Terms>& e, const thdrtone& tone, const thdrthresholds* t) {
  constexpr int entries = 1 << Bits;
  e.tone = tone;
  e.usable = e.held = false;
  // Thresholds of normal floats (the mantissa is read from the bits) up to one for byte 255.
  if (!t || t->entries.empty() || t->bits[1] < 0x00800000 || t->bits[255] == INT32_MAX || !(tone.scale < 3e38f)) return;
  e.first = t->bits[1];
  e.top = t->bits[255];
  const int32_t low = e.first >> 23;
  if (((e.top - 1) >> 23) - low > 31) return;
  const double x = static_cast<double>(1.0f / tone.gamma), scale = tone.scale;  // the plain row's exponent
  for (int32_t f = low; f < low + 32; ++f) e.powers[f & 31] = static_cast<float>(scale * __builtin_exp2(x * (f - 127)));
  for (int j = 0; j < entries; ++j) {
    e.steps[j] = static_cast<float>(__builtin_pow(1.0 + static_cast<double>(j) / entries, x));
    e.inverses[j] = static_cast<float>(1.0 / (1.0 + static_cast<double>(j) / entries));
  }
  for (int k = 0; k < Terms; ++k) e.terms[k] = static_cast<float>(hdr_binomial(x, k + 1));
  // The series' remainder for r < 1/J, and the roundings: each table entry (two for the power in two
  // factors), r, the steps of the series and the products, far fewer than 32 floats' half units of the
  // value; then the plain row's own, a power within one unit and a product within half of one. Values
  // above 256 round to 255 either way.
  double rest = 0.0;
  for (int k = Terms + 1; k < 60; ++k) rest += __builtin_fabs(hdr_binomial(x, k)) * __builtin_pow(1.0 / entries, k);
  const double margin = 256.0 * (rest + 32.0 * 0x1p-24 + 3.0 * 0x1p-24);
  if (!(margin < 0.25)) return;
  e.half = static_cast<float>(0.5 - margin);
  e.usable = true;
  hdr_hold_estimate(e, x, scale, margin);
}

// Null where the estimate cannot serve the tone map. t: the tone map's thresholds.
template <int Bits, int Terms>
const thdrestimate<Bits, Terms>* hdr_estimate_for(const thdrtone& tone, const thdrthresholds* t) {
  thread_local thdrestimate<Bits, Terms> kept{{-1.0f, 0.0f}, false, 0, 0, {}, false, 0, 0, {}, {}, {}, {}, {}, 0.0f};
  if (std::memcmp(&kept.tone, &tone, sizeof tone) != 0) hdr_make_estimate(kept, tone, t);
  return kept.usable ? &kept : nullptr;
}

}  // namespace
