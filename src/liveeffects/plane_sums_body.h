// The body of the exact plane sums (plane_sums.h), compiled once per instruction set by
// plane_sums.cpp, plane_sums_avx2.cpp and plane_sums_avx512.cpp, each under its own target switch.
// The includer first defines plane_lanes, the vector types pvf (float), pvi (int32) and pvb
// (uint8), all of plane_lanes lanes, plane_round (float lanes to int32, nearest, halves to even:
// what the table's entries were rounded by) and plane_load_bytes (plane_lanes bytes as floats). Everything here has internal linkage, so the
// three compilations never meet. Internal to those files.
#pragma once
#include <cstdint>
#include <cstring>

// Four vectors of positions at a time: enough sums in flight that the adds' latency does not hold
// the taps back.
constexpr int32_t plane_block = 4 * plane_lanes;
// Sums wrap as unsigned words (the table's entries never add up past 2^32: plane_sums.h).
typedef uint32_t pvu __attribute__((vector_size(sizeof(pvi))));

// Positions 0 .. plane_block - 1: the sums of the taps' entries, then the byte the plain blur makes
// of each sum (its 23 fraction bits dropped, 255 for a sum past 255 whole).
static inline void plane_sum_block(const uint8_t* const* sources, int32_t offset, int32_t taps, const float* weights,
                                   uint8_t* out) {
  pvu a[4] = {};
  for (int32_t t = 0; t < taps; ++t) {
    const uint8_t* p = sources[t] + offset;
    const float w = weights[t];
#pragma GCC unroll 4
    for (int32_t i = 0; i < 4; ++i) a[i] += pvu(plane_round(plane_load_bytes(p + i * plane_lanes) * w));
  }
  const pvu most = pvu{} + 255u;
#pragma GCC unroll 4
  for (int32_t i = 0; i < 4; ++i) {
    pvu s = a[i] >> 23;
    s = s < most ? s : most;
    const pvb b = __builtin_convertvector(s, pvb);
    std::memcpy(out + i * plane_lanes, &b, sizeof b);
  }
}

// See plane_sums.h; the positions past the last whole block come from the table.
static inline void plane_sums_body(const uint8_t* const* sources, int32_t taps, const float* weights,
                                   const int32_t* table, const uint8_t* keep, const uint8_t* centre, int32_t count,
                                   uint8_t* out) {
  int32_t c = 0;
  for (; c + plane_block <= count; c += plane_block) {
    uint64_t kept = ~uint64_t{0};
    for (int32_t i = 0; i < plane_block; i += 8) {
      uint64_t k;
      std::memcpy(&k, keep + c + i, 8);
      kept &= k;
    }
    if (kept == ~uint64_t{0}) {
      std::memcpy(out + c, centre + c, plane_block);
      continue;
    }
    plane_sum_block(sources, c, taps, weights, out + c);
    for (int32_t i = 0; i < plane_block; ++i) out[c + i] = uint8_t((keep[c + i] & centre[c + i]) | (~keep[c + i] & out[c + i]));
  }
  const int32_t n = taps / 2;
  for (; c < count; ++c) {
    if (keep[c]) {
      out[c] = centre[c];
      continue;
    }
    uint32_t sum = 0;
    for (int32_t t = 0; t < taps; ++t) sum += uint32_t(table[(t - n + 128) * 256 + sources[t][c]]);
    out[c] = uint8_t(sum >> 23 < 255 ? sum >> 23 : 255);
  }
}
