// Display pixels and the screen: the byte order the display composite takes on the current screen,
// and the paint-time conversion of display pixels into the pixels of screens that are not copied
// to unchanged.
#include <algorithm>
#include <cstring>

#include "gui/surface/colors.h"
#include "gui/surface/primitives.h"
#include "gui/surface/screen.h"
#include "render/kernels/display_rows.h"

int32_t screen_display_order() {
  if (screen_bpp != 32) return display_order_normal;
  if (shifted_order) return display_order_shifted;
  if (red_low_order) return display_order_red_low;
  return display_order_normal;
}

void convert_screenspan(intptr_t, int32_t* done, int32_t length, intptr_t, const uint8_t* source,
                        uint8_t* destination) {
  const int32_t n = length / 4;
  const int32_t bytes = screen_bytes_per_pixel;
  const int32_t y = (dither_y & 15) << 4;
  if ((bytes == 1 || bytes == 2) && dither_red && dither_green && dither_blue) {
    const uint8_t* s = source;
    for (int32_t i = 0; i < n; ++i, s += 4) {
      const int32_t cell = y + ((dither_x + i) & 15);
      const uint32_t v = dither_red[(s[2] << 8) + cell] + dither_green[(s[1] << 8) + cell] + dither_blue[(s[0] << 8) + cell];
      if (bytes == 1) {
        destination[i] = static_cast<uint8_t>(v);
      } else {
        const uint16_t w = static_cast<uint16_t>(v);
        std::memcpy(destination + 2 * i, &w, 2);
      }
    }
  } else if (bytes >= 1 && bytes <= 4 && primitive_table.rgb_row_to_pixels) {
    // The primitive reads red, green, blue from the first three bytes; display pixels hold them the
    // other way round, so they pass through a small buffer in that order.
    uint8_t rgb[256 * 4];
    for (int32_t first = 0; first < n; first += 256) {
      const int32_t m = std::min(256, n - first);
      const uint8_t* s = source + first * 4;
      for (int32_t i = 0; i < m; ++i) {
        rgb[4 * i] = s[4 * i + 2];
        rgb[4 * i + 1] = s[4 * i + 1];
        rgb[4 * i + 2] = s[4 * i];
      }
      primitive_table.rgb_row_to_pixels(rgb, 4, m, destination + first * bytes);
    }
  }
  dither_x += n;
  *done += n * std::max(bytes, 0);
}
