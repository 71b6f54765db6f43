// Decoding the built-in icons (see builtin_icons.h).
#include "app/ui/builtin_icons.h"

#include <cstring>

#include "app/ui/interface_colors.h"
#include "gui/surface/screen.h"
#include "os/checked.h"

namespace {

// True when a picture of width x height with bytes_per_pixel bytes of data fits data_size after
// skip bytes.
bool data_fits(size_t data_size, size_t skip, int32_t width, int32_t height, uint64_t bytes_per_pixel) {
  if (width < 1 || height < 1 || width > max_image_side || height > max_image_side) return false;
  uint64_t pixels;
  if (!checked_mul(uint64_t(width), uint64_t(height), &pixels)) return false;
  return span_fits(skip, pixels, bytes_per_pixel, data_size);
}

// Stores one pixel of the picture being decoded.
void store_pixel(timagebuffer* picture, int32_t x, int32_t y, int32_t pixel) {
  uint8_t* at = picture->pixels() + (size_t(y) * picture->width + x) * screen_bytes_per_pixel;
  std::memcpy(at, &pixel, static_cast<size_t>(screen_bytes_per_pixel));
}

// A 6-bit palette component as a byte (a stray value above 63 saturates instead of wrapping).
uint8_t component(uint8_t six_bits) { return six_bits > 63 ? 255 : uint8_t(six_bits * 4); }

}  // namespace

void decode_palette_icon(const uint8_t* data, size_t data_size, int32_t width, int32_t height,
                         int32_t& size, timagebuffer*& picture) {
  picture = nullptr;
  size = 0;
  if (!data || !data_fits(data_size, palette_icon_palette_size, width, height, 1)) return;
  picture = new_image_buffer(width, height);
  size = image_buffer_size(0, 0, width - 1, height - 1);
  const uint8_t* palette = data;
  const uint8_t* index = data + palette_icon_palette_size;
  const uint8_t key = index[0];
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x) {
      const uint8_t i = *index++;
      const uint8_t r = component(palette[i * 3]), g = component(palette[i * 3 + 1]),
                    b = component(palette[i * 3 + 2]);
      const int32_t pixel = i == key ? pack_color(r, g, b) : pack_interface_color(r, g, b, x, y);
      if (x == 0 && y == 0) icon_key_color = pixel;
      store_pixel(picture, x, y, pixel);
    }
}

void decode_rgb_icon(const uint8_t* data, size_t data_size, int32_t width, int32_t height,
                     timagebuffer*& picture) {
  picture = nullptr;
  if (!data || !data_fits(data_size, 0, width, height, 3)) return;
  picture = new_image_buffer(width, height);
  const uint8_t* p = data;
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x, p += 3)
      store_pixel(picture, x, y, pack_interface_color(p[0], p[1], p[2], x, y));
}
