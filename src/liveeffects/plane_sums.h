// The exact sums of the plane blur (effect_planes.h), many positions at a time: each position adds
// the table entries of its taps, entry [t][v] being v x weight[t] x 2^23 rounded (halves to even),
// which a single-precision product of the byte and the scaled weight gives exactly; the sums are
// whole numbers, so their order is free and every path gives the plain blur's bytes. One version per
// instruction set; the rows in use follow the kernel path (render/kernels/kernel_paths.h).
#pragma once
#include <cstdint>

// out[c] for c = 0 .. count - 1: centre[c] where keep[c] is 255 (the plain blur's run shortcut),
// else min(S >> 23, 255) with S = the sum over t = 0 .. taps - 1 of table[t - taps / 2][sources[t][c]],
// computed as the sum of round(float(sources[t][c]) x weights[t]). keep bytes are 0 or 255; weights
// are those gaussian_table_weights gives for the table (their entries equal the table's, and the
// entries of a position never add up past 2^32).
using tplanesums = void (*)(const uint8_t* const* sources, int32_t taps, const float* weights, const int32_t* table,
                            const uint8_t* keep, const uint8_t* centre, int32_t count, uint8_t* out);

void plane_sums_baseline(const uint8_t* const* sources, int32_t taps, const float* weights, const int32_t* table,
                         const uint8_t* keep, const uint8_t* centre, int32_t count, uint8_t* out);
void plane_sums_avx2(const uint8_t* const* sources, int32_t taps, const float* weights, const int32_t* table,
                     const uint8_t* keep, const uint8_t* centre, int32_t count, uint8_t* out);
void plane_sums_avx512(const uint8_t* const* sources, int32_t taps, const float* weights, const int32_t* table,
                       const uint8_t* keep, const uint8_t* centre, int32_t count, uint8_t* out);

// The version for the kernel path in use.
tplanesums plane_sums_row();
