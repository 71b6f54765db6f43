// What the Layers window's previews share (see preview_colors.h).
#include "layers/window/preview_colors.h"

#include <algorithm>
#include <cstring>

#include "app/config/active_color_convert.h"
#include "gui/surface/primitives.h"
#include "gui/surface/screen_clip.h"
#include "image/records/images.h"
#include "os/rounding.h"

namespace {

// Assembles the word byte by byte, low byte first, so p needs no alignment; preview_average writes
// its words back in the same order.
uint16_t word_at(const uint8_t* p, int32_t i) { return static_cast<uint16_t>(p[2 * i] | p[2 * i + 1] << 8); }
// The copy through memcpy lets p point at any byte offset, where a cast to a float pointer would
// need alignment.
float float_at(const uint8_t* p, int32_t i) {
  float v = 0;
  std::memcpy(&v, p + 4 * i, 4);
  return v;
}

void cmyk_to_rgb(double c, double m, double y, double k, int32_t& r, int32_t& g, int32_t& b) {
  // Black covers its share first and the ink covers part of what is left: v = 0.5 with k = 0.5
  // gives a coverage of 0.75 and a result of 64.
  auto one = [k](double v) { return round_int(255 * (1 - std::min(1.0, k + v * (1 - k)))); };
  r = one(c);
  g = one(m);
  b = one(y);
}

}  // namespace

int32_t preview_transparency_offset(const timagerecord& rec) {
  if (rec.color_model == color_model_hdr || rec.bytes_per_channel == 4) return 12;
  return rec.bytes_per_channel * (rec.channels - 1);
}

void preview_display_color(const timagerecord& rec, const uint8_t* p, int32_t& r, int32_t& g, int32_t& b) {
  if (rec.color_model == color_model_hdr || rec.bytes_per_channel == 4) {
    // A negative exposure gives scale 0, so the pixel shows black rather than wrapping to bright
    // values.
    const double scale = std::max(0.0, double(rec.hdr_exposure) * 255);
    auto one = [&](int32_t i) { return static_cast<int32_t>(std::min<int64_t>(255, round_even_clamped(float_at(p, i) * scale, 0, 255))); };
    r = one(0);
    g = one(1);
    b = one(2);
    return;
  }
  const bool wide = rec.bytes_per_channel == 2;
  // A 16-bit sample gives its upper byte, cut and not rounded: 0x80FF becomes 128.
  auto high = [&](int32_t i) { return wide ? word_at(p, i) >> 8 : p[i]; };
  switch (rec.color_model) {
    case color_model_lab: {
      uint8_t lab[3], rgb[3] = {0, 0, 0};
      // a and b are signed: narrowed as signed words, or a negative chroma would lose a step.
      lab[0] = static_cast<uint8_t>(wide ? word_at(p, 0) / 257 : p[0]);
      // The word 0xFDFE is -514 when signed and gives -2, stored as byte 254; divided unsigned it
      // would give 253. 8-bit samples are already in that byte form.
      for (int32_t i = 1; i < 3; ++i)
        lab[i] = static_cast<uint8_t>(wide ? static_cast<int16_t>(word_at(p, i)) / 257 : p[i]);
      lab8_to_rgb8_color(lab, rgb);
      r = rgb[0];
      g = rgb[1];
      b = rgb[2];
      return;
    }
    case color_model_cmyk:
      cmyk_to_rgb(high(0) / 255.0, high(1) / 255.0, high(2) / 255.0, high(3) / 255.0, r, g, b);
      return;
    case color_model_gray:
      r = g = b = high(0);
      return;
    default:
      r = high(0);
      g = high(1);
      b = high(2);
  }
}

void preview_average(const timagerecord& rec, const uint8_t* p1, const uint8_t* p2, const uint8_t* p3,
                     const uint8_t* p4, uint8_t* out) {
  // The loops run over the whole pixel, so the transparency sample is averaged like the colours
  // and out has the same layout as the inputs.
  const int32_t bpp = rec.bytes_per_pixel;
  if (rec.bytes_per_channel == 4) {
    for (int32_t i = 0; i + 4 <= bpp; i += 4) {
      const float v = (float_at(p1 + i, 0) + float_at(p2 + i, 0) + float_at(p3 + i, 0) + float_at(p4 + i, 0)) / 4;
      std::memcpy(out + i, &v, 4);
    }
    return;
  }
  // Lab's a and b are signed: averaged as signed values, so that a chroma near 0 stays near 0.
  auto is_signed = [&](int32_t channel) { return rec.color_model == color_model_lab && (channel == 1 || channel == 2); };
  if (rec.bytes_per_channel == 2) {
    for (int32_t i = 0; i + 2 <= bpp; i += 2) {
      const uint16_t w[4] = {word_at(p1 + i, 0), word_at(p2 + i, 0), word_at(p3 + i, 0), word_at(p4 + i, 0)};
      // The sums are formed in int, so four words of 65535 cannot overflow. For a Lab chroma the
      // words 65535, 65535, 1, 1 count as -1, -1, 1, 1 and give 0, where the unsigned sum would
      // give 32768.
      const uint16_t v = is_signed(i / 2)
                             ? static_cast<uint16_t>((int16_t(w[0]) + int16_t(w[1]) + int16_t(w[2]) + int16_t(w[3])) / 4)
                             : static_cast<uint16_t>((w[0] + w[1] + w[2] + w[3]) / 4);
      out[i] = static_cast<uint8_t>(v);
      out[i + 1] = static_cast<uint8_t>(v >> 8);
    }
    return;
  }
  // With one byte a channel, the byte index is also the channel number that is_signed expects.
  for (int32_t i = 0; i < bpp; ++i)
    out[i] = is_signed(i) ? static_cast<uint8_t>((int8_t(p1[i]) + int8_t(p2[i]) + int8_t(p3[i]) + int8_t(p4[i])) / 4)
                          : static_cast<uint8_t>((p1[i] + p2[i] + p3[i] + p4[i]) / 4);
}

void preview_put(int32_t x, int32_t y, int32_t r, int32_t g, int32_t b, int32_t t) {
  // The clip bounds are inclusive, and the test comes before the screen pixel is read.
  if (x < clip_x1 || x > clip_x2 || y < clip_y1 || y > clip_y2) return;
  t = std::clamp(t, 0, 255);
  if (t == 0) {
    put_pixel(x, y, pack_color(static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b)));
    return;
  }
  int32_t dr = 0, dg = 0, db = 0;
  unpack_color(get_pixel(x, y), dr, dg, db);
  // The difference may be negative, so a darker colour pulls the channel down: d = 200, c = 100, t
  // = 155 gives 200 - 39 = 161.
  auto mix = [t](int32_t d, int32_t c) { return d + round_int((255 - t) * (c - d) / 255.0L); };
  put_pixel(x, y, pack_color(static_cast<uint8_t>(mix(dr, r)), static_cast<uint8_t>(mix(dg, g)), static_cast<uint8_t>(mix(db, b))));
}
