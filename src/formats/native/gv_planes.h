// The native format's planar rows: a layer row is stored one channel after another, so each
// channel's samples are gathered from the interleaved pixels for writing and scattered back into
// them on reading. Samples are 1, 2 or 4 bytes; each size has its own loop with a fixed copy, so a
// row costs a pass over its bytes, not a library call per sample.
#pragma once
#include <cstdint>
#include <cstring>

namespace gv_detail {

template <int32_t B, bool gather>
void move_samples(uint8_t* pixels, int32_t count, int32_t bpp, uint8_t* samples) {
  for (int32_t x = 0; x < count; ++x, pixels += bpp, samples += B) {
    if constexpr (gather)
      std::memcpy(samples, pixels, B);
    else
      std::memcpy(pixels, samples, B);
  }
}

template <bool gather>
void move_channel(uint8_t* pixels, int32_t count, int32_t bpp, int32_t bpc, uint8_t* samples) {
  switch (bpc) {
    case 1: return move_samples<1, gather>(pixels, count, bpp, samples);
    case 2: return move_samples<2, gather>(pixels, count, bpp, samples);
    case 4: return move_samples<4, gather>(pixels, count, bpp, samples);
    default:
      for (int32_t x = 0; x < count; ++x, pixels += bpp, samples += bpc)
        gather ? std::memcpy(samples, pixels, size_t(bpc)) : std::memcpy(pixels, samples, size_t(bpc));
  }
}

}  // namespace gv_detail

// Channel c of count pixels of bpp bytes (samples of bpc bytes) into samples, one after another.
inline void gv_gather_channel(const uint8_t* pixels, int32_t count, int32_t bpp, int32_t bpc, int32_t c,
                              uint8_t* samples) {
  gv_detail::move_channel<true>(const_cast<uint8_t*>(pixels) + int64_t(c) * bpc, count, bpp, bpc, samples);
}
// The samples back into channel c of the pixels.
inline void gv_scatter_channel(const uint8_t* samples, int32_t count, int32_t bpp, int32_t bpc, int32_t c,
                               uint8_t* pixels) {
  gv_detail::move_channel<false>(pixels + int64_t(c) * bpc, count, bpp, bpc, const_cast<uint8_t*>(samples));
}
