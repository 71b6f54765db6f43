// The pixel rules of a cut (see cut_pixels.h).
#include "layers/clipboard/cut_pixels.h"

#include <algorithm>
#include <cstring>

#include "gui/surface/colors.h"
#include "os/rounding.h"

namespace {

// Channel c of a 16-bit or HDR pixel, as a number.
double channel(const uint8_t* p, const tpixellayout& lay, int32_t c) {
  const uint8_t* v = p + int64_t{c} * lay.bytes_per_channel;
  if (lay.bytes_per_channel == 1) return *v;
  if (lay.bytes_per_channel == 2) return uint16_t(v[0] | (v[1] << 8));
  float f;
  std::memcpy(&f, v, 4);
  return f;
}
// Handles 2-byte and float layouts only. A 1-byte layout would fall into the float branch and
// overwrite four bytes, which is why cut_bottom_pixel finishes 8-bit pixels before it gets here.
void set_channel(uint8_t* p, const tpixellayout& lay, int32_t c, double value) {
  uint8_t* v = p + int64_t{c} * lay.bytes_per_channel;
  if (lay.bytes_per_channel == 2) {
    const uint16_t w = static_cast<uint16_t>(round_even_clamped(value, 0, 65535));
    v[0] = uint8_t(w), v[1] = uint8_t(w >> 8);
  } else {
    const float f = static_cast<float>(value);
    std::memcpy(v, &f, 4);
  }
}

}  // namespace

// The background colour laid with transparency 255 - s over pixel p of the bottom layer.
void cut_bottom_pixel(uint8_t* p, const uint8_t* bg, int32_t s, const tpixellayout& lay) {
  const int32_t a = 255 - s;
  // Transparency is a single byte at every channel depth, 0 opaque and 255 clear.
  uint8_t& t = p[lay.transparency_offset];
  const int32_t colours = lay.color_channels;
  // Coverage 0 changes nothing. Leaving here also keeps ob above 0 further down, so the division
  // by e is defined.
  if (a == 255) return;
  if (lay.bytes_per_channel == 1) {
    // The shared over rule, three channels at a time.
    int32_t out_t = t;
    // Four colours take a second pass with the spare slots at 0. Each pass must see the old
    // transparency, so t is written only after the loop.
    for (int32_t c = 0; c < colours; c += 3) {
      int32_t lo[3] = {}, up[3] = {}, res[3] = {};
      const int32_t n = std::min(3, colours - c);
      for (int32_t i = 0; i < n; ++i) lo[i] = p[c + i], up[i] = bg[c + i];
      composite_pixel(lo[0], lo[1], lo[2], t, up[0], up[1], up[2], a, res[0], res[1], res[2], out_t);
      for (int32_t i = 0; i < n; ++i) p[c + i] = uint8_t(res[i]);
    }
    t = uint8_t(out_t);
    return;
  }
  if (t == 0) {
    for (int32_t c = 0; c < colours; ++c) {
      const double v = channel(p, lay, c);
      set_channel(p, lay, c, v + (float(s) / 255.0f) * (channel(bg, lay, c) - v));
    }
    return;
  }
  // A clear pixel has no visible colour to mix, so it takes the background's colour outright.
  if (t == 255) {
    for (int32_t c = 0; c < colours; ++c) set_channel(p, lay, c, channel(bg, lay, c));
    t = uint8_t(a);
    return;
  }
  const float ob = float(s) / 255.0f, op = 1.0f - float(t) / 255.0f;
  // Combined opacity. With s = 51 and t = 51, ob is 0.2, op 0.8 and e 0.84; the background weighs
  // about 0.24, the old colour 0.76, and t becomes 41.
  const float e = ob + op - ob * op;
  for (int32_t c = 0; c < colours; ++c)
    set_channel(p, lay, c, (ob / e) * float(channel(bg, lay, c)) + (op * (1.0f - ob) / e) * float(channel(p, lay, c)));
  t = static_cast<uint8_t>(round_even_clamped(255.0 - 255.0 * double(e), 0, 255));
}

// Coverage adds up over repeated cuts: an opaque pixel cut twice at 128 goes to 128, then 255.
void cut_upper_pixel(uint8_t* p, int32_t s, const tpixellayout& lay) {
  uint8_t& t = p[lay.transparency_offset];
  if (t != 255) t = static_cast<uint8_t>(std::min(255, t + s));
}
