// Pictures of image pixels over a checkerboard (see preview_picture.h).
#include "effects/runner/preview_picture.h"

#include <cstring>

#include "gui/surface/colors.h"
#include "gui/surface/screen.h"
#include "image/records/images.h"
#include "os/rounding.h"
#include "render/kernels/color_convert.h"
#include "render/kernels/display_rows.h"

namespace {

// Depths other than 2 bytes per channel read one byte as it stands. A 16-bit value of 128 gives
// 256 / 257 = 0, 129 gives 1, and 65535 gives 255, so the result stays within 0..255.
int32_t channel8(const uint8_t* p, int32_t bytes_per_channel) {
  if (bytes_per_channel != 2) return *p;
  uint16_t v;
  std::memcpy(&v, p, 2);
  return (v + 128) / 257;  // v / 257 rounded; never a tie, since 257 is odd
}

}  // namespace

void preview_pixel_rgb(const timagerecord& image, const uint8_t* pixel, int32_t& r, int32_t& g, int32_t& b,
                       int32_t& t) {
  // These values stay when the model and depth have no layout: the caller then gets black with
  // transparency 255 instead of unset variables.
  r = g = b = 0;
  t = 255;
  tpixellayout layout;
  if (!pixel_layout(image.color_model, image.bytes_per_channel, layout)) return;
  // The transparency is a single byte at every depth, so it never goes through channel8.
  t = pixel[layout.transparency_offset];
  const int32_t bpc = image.bytes_per_channel;
  switch (image.color_model) {
    case color_model_rgb:
      r = channel8(pixel, bpc);
      g = channel8(pixel + bpc, bpc);
      b = channel8(pixel + 2 * bpc, bpc);
      break;
    case color_model_gray: r = g = b = channel8(pixel, bpc); break;
    case color_model_cmyk:
      cmyk_to_rgb_ints(channel8(pixel, bpc), channel8(pixel + bpc, bpc), channel8(pixel + 2 * bpc, bpc),
                       channel8(pixel + 3 * bpc, bpc), r, g, b);
      break;
    case color_model_lab: {
      // The display converter writes its bytes in the order blue, green, red, hence the swapped
      // reads below. Without a converter the zeroed buffer gives black.
      const tdisplayconvert convert = display_convert_for(image.color_model, bpc);
      uint8_t shown[4] = {};
      if (convert) convert(tdisplayrow{convert, layout.bytes_per_pixel, {}, nullptr, nullptr, 0}, pixel, shown, 1);
      b = shown[0];
      g = shown[1];
      r = shown[2];
      break;
    }
    case color_model_hdr: {
      float f = 255.0f * image.hdr_exposure;
      // Written as a negated comparison so that a NaN exposure also becomes 0, as a negative one
      // does. With exposure 2 a channel of 0.25 gives 127.5 and is shown as 128, while 1.0 gives
      // 510 and is held to 255.
      if (!(f > 0.0f)) f = 0.0f;
      int32_t* out[3] = {&r, &g, &b};
      for (int32_t c = 0; c < 3; ++c) {
        float v;
        std::memcpy(&v, pixel + 4 * c, 4);
        *out[c] = round_even_clamped(static_cast<long double>(v) * f, 0, 255);
      }
      break;
    }
    default: break;
  }
}

void picture_row(const timagerecord& image, const uint8_t* source, int64_t step, int32_t count, int32_t r,
                 timagebuffer* picture) {
  // Callers may pass rows outside the picture, or no picture at all; nothing is written then.
  if (!picture || r < 0 || r >= picture->height) return;
  const int32_t bytes = screen_bytes_per_pixel;
  uint8_t* out = picture->pixels() + (int64_t(r) * picture->width) * bytes;
  // The row ends at the shorter of count and the picture's width; columns past count keep their
  // former content.
  for (int32_t c = 0; c < count && c < picture->width; ++c) {
    int32_t red, green, blue, t;
    preview_pixel_rgb(image, source + c * step, red, green, blue, t);
    // At transparency 0 the pixel's own colour is packed without the checkerboard.
    if (t > 0) {
      // The parity of the square's column plus its row picks the shade: c = 5, r = 2 gives 1 + 0,
      // odd, so 255; c = 5, r = 6 gives 1 + 1, even, so 192.
      const int32_t base = ((c / 4 + r / 4) & 1) ? 255 : 192;
      // The blend puts its result into red, green and blue, so the pixel's colour is handed in
      // through copies.
      int32_t top_r = red, top_g = green, top_b = blue;
      alpha_blend_rgb(base, base, base, top_r, top_g, top_b, t, red, green, blue);
    }
    const int32_t pixel = pack_color(uint8_t(red), uint8_t(green), uint8_t(blue));
    std::memcpy(out + int64_t(c) * bytes, &pixel, size_t(bytes));
  }
}
