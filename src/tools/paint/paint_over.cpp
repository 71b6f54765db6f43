// The paint-over rule of the dabs for every pixel layout (see paint_over.h).
#include "tools/paint/paint_over.h"

#include <cstring>

#include "app/config/active_colors.h"
#include "gui/surface/lookup_tables.h"
#include "image/records/pixel_rules.h"
#include "os/rounding.h"
#include "tools/paint/paint_state.h"

namespace {

// Lays paint over a pixel by one of two rules: 8-bit channels go to over_pixel, wider ones to the
// single-precision blend here. A dab first gets its target's layout from dab_target or
// pixel_target, then its colour from active_paint, and passes both to paint_over for each pixel.
inline bool signed_channel(int32_t model, int32_t k) { return model == color_model_lab && (k == 1 || k == 2); }

inline float get_wide(const tdabtarget& d, const uint8_t* p, int32_t k) {
  if (d.layout.bytes_per_channel == 4) {
    float f;
    std::memcpy(&f, p + 4 * k, 4);
    return f;
  }
  uint16_t v;
  std::memcpy(&v, p + 2 * k, 2);
  return signed_channel(d.model, k) ? static_cast<float>(static_cast<int16_t>(v)) : static_cast<float>(v);
}

inline void put_wide(const tdabtarget& d, uint8_t* p, int32_t k, float value) {
  if (d.layout.bytes_per_channel == 4) {
    std::memcpy(p + 4 * k, &value, 4);
    return;
  }
  // Rounding clamps to the channel's range, so a blend that lands just outside cannot wrap round;
  // float channels are stored unclamped.
  const uint16_t v = signed_channel(d.model, k)
                         ? static_cast<uint16_t>(static_cast<int16_t>(round_even_clamped(value, -32768, 32767)))
                         : static_cast<uint16_t>(round_even_clamped(value, 0, 65535));
  std::memcpy(p + 2 * k, &v, 2);
}

// The rule of 16-bit and float channels, with the opacities in single precision.
void paint_over_wide(const tdabtarget& d, uint8_t* pixel, const uint8_t* paint, int32_t t) {
  const int32_t n = d.layout.color_channels, to = d.layout.transparency_offset;
  const int32_t T = pixel[to];
  // Opaque paint hides the pixel and a fully transparent pixel has no colour to mix in, so in both
  // cases the paint's colour is taken whole and t becomes the transparency.
  if (t == 0 || T == 255) {
    std::memcpy(pixel, paint, static_cast<size_t>(n) * d.layout.bytes_per_channel);
    pixel[to] = static_cast<uint8_t>(t);
    return;
  }
  const float a = 1.0f - unit_fraction_table[t], b = 1.0f - unit_fraction_table[T];
  // An opaque pixel stays opaque, so only its colour moves toward the paint, by the share a, and
  // its transparency byte is left alone.
  if (T == 0) {
    for (int32_t k = 0; k < n; ++k) {
      const float dv = get_wide(d, pixel, k);
      put_wide(d, pixel, k, dv + a * (get_wide(d, paint, k) - dv));
    }
    return;
  }
  // The two weights add up to 1. With a and b both 0.5, o is 0.75, the paint weighs 2/3 and the
  // pixel 1/3, and the stored transparency becomes 255 - 191 = 64.
  const float o = a + b - a * b, wl = b * (1.0f - a) / o, wu = a / o;
  for (int32_t k = 0; k < n; ++k) put_wide(d, pixel, k, wu * get_wide(d, paint, k) + wl * get_wide(d, pixel, k));
  pixel[to] = static_cast<uint8_t>(255 - round_even_clamped(o * 255.0f, 0, 255));
}

constexpr tpixellayout rgb8_layout = {4, 0, 1, 4, 3, 3};

}  // namespace

bool dab_target(int32_t image, tdabtarget& target) {
  const timagerecord* r = image_record(image);
  if (!r || r->edit_target < edit_target_layer || r->edit_target > edit_target_selection) return false;
  if (r->edit_target == edit_target_layer) return pixel_target(image, target);
  target.layout = rgb8_layout;
  target.model = color_model_rgb;
  target.grey_rows = -1;
  return true;
}

bool pixel_target(int32_t image, tdabtarget& target) {
  const timagerecord* r = image_record(image);
  if (!r || !pixel_layout(r->color_model, r->bytes_per_channel, target.layout) ||
      target.layout.bytes_per_pixel != r->bytes_per_pixel)
    return false;
  target.model = r->color_model;
  target.grey_rows = 0;
  return true;
}

bool four_byte_rows(const tdabtarget& target) {
  return target.layout.bytes_per_channel == 1 && target.layout.bytes_per_pixel == 4;
}

void paint_over(const tdabtarget& d, uint8_t* pixel, const uint8_t* paint, int32_t t) {
  // Paint that covers nothing leaves the pixel as it is, and t = 255 never reaches the division by
  // o in paint_over_wide.
  if (t >= 255) return;
  if (d.layout.bytes_per_channel != 1) {
    paint_over_wide(d, pixel, paint, t);
    return;
  }
  // The row access's rule takes its spare bytes from the colour: they are the pixel's own here.
  uint8_t colour[16];
  const int32_t bpp = d.layout.bytes_per_pixel, colour_bytes = d.layout.color_channels;
  std::memcpy(colour, pixel, static_cast<size_t>(bpp));
  std::memcpy(colour, paint, static_cast<size_t>(colour_bytes));
  over_pixel(d.layout, d.model, pixel, colour, t, pixel);
}

void paint_over4(uint8_t* pixel, const uint8_t* paint, int32_t t) {
  if (t >= 255) return;
  over_pixel(rgb8_layout, color_model_rgb, pixel, paint, t, pixel);
}

void active_paint(const tdabtarget& d, int32_t which, uint8_t* paint) {
  std::memset(paint, 0, 16);
  // Grey rows come this way too, since dab_target gives them the RGB model; 8-bit Lab does not, as
  // stroke_color holds red, green and blue. This branch and the float one ignore which, so the
  // stroke colours must already be the wanted ones.
  if (four_byte_rows(d) && d.model == color_model_rgb) {
    for (int32_t k = 0; k < 3; ++k) paint[k] = static_cast<uint8_t>(stroke_color[k]);
    return;
  }
  if (d.layout.bytes_per_channel == 4) {
    std::memcpy(paint, stroke_color_hdr, sizeof stroke_color_hdr);
    return;
  }
  tcolorvalue v{};
  get_active_color(which, d.model, d.layout.bytes_per_channel, v);
  std::memcpy(paint, v.bytes, 16);
}
