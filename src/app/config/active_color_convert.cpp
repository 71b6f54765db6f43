// The colour-model conversions of active_color_convert.h. The CMYK formulas run in single
// precision on the fractions i / 255 (or i / 65535) and round ties to even, so that a colour gives
// the same inks wherever it is converted.
#include "app/config/active_color_convert.h"

#include <cstring>

#include "os/rounding.h"

namespace {

// RGB to CMYK with fractions of full (r' = r / full): the shared formula of both depths.
void rgb_fractions_to_cmyk(float r, float g, float b, float full, int32_t& c, int32_t& m, int32_t& y,
                           int32_t& k) {
  float K = 1.0f - r;
  if (1.0f - g < K) K = 1.0f - g;
  if (1.0f - b < K) K = 1.0f - b;
  float d = 1.0f - K;
  if (d == 0.0f) d = 0.00000001f;  // black: no colour left to share out
  // The inks are worked out as fractions first and scaled after, so each rounds as the formula
  // c = (1 - r - k) / d, round(full c) says.
  const float C = full * ((1.0f - r - K) / d);
  const float M = full * ((1.0f - g - K) / d);
  const float Y = full * ((1.0f - b - K) / d);
  const float Kf = full * K;
  c = round_int(C), m = round_int(M), y = round_int(Y), k = round_int(Kf);
}

void cmyk_fractions_to_rgb(float c, float m, float y, float k, float full, int32_t& r, int32_t& g,
                           int32_t& b) {
  float d = 1.0f - k;
  if (d == 0.0f) d = 0.00000001f;
  auto channel = [&](float ink) {
    float t = k + d * ink;
    if (t > 1.0f) t = 1.0f;
    const float v = full * (1.0f - t);
    return round_int(v);
  };
  r = channel(c), g = channel(m), b = channel(y);
}

inline float fraction255(int32_t v) { return static_cast<float>(v) / 255.0f; }
inline float fraction65535(int32_t v) { return static_cast<float>(v) / 65535.0f; }
inline uint8_t byte_of(int32_t v) { return static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v); }
inline uint16_t word_of(int32_t v) { return static_cast<uint16_t>(v < 0 ? 0 : v > 65535 ? 65535 : v); }

bool transform(int32_t kind, const void* source, void* destination, size_t bytes) {
  if (!lab_transforms_available()) {
    std::memset(destination, 0, bytes);
    return false;
  }
  color_transform_hook(kind, source, destination);
  return true;
}

// Narrowing a signed 16-bit Lab channel truncates towards zero, as for the other channels.
inline int8_t narrow_signed(uint16_t v) { return static_cast<int8_t>(static_cast<int16_t>(v) / 257); }

// The target part shared by the three converters: the colour as 16-bit RGB, and the model's own
// channels when the source is of the target model (own = the source's model, else 0).
void convert_from_rgb16(int32_t model, int32_t depth, const uint16_t rgb[3], int32_t own,
                        const uint16_t* own_channels, uint8_t transparency, tcolorvalue& value) {
  if (depth != 1 && depth != 2 && depth != 4) return;
  // A float target is the colour's RGB whatever the model.
  if (depth != 4 && (model < color_model_rgb || model > color_model_gray)) return;
  const bool from_rgb = own == color_model_rgb;
  tcolorvalue out{};
  size_t t_at = 0;
  if (depth == 4) {
    for (int i = 0; i < 3; ++i) set_color_float(out, i, fraction65535(rgb[i]));
    t_at = 12;
  } else if (model == own && model == color_model_cmyk) {
    for (int i = 0; i < 4; ++i) {
      if (depth == 1) out.bytes[i] = static_cast<uint8_t>(own_channels[i] / 257);
      else set_color_word(out, i, own_channels[i]);
    }
    t_at = depth == 1 ? 4 : 8;
  } else if (model == own && model == color_model_lab) {
    if (depth == 1) {
      out.bytes[0] = static_cast<uint8_t>(own_channels[0] / 257);
      out.bytes[1] = static_cast<uint8_t>(narrow_signed(own_channels[1]));
      out.bytes[2] = static_cast<uint8_t>(narrow_signed(own_channels[2]));
    } else {
      for (int i = 0; i < 3; ++i) set_color_word(out, i, own_channels[i]);
    }
    t_at = depth == 1 ? 3 : 6;
  } else if (model == color_model_rgb) {
    for (int i = 0; i < 3; ++i) {
      if (depth == 1) out.bytes[i] = static_cast<uint8_t>(rgb[i] / 257);
      else set_color_word(out, i, rgb[i]);
    }
    t_at = depth == 1 ? 3 : 6;
  } else if (model == color_model_gray) {
    const int32_t sum = int32_t{rgb[0]} + rgb[1] + rgb[2];
    if (depth == 1) out.bytes[0] = static_cast<uint8_t>(from_rgb ? sum / 3 / 257 : sum / 771);
    else set_color_word(out, 0, static_cast<uint16_t>(sum / 3));
    t_at = depth == 1 ? 1 : 2;
  } else if (model == color_model_cmyk) {
    if (depth == 1 && own == color_model_lab) {
      // 16-bit Lab reaches 8-bit CMYK through the 16-bit inks, narrowed.
      uint16_t c, m, y, k;
      rgb_to_cmyk16(rgb[0], rgb[1], rgb[2], c, m, y, k);
      out.bytes[0] = static_cast<uint8_t>(c / 257), out.bytes[1] = static_cast<uint8_t>(m / 257);
      out.bytes[2] = static_cast<uint8_t>(y / 257), out.bytes[3] = static_cast<uint8_t>(k / 257);
    } else if (depth == 1) {
      rgb_to_cmyk8(static_cast<uint8_t>(rgb[0] / 257), static_cast<uint8_t>(rgb[1] / 257),
                   static_cast<uint8_t>(rgb[2] / 257), out.bytes[0], out.bytes[1], out.bytes[2], out.bytes[3]);
    } else {
      uint16_t c, m, y, k;
      rgb_to_cmyk16(rgb[0], rgb[1], rgb[2], c, m, y, k);
      set_color_word(out, 0, c), set_color_word(out, 1, m), set_color_word(out, 2, y), set_color_word(out, 3, k);
    }
    t_at = depth == 1 ? 4 : 8;
  } else {  // Lab from RGB
    if (depth == 1) {
      const uint8_t narrow[3] = {static_cast<uint8_t>(rgb[0] / 257), static_cast<uint8_t>(rgb[1] / 257),
                                 static_cast<uint8_t>(rgb[2] / 257)};
      rgb8_to_lab8_color(narrow, out.bytes);
    } else {
      uint16_t lab[3];
      rgb16_to_lab16_color(rgb, lab);
      for (int i = 0; i < 3; ++i) set_color_word(out, i, lab[i]);
    }
    t_at = depth == 1 ? 3 : 6;
  }
  out.bytes[t_at] = transparency;
  value = out;
}

}  // namespace

void rgb_to_cmyk8(uint8_t r, uint8_t g, uint8_t b, uint8_t& c, uint8_t& m, uint8_t& y, uint8_t& k) {
  int32_t C, M, Y, K;
  rgb_fractions_to_cmyk(fraction255(r), fraction255(g), fraction255(b), 255.0f, C, M, Y, K);
  c = byte_of(C), m = byte_of(M), y = byte_of(Y), k = byte_of(K);
}

void cmyk8_to_rgb(uint8_t c, uint8_t m, uint8_t y, uint8_t k, uint8_t& r, uint8_t& g, uint8_t& b) {
  int32_t R, G, B;
  cmyk_fractions_to_rgb(fraction255(c), fraction255(m), fraction255(y), fraction255(k), 255.0f, R, G, B);
  r = byte_of(R), g = byte_of(G), b = byte_of(B);
}

void rgb_to_cmyk16(int32_t r, int32_t g, int32_t b, uint16_t& c, uint16_t& m, uint16_t& y, uint16_t& k) {
  int32_t C, M, Y, K;
  rgb_fractions_to_cmyk(fraction65535(r), fraction65535(g), fraction65535(b), 65535.0f, C, M, Y, K);
  c = word_of(C), m = word_of(M), y = word_of(Y), k = word_of(K);
}

void cmyk16_to_rgb(int32_t c, int32_t m, int32_t y, int32_t k, uint16_t& r, uint16_t& g, uint16_t& b) {
  int32_t R, G, B;
  cmyk_fractions_to_rgb(fraction65535(c), fraction65535(m), fraction65535(y), fraction65535(k), 65535.0f, R, G,
                        B);
  r = word_of(R), g = word_of(G), b = word_of(B);
}

bool lab_transforms_available() { return color_management_loaded != 0 && color_transform_hook != nullptr; }

bool rgb8_to_lab8_color(const uint8_t rgb[3], uint8_t lab[3]) {
  return transform(transform_rgb8_to_lab8, rgb, lab, 3);
}
bool lab8_to_rgb8_color(const uint8_t lab[3], uint8_t rgb[3]) {
  return transform(transform_lab8_to_rgb8, lab, rgb, 3);
}
bool rgb16_to_lab16_color(const uint16_t rgb[3], uint16_t lab[3]) {
  return transform(transform_rgb16_to_lab16, rgb, lab, 6);
}
bool lab16_to_rgb16_color(const uint16_t lab[3], uint16_t rgb[3]) {
  return transform(transform_lab16_to_rgb16, lab, rgb, 6);
}

void convert_rgb16_pixel(int32_t model, int32_t depth, int32_t r, int32_t g, int32_t b, uint8_t transparency,
                         tcolorvalue& value) {
  const uint16_t rgb[3] = {word_of(r), word_of(g), word_of(b)};
  convert_from_rgb16(model, depth, rgb, color_model_rgb, rgb, transparency, value);
}

void convert_cmyk16_pixel(int32_t model, int32_t depth, int32_t c, int32_t m, int32_t y, int32_t k,
                          uint8_t transparency, tcolorvalue& value) {
  const uint16_t cmyk[4] = {word_of(c), word_of(m), word_of(y), word_of(k)};
  uint16_t rgb[3];
  cmyk16_to_rgb(cmyk[0], cmyk[1], cmyk[2], cmyk[3], rgb[0], rgb[1], rgb[2]);
  convert_from_rgb16(model, depth, rgb, color_model_cmyk, cmyk, transparency, value);
}

void convert_lab16_pixel(int32_t model, int32_t depth, int32_t l, int32_t a, int32_t b, uint8_t transparency,
                         tcolorvalue& value) {
  // a and b arrive as signed numbers or as their 16-bit pattern; both keep the same low 16 bits.
  const uint16_t lab[3] = {word_of(l), static_cast<uint16_t>(a), static_cast<uint16_t>(b)};
  uint16_t rgb[3];
  lab16_to_rgb16_color(lab, rgb);
  convert_from_rgb16(model, depth, rgb, color_model_lab, lab, transparency, value);
}
