// The Gaussian blur's line convolution in single precision, shared with Depth of field's pixel
// layout: pixels taken apart into one float plane per channel (the transparency as opacity,
// 255 - transparency; Lab a and b signed), planes convolved many lanes at a time (each lane adds
// its taps in the order -u..u, so a lane's sum is the scalar sum bit for bit; v x k[j] is the
// single-precision table entry), and sums put back into pixels with the effect's stores.
#pragma once
#include <cstdint>

#include "plugins/sdk/plugin_records.h"

struct tgausslayout {
  int32_t bpp;       // 4 RGB and Lab, 8 CMYK, 16 HDR
  int32_t colours;   // channels convolved besides the opacity: 3 or 4
  int32_t t_offset;  // byte of the transparency
  bool hdr;          // colours are floats at bytes 0, 4, 8
  bool lab;          // channels 1 and 2 are signed bytes
};

// The layout of an image the Gaussian blur handles; false for any other (16-bit, greyscale).
bool gauss_layout_of(const timagerecord& image, tgausslayout& layout);

// Channel values of count pixels into planes[0 .. colours] at index offset + i (the last plane is
// the opacity).
void load_planes(const tgausslayout& layout, const uint8_t* pixels, int64_t count, float* const* planes,
                 int64_t offset);
// Pixel i of count receives the sums[ch][i]: 8-bit colours 255 at 255 or more (Lab a and b
// clamped to -128..127), else rounded (halves to even); HDR colours the sum itself; the
// transparency 0 when the opacity sum reaches 255 (exceeds it for HDR), else 255 - its rounding.
// Bytes no channel covers keep their values.
void store_sums(const tgausslayout& layout, float* const* sums, int64_t sum_offset, int64_t count, uint8_t* pixels);

// out[l] = the sum over t = 0 .. taps - 1, in that order, of k[t] x source[t x stride + l], for the
// lanes l = 0 .. lanes - 1. The AVX2 version serves while the kernel path in use
// (render/kernels/kernel_paths.h) is AVX2, the baseline one otherwise; both give the same sums.
void convolve_lanes(const float* source, int64_t stride, const float* k, int32_t taps, float* out, int32_t lanes);
void convolve_lanes_baseline(const float* source, int64_t stride, const float* k, int32_t taps, float* out,
                             int32_t lanes);
void convolve_lanes_avx2(const float* source, int64_t stride, const float* k, int32_t taps, float* out,
                         int32_t lanes);
// 8-bit RGB pixels into planes and sums back into them eight at a time on AVX2 (the same values as
// load_planes and store_sums); each returns how many pixels it did, a multiple of eight.
int64_t load_rgb8_avx2(const uint8_t* pixels, int64_t count, float* const* planes, int64_t offset);
int64_t store_rgb8_avx2(float* const* sums, int64_t sum_offset, int64_t count, uint8_t* pixels);
