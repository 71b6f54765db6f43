// The plain 8-bit and float pixel converters and the stored-pixel reader (see pixel_convert.h).
#include "app/config/pixel_convert.h"

#include <cstring>

#include "app/config/active_color_convert.h"
#include "os/rounding.h"

namespace {

// A signed 8-bit Lab channel widened to its 16-bit pattern: the value x 257 modulo 65536.
inline uint16_t widen_signed(int32_t v) { return static_cast<uint16_t>(static_cast<uint32_t>(v * 257)); }

void rgb8_to_lab8_plain(const uint8_t rgb[3], uint8_t lab[3]) {
  if (lab_transforms_available()) {
    rgb8_to_lab8_color(rgb, lab);
    return;
  }
  // (30, 60, 90) gives 180 / 3 = 60 as lightness; a and b at 0 mean no colour.
  lab[0] = static_cast<uint8_t>((rgb[0] + rgb[1] + rgb[2]) / 3);
  lab[1] = lab[2] = 0;
}

// The colour as 8-bit RGB into the target; own holds the source's channels (bytes, Lab a and b as
// signed bytes) when the source model is own_model, which is then copied rather than converted.
void from_rgb8(int32_t model, int32_t depth, const uint8_t rgb[3], int32_t own_model, const uint8_t* own,
               uint8_t transparency, tcolorvalue& value) {
  if (depth != 1 && depth != 2 && depth != 4) return;
  // Both checks come before value is touched. They also let the last branch below take Lab for
  // granted, as the only model left; at depth 4 the model is not looked at.
  if (depth != 4 && (model < color_model_rgb || model > color_model_gray)) return;
  // The pixel is built in a zeroed copy and assigned whole, so bytes the layout does not name are
  // 0 and nothing of the caller's former pixel shows through.
  tcolorvalue out{};
  int32_t t_at = 0;
  if (depth == 4) {
    for (int i = 0; i < 3; ++i) set_color_float(out, i, static_cast<float>(rgb[i]) / 255.0f);
    t_at = 12;
  } else if (model == color_model_gray) {
    const int32_t v = (rgb[0] + rgb[1] + rgb[2]) / 3;
    // Times 257 repeats the byte in both halves of the word, so the ends meet exactly: 255 becomes
    // 65535, and 128 becomes 32896.
    if (depth == 1) out.bytes[0] = static_cast<uint8_t>(v);
    else set_color_word(out, 0, static_cast<uint16_t>(v * 257));
    t_at = depth == 1 ? 1 : 2;
  } else if (model == color_model_rgb) {
    for (int i = 0; i < 3; ++i) {
      if (depth == 1) out.bytes[i] = rgb[i];
      else set_color_word(out, i, static_cast<uint16_t>(rgb[i] * 257));
    }
    t_at = depth == 1 ? 3 : 6;
  } else if (model == color_model_cmyk) {
    uint8_t cmyk[4];
    // A CMYK source keeps its own inks: three RGB channels cannot carry every split between four
    // inks, so the way through RGB could change them.
    if (own_model == color_model_cmyk) std::memcpy(cmyk, own, 4);
    else rgb_to_cmyk8(rgb[0], rgb[1], rgb[2], cmyk[0], cmyk[1], cmyk[2], cmyk[3]);
    for (int i = 0; i < 4; ++i) {
      if (depth == 1) out.bytes[i] = cmyk[i];
      else set_color_word(out, i, static_cast<uint16_t>(cmyk[i] * 257));
    }
    t_at = depth == 1 ? 4 : 8;
  } else {  // Lab
    uint8_t lab[3];
    if (own_model == color_model_lab) std::memcpy(lab, own, 3);
    else rgb8_to_lab8_plain(rgb, lab);
    if (depth == 1) {
      std::memcpy(out.bytes, lab, 3);
    } else {
      set_color_word(out, 0, static_cast<uint16_t>(lab[0] * 257));
      // The byte has to become signed before it is widened: 255 stands for -1 and gives -257,
      // stored as 65279. Lightness above is unsigned and needs no such step.
      set_color_word(out, 1, widen_signed(static_cast<int8_t>(lab[1])));
      set_color_word(out, 2, widen_signed(static_cast<int8_t>(lab[2])));
    }
    t_at = depth == 1 ? 3 : 6;
  }
  // t_at counts bytes, not channels: three 16-bit channels put the transparency at byte 6. It
  // stays 8 bits wide at every depth.
  out.bytes[t_at] = transparency;
  value = out;
}

inline uint8_t clamped_byte(int32_t v) { return static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v); }

// A float channel to full-scale integers: above 1 full, else round(full x), negatives 0.
inline int32_t float_channel(float x, float full) {
  if (x > 1.0f) return static_cast<int32_t>(full);
  // 0.2 gives 51 with full at 255 and 13107 with full at 65535.
  return static_cast<int32_t>(round_even_clamped(full * x, 0, static_cast<int64_t>(full)));
}

// The low byte comes first: 0x34, 0x12 reads as 0x1234. Putting it together from bytes needs no
// alignment of p.
inline uint16_t word_at(const uint8_t* p, int i) { return static_cast<uint16_t>(p[2 * i] | (p[2 * i + 1] << 8)); }
inline float float_at(const uint8_t* p, int i) {
  float f;
  // Copied rather than read through a float pointer, because p is a byte pointer that need not be
  // aligned for a float.
  std::memcpy(&f, p + 4 * i, 4);
  return f;
}

}  // namespace

void lab8_to_rgb8_shown(const uint8_t lab[3], uint8_t rgb[3]) {
  if (lab_transforms_available()) {
    lab8_to_rgb8_color(lab, rgb);
    return;
  }
  rgb[0] = rgb[1] = rgb[2] = lab[0];
}

void convert_rgb8_pixel(int32_t model, int32_t depth, int32_t r, int32_t g, int32_t b, uint8_t transparency,
                        tcolorvalue& value) {
  // Clamped before narrowing: 300 becomes 255, where a bare cast would give 44.
  const uint8_t rgb[3] = {clamped_byte(r), clamped_byte(g), clamped_byte(b)};
  from_rgb8(model, depth, rgb, color_model_rgb, rgb, transparency, value);
}

void convert_cmyk8_pixel(int32_t model, int32_t depth, int32_t c, int32_t m, int32_t y, int32_t k,
                         uint8_t transparency, tcolorvalue& value) {
  const uint8_t cmyk[4] = {clamped_byte(c), clamped_byte(m), clamped_byte(y), clamped_byte(k)};
  uint8_t rgb[3];
  cmyk8_to_rgb(cmyk[0], cmyk[1], cmyk[2], cmyk[3], rgb[0], rgb[1], rgb[2]);
  // The RGB serves the other targets, while the clamped inks go along for a CMYK target, which
  // copies them.
  from_rgb8(model, depth, rgb, color_model_cmyk, cmyk, transparency, value);
}

void convert_lab8_pixel(int32_t model, int32_t depth, int32_t l, int32_t a, int32_t b, uint8_t transparency,
                        tcolorvalue& value) {
  // Only lightness is clamped. The casts keep the bit pattern of a and b, -5 as 251, which
  // clamped_byte would turn into 0.
  const uint8_t lab[3] = {clamped_byte(l), static_cast<uint8_t>(a), static_cast<uint8_t>(b)};
  uint8_t rgb[3];
  lab8_to_rgb8_shown(lab, rgb);
  from_rgb8(model, depth, rgb, color_model_lab, lab, transparency, value);
}

void convert_hdr_pixel(int32_t model, int32_t depth, int32_t transparency, float r, float g, float b,
                       tcolorvalue& value) {
  const uint8_t t = clamped_byte(transparency);
  if (depth == 1) {
    // Scaled straight to 255, so an 8-bit target is rounded once and not first to 16 bits.
    convert_rgb8_pixel(model, depth, float_channel(r, 255.0f), float_channel(g, 255.0f), float_channel(b, 255.0f),
                       t, value);
    return;
  }
  const int32_t R = float_channel(r, 65535.0f), G = float_channel(g, 65535.0f), B = float_channel(b, 65535.0f);
  if (depth == 2) {
    convert_rgb16_pixel(model, depth, R, G, B, t, value);
    return;
  }
  if (depth != 4) return;
  tcolorvalue out{};
  // The float result is also taken from the 16-bit steps, so it is limited to 0..1 and is a
  // multiple of 1/65535: 1.7 becomes 65535 and then 1.0.
  set_color_float(out, 0, static_cast<float>(R) / 65535.0f);
  set_color_float(out, 1, static_cast<float>(G) / 65535.0f);
  set_color_float(out, 2, static_cast<float>(B) / 65535.0f);
  out.bytes[12] = t;
  value = out;
}

// True means that the source layout is known, not that value was written: an 8-bit source with an
// unsupported target depth still returns true and leaves value alone. The caller must supply the
// whole pixel, up to 5 bytes at depth 1, 9 at depth 2 and 13 for float.
bool convert_stored_pixel(int32_t source_model, int32_t source_depth, const uint8_t* p, int32_t model,
                          int32_t depth, tcolorvalue& value) {
  constexpr int32_t model_mask = 11;
  if (source_depth == 1) {
    switch (source_model) {
      case color_model_rgb: convert_rgb8_pixel(model, depth, p[0], p[1], p[2], p[3], value); return true;
      case color_model_lab:
        // The casts restore the sign: a stored 251 is passed on as -5.
        convert_lab8_pixel(model, depth, p[0], static_cast<int8_t>(p[1]), static_cast<int8_t>(p[2]), p[3], value);
        return true;
      case color_model_cmyk: convert_cmyk8_pixel(model, depth, p[0], p[1], p[2], p[3], p[4], value); return true;
      case color_model_gray:
      case model_mask: convert_rgb8_pixel(model, depth, p[0], p[0], p[0], p[1], value); return true;
      default: return false;
    }
  }
  if (source_depth == 2) {
    switch (source_model) {
      case color_model_rgb:
        convert_rgb16_pixel(model, depth, word_at(p, 0), word_at(p, 1), word_at(p, 2), p[6], value);
        return true;
      case color_model_lab:
        convert_lab16_pixel(model, depth, word_at(p, 0), static_cast<int16_t>(word_at(p, 1)),
                            static_cast<int16_t>(word_at(p, 2)), p[6], value);
        return true;
      case color_model_cmyk:
        convert_cmyk16_pixel(model, depth, word_at(p, 0), word_at(p, 1), word_at(p, 2), word_at(p, 3), p[8], value);
        return true;
      case color_model_gray:
        convert_rgb16_pixel(model, depth, word_at(p, 0), word_at(p, 0), word_at(p, 0), p[2], value);
        return true;
      default: return false;
    }
  }
  if (source_depth == 4 && source_model == color_model_hdr) {
    // This converter takes the transparency ahead of the channels, unlike the others here.
    convert_hdr_pixel(model, depth, p[12], float_at(p, 0), float_at(p, 1), float_at(p, 2), value);
    return true;
  }
  return false;
}
