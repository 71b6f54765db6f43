// The image browser's thumbnail of an open image (see thumb_make.h).
#include "services/import/thumb_make.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "app/config/pixel_convert.h"
#include "app/ui/interface_colors.h"
#include "gui/surface/colors.h"
#include "gui/surface/primitives.h"
#include "gui/surface/screen.h"
#include "image/records/images.h"
#include "image/records/rows.h"
#include "render/compositor/compositor.h"

namespace {

// In the default rounding mode halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
int32_t round_even(double v) { return static_cast<int32_t>(std::nearbyint(v)); }

void store_pixel(timagebuffer* picture, int32_t x, int32_t y, int32_t pixel) {
  // Rows follow each other without padding, and the caller must keep x and y inside the picture,
  // as nothing is checked here.
  uint8_t* p = picture->pixels() + (size_t(y) * size_t(picture->width) + size_t(x)) * size_t(screen_bytes_per_pixel);
  std::memcpy(p, &pixel, size_t(screen_bytes_per_pixel));
}

}  // namespace

// One pass of the compositor over the whole image, without any window drawn.
void render_whole_image(int32_t image) {
  timagerecord& r = image_table[image];
  // This is written into the image's own record and is not put back after the pass.
  r.color_management = 0;
  render_whole_image_now(image);
}

void thumbnail_scale(int32_t width, int32_t height, int32_t size, double& f, int32_t& thumb_width,
                     int32_t& thumb_height) {
  // For 4000 x 3000 and size 128, f is 31.25 and the thumbnail 128 x 96. A size below 1 counts as
  // 1, which avoids a division by zero.
  f = (width > height ? double(width) : double(height)) / double(std::max(size, 1));
  // Keeps small images from being enlarged: 50 x 40 at size 100 would give 0.5 and gets 1.
  if ((width < size && height < size) || f <= 1.0) f = 1.0;
  thumb_width = std::max(1, round_even(width / f));
  thumb_height = std::max(1, round_even(height / f));
}

void thumbnail_pixel(int32_t model, int32_t bytes_per_channel, const uint8_t* pixel, uint8_t rgbt[4]) {
  tcolorvalue v{};
  // A pixel that cannot be converted turns white.
  if (!convert_stored_pixel(model, bytes_per_channel, pixel, color_model_rgb, 1, v)) std::memset(v.bytes, 255, 3);
  rgbt[0] = v.bytes[0];
  rgbt[1] = v.bytes[1];
  rgbt[2] = v.bytes[2];
  rgbt[3] = 0;
  tpixellayout layout{};
  if (bytes_per_channel < 4 && pixel_layout(model, bytes_per_channel, layout))
    rgbt[3] = pixel[layout.transparency_offset];  // little-endian: the low byte comes first
}

timagebuffer* make_thumbnail(int32_t image, int32_t size) {
  timagerecord* r = image_record(image);
  if (!r || r->width < 1 || r->height < 1) return nullptr;
  // The pass has to come first, since composite_get_row below reads the flattened pixels it
  // leaves.
  render_whole_image(image);
  double f = 1.0;
  int32_t tw = 0, th = 0;
  thumbnail_scale(r->width, r->height, size, f, tw, th);
  timagebuffer* picture = new_image_buffer(tw, th);
  if (!picture) return nullptr;
  const int32_t bpp = r->bytes_per_pixel;
  std::vector<uint8_t> row(size_t(r->width) * size_t(bpp));
  for (int32_t y = 0; y < th; ++y) {
    // At f 31.25 thumbnail row 95 reads image row 2969 (2968.75 rounded). The minimum holds the
    // index to the last row.
    const int32_t sy = std::min(r->height - 1, f == 1.0 ? y : round_even(y * f));
    composite_get_row(image, 0, sy, r->width - 1, row.data());
    for (int32_t x = 0; x < tw; ++x) {
      const int32_t sx = std::min(r->width - 1, f == 1.0 ? x : round_even(x * f));
      uint8_t c[4];
      thumbnail_pixel(r->color_model, r->bytes_per_channel, row.data() + size_t(sx) * size_t(bpp), c);
      // At f 1 CMYK pixels are drawn opaque, without the checkerboard.
      if (f == 1.0 && r->color_model == color_model_cmyk) c[3] = 0;
      int32_t red = c[0], green = c[1], blue = c[2];
      if (f == 1.0) {
        // Pixel (8, 0) falls in an odd square and gets 240; (8, 8) falls in an even one and gets
        // 255.
        const int32_t grey = ((x / 8 + y / 8) % 2 == 0) ? 255 : 240;
        if (c[3] > 0) alpha_blend_rgb(grey, grey, grey, c[0], c[1], c[2], c[3], red, green, blue);
        store_pixel(picture, x, y,
                    pack_interface_color(uint8_t(red), uint8_t(green), uint8_t(blue), x, y));
      } else {
        if (c[3] > 0) alpha_blend_rgb(255, 255, 255, c[0], c[1], c[2], c[3], red, green, blue);
        store_pixel(picture, x, y, pack_color(uint8_t(red), uint8_t(green), uint8_t(blue)));
      }
    }
  }
  // The buffer now belongs to the caller; load_thumbnail keeps it in the entry and frees the one
  // it replaces.
  return picture;
}
