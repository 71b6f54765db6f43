// The three depths the image benchmarks measure (8-bit RGB, 16-bit RGB, HDR) with the facts their
// rows need, the benchmarks' own small random generator (xorshift) and rows of random pixels.
#pragma once
#include <cstdint>
#include <cstring>

#include "image/records/images.h"

struct tdepth {
  const char* name;
  int32_t model, bytes_per_channel, bpp, t;
};
inline const tdepth depths[] = {
    {"8bit", color_model_rgb, 1, 4, 3}, {"16bit", color_model_rgb, 2, 8, 6}, {"hdr", color_model_hdr, 4, 16, 12}};

inline uint32_t random_state = 12345;
inline uint32_t next_random() {
  random_state ^= random_state << 13;
  random_state ^= random_state >> 17;
  random_state ^= random_state << 5;
  return random_state;
}

// count pixels of random colours (HDR 0..1), opaque or of random transparency.
inline void fill_row(const tdepth& d, uint8_t* row, int32_t count, bool opaque = true) {
  for (int32_t i = 0; i < count; ++i) {
    uint8_t* p = row + int64_t{i} * d.bpp;
    if (d.bytes_per_channel == 4) {
      for (int c = 0; c < 3; ++c) {
        const float f = static_cast<float>(next_random() & 1023) / 1023.0f;
        std::memcpy(p + 4 * c, &f, 4);
      }
      std::memset(p + 12, 0, 4);
    } else {
      for (int b = 0; b < d.bpp; ++b) p[b] = static_cast<uint8_t>(next_random());
    }
    p[d.t] = opaque ? 0 : static_cast<uint8_t>(next_random());
  }
}
