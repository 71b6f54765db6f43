// Gaussian softening of 8-bit planes (see plane_blur.h).
#include "image/kernels/plane_blur.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "image/kernels/plane_size.h"
#include "os/rounding.h"

namespace {

// 1/510 as a single: the weight of the tails that may be cut off.
constexpr float tail_limit = 1.0f / 510.0f;

// Pixels summed side by side: the taps run over a block of them, each pixel still adding its taps
// in the order -n..n, so that the compiler can use vector registers without changing a result.
constexpr int32_t block_pixels = 8;

// The weights are rounded singles whose total need not be exactly 1, so a bright area can come out
// slightly above 255. The sum is therefore limited before the conversion to a byte.
uint8_t rounded(float sum) {
  if (sum < 0.0f) sum = 0.0f;
  if (sum > 255.0f) sum = 255.0f;
  return round_byte_in_range(sum);
}

// One line of the plane, blurred: source holds the line's count values with n copies of the
// border values on each side; out receives the rounded results. Every pixel sums its taps in the
// order -n..n in single precision.
void blur_line(const float* padded, int32_t count, int32_t n, const float* weights, uint8_t* out) {
  int32_t x = 0;
  for (; x + block_pixels <= count; x += block_pixels) {
    float sums[block_pixels] = {};
    for (int32_t j = -n; j <= n; ++j) {
      const float w = weights[blur_kernel_centre + j];
      // Tap j of pixel x lies at padded[n + j + x], so indexes 0 to count - 1 + 2n are read and
      // the caller must fill them all.
      const float* src = padded + n + j + x;
      for (int32_t k = 0; k < block_pixels; ++k) sums[k] += src[k] * w;
    }
    for (int32_t k = 0; k < block_pixels; ++k) out[x + k] = rounded(sums[k]);
  }
  // The pixels left over when count is no multiple of 8: of 21, two blocks take 0..15 and this
  // loop 16..20. The taps are added in the same order as in the blocks.
  for (; x < count; ++x) {
    float sum = 0.0f;
    for (int32_t j = -n; j <= n; ++j) sum += padded[n + j + x] * weights[blur_kernel_centre + j];
    out[x] = rounded(sum);
  }
}

// Blurs in place with one pass along the rows and one down the columns, which costs 2 * (2n + 1)
// taps a pixel instead of (2n + 1) squared. The column pass reads the rounded bytes that the row
// pass left in the plane. Width and height must be at least 1, as the border values are read
// unconditionally.
void blur_passes(uint8_t* plane, int32_t width, int32_t height, int32_t n, const float* weights) {
  const int32_t longest = width > height ? width : height;
  std::vector<float> padded(static_cast<size_t>(longest) + 2 * static_cast<size_t>(n));
  std::vector<uint8_t> line(static_cast<size_t>(longest));
  // Rows.
  for (int32_t y = 0; y < height; ++y) {
    uint8_t* row = plane + static_cast<size_t>(y) * static_cast<size_t>(width);
    // Repeating the border pixel keeps the edges from darkening: with n = 2 the row 10 20 30
    // becomes 10 10 10 20 30 30 30.
    for (int32_t i = 0; i < n; ++i) {
      padded[static_cast<size_t>(i)] = row[0];
      padded[static_cast<size_t>(n + width + i)] = row[width - 1];
    }
    for (int32_t x = 0; x < width; ++x) padded[static_cast<size_t>(n + x)] = row[x];
    blur_line(padded.data(), width, n, weights, line.data());
    std::memcpy(row, line.data(), static_cast<size_t>(width));
  }
  // Columns.
  const size_t stride = static_cast<size_t>(width);
  for (int32_t x = 0; x < width; ++x) {
    uint8_t* column = plane + x;
    for (int32_t i = 0; i < n; ++i) {
      padded[static_cast<size_t>(i)] = column[0];
      padded[static_cast<size_t>(n + height + i)] = column[static_cast<size_t>(height - 1) * stride];
    }
    for (int32_t y = 0; y < height; ++y) padded[static_cast<size_t>(n + y)] = column[static_cast<size_t>(y) * stride];
    blur_line(padded.data(), height, n, weights, line.data());
    // blur_line writes its results side by side, while the pixels of a column lie a stride apart,
    // so they are spread out from the line buffer.
    for (int32_t y = 0; y < height; ++y) column[static_cast<size_t>(y) * stride] = line[static_cast<size_t>(y)];
  }
}

}  // namespace

// Fills the whole table and returns the reach n; blurring uses only the taps -n..n around the
// centre. A sigma that is zero, negative or NaN leaves every weight 0 and returns 1.
int32_t build_blur_kernel_sigma(float sigma, float weights[blur_kernel_taps]) {
  for (int32_t i = 0; i < blur_kernel_taps; ++i) weights[i] = 0.0f;
  // A standard deviation of 0 has no Gaussian: nothing to normalise (the sums would be 0).
  if (!(sigma > 0.0f)) return 1;
  for (int32_t i = -blur_kernel_centre; i <= blur_kernel_centre; ++i) {
    const float t = static_cast<float>(i) / sigma;
    const float e = -(t * t) / 2.0f;
    // exp(-87) is about 1.6e-38, close to the smallest normal single; taps farther out become
    // exactly 0.
    weights[blur_kernel_centre + i] = (e > -87.0f && e < 87.0f) ? static_cast<float>(std::exp(static_cast<double>(e))) : 0.0f;
  }
  float sum = 0.0f;
  for (int32_t i = 0; i < blur_kernel_taps; ++i) sum += weights[i];
  if (sum > 0.0f)
    for (int32_t i = 0; i < blur_kernel_taps; ++i) weights[i] /= sum;

  int32_t n = blur_kernel_centre;
  float tail = 0.0f;
  // Drops taps in pairs from the outside in, and the pair that brings the tail to the limit goes
  // too. With sigma 1 the pair at 4 adds about 0.0003 and the pair at 3 about 0.009, which ends
  // the loop at n = 2. At least one tap stays on each side.
  while (tail < tail_limit && n > 1) {
    tail += 2.0f * weights[blur_kernel_centre + n];
    --n;
  }
  float kept = 0.0f;
  for (int32_t j = -n; j <= n; ++j) kept += weights[blur_kernel_centre + j];
  if (kept > 0.0f)
    for (int32_t j = -n; j <= n; ++j)
      if (j != 0) weights[blur_kernel_centre + j] /= kept;
  return n;
}

// The radius counts tenths of a standard deviation: 25 gives sigma 2.5.
int32_t build_blur_kernel(int32_t radius, float weights[blur_kernel_taps]) {
  return build_blur_kernel_sigma(radius > 0 ? static_cast<float>(radius) / 10.0f : 0.0f, weights);
}

// Returns the kernel's reach even when the plane is left untouched; for a radius of 0 or below
// that is 1.
int32_t blur_plane8(uint8_t* plane, int32_t width, int32_t height, int32_t radius) {
  float weights[blur_kernel_taps];
  const int32_t n = build_blur_kernel(radius, weights);
  if (radius <= 0 || !plane || width <= 0 || height <= 0) return n;
  blur_passes(plane, width, height, n, weights);
  return n;
}

// Adds n empty pixels on every side so that the blur can spread beyond the old edges. A radius of
// 0 or below still adds one pixel a side, but the content is copied unblurred. On failure the
// result is empty and both new sizes are 0.
std::vector<uint8_t> blur_plane8_grow(const uint8_t* plane, int32_t width, int32_t height, int32_t radius,
                                      int32_t& new_width, int32_t& new_height) {
  new_width = new_height = 0;
  if (!plane || width <= 0 || height <= 0) return {};
  float weights[blur_kernel_taps];
  const int32_t n = build_blur_kernel(radius, weights);
  // Adds in 64 bits so that a width near the int32_t limit cannot overflow before it is checked.
  if (!plane_size_ok(int64_t{width} + 2 * n, int64_t{height} + 2 * n)) return {};
  new_width = width + 2 * n;
  new_height = height + 2 * n;
  std::vector<uint8_t> grown(static_cast<size_t>(new_width) * static_cast<size_t>(new_height), 0);
  for (int32_t y = 0; y < height; ++y)
    std::memcpy(grown.data() + static_cast<size_t>(y + n) * static_cast<size_t>(new_width) + n,
                plane + static_cast<size_t>(y) * static_cast<size_t>(width), static_cast<size_t>(width));
  if (radius > 0) blur_passes(grown.data(), new_width, new_height, n, weights);
  return grown;
}

// Centres the plane in one of the new size, filling with 0 where it grows and cropping where it
// shrinks; each direction is handled on its own.
std::vector<uint8_t> pad_plane8(const uint8_t* plane, int32_t width, int32_t height, int32_t new_width,
                                int32_t new_height) {
  if (!plane || width <= 0 || height <= 0 || !plane_size_ok(new_width, new_height)) return {};
  std::vector<uint8_t> padded(static_cast<size_t>(new_width) * static_cast<size_t>(new_height), 0);
  const int32_t left = (new_width - width) / 2, top = (new_height - height) / 2;
  // The source columns that fit, x0 up to but not including x1. Going from width 8 to 5, left is
  // -1, so columns 1..5 are kept: one is lost on the left and two on the right.
  const int32_t x0 = left < 0 ? -left : 0, x1 = std::min(width, new_width - left);
  if (x1 <= x0) return padded;
  for (int32_t y = 0; y < height; ++y) {
    const int32_t to = top + y;
    if (to < 0 || to >= new_height) continue;
    std::memcpy(padded.data() + static_cast<size_t>(to) * static_cast<size_t>(new_width) + (left + x0),
                plane + static_cast<size_t>(y) * static_cast<size_t>(width) + x0, static_cast<size_t>(x1 - x0));
  }
  return padded;
}
