// The information icon of dialogs: a 13 x 13 picture with soft edges (a blue disc with a white
// "i"), drawn by a paint area that add_icon_area puts into a window's object stream.
#include <cstring>

#include "gui/controls/object_stream.h"
#include "gui/surface/bitmap.h"
#include "os/bytes.h"
#include "os/rounding.h"

namespace {

constexpr int32_t icon_size = 13;

// The picture as a 32-bit BMP image: header, then the rows from the bottom, B, G, R, opacity.
struct ticonpicture {
  tbmpimage image;
  uint8_t pixels[icon_size * icon_size * 4];
};

// The pixels of the "i": a dot over a stem with a serif at its top and a foot.
bool letter_pixel(int32_t x, int32_t y) {
  if (x == 6) return y == 3 || (y >= 5 && y <= 9);
  if (x == 5) return y == 5 || y == 9;
  return x == 7 && y == 9;
}

const ticonpicture& icon_picture() {
  static ticonpicture picture = [] {
    ticonpicture p{};
    uint8_t* h = p.image.header;
    h[0] = 'B';
    h[1] = 'M';
    put_le32(h + 2, sizeof(ticonpicture));
    put_le32(h + 10, bmp_pixel_offset);
    put_le32(h + 14, 40);
    put_le32(h + 18, icon_size);
    put_le32(h + 22, icon_size);
    put_le16(h + 26, 1);
    put_le16(h + 28, 32);
    const long double centre = 6.0L, radius = 6.3L;
    for (int32_t y = 0; y < icon_size; ++y) {
      for (int32_t x = 0; x < icon_size; ++x) {
        // Edge coverage from four samples a pixel.
        int32_t inside = 0;
        for (int32_t s = 0; s < 4; ++s) {
          const long double dx = x + (s & 1 ? 0.75L : 0.25L) - 0.5L - centre;
          const long double dy = y + (s & 2 ? 0.75L : 0.25L) - 0.5L - centre;
          if (dx * dx + dy * dy <= radius * radius) ++inside;
        }
        uint8_t* px = p.pixels + ((icon_size - 1 - y) * icon_size + x) * 4;
        const bool letter = letter_pixel(x, y);
        px[0] = letter ? 255 : 200;  // blue
        px[1] = letter ? 255 : 110;  // green
        px[2] = letter ? 255 : 40;   // red
        px[3] = round_byte(inside * 255.0L / 4);
      }
    }
    return p;
  }();
  return picture;
}

void paint_icon(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  draw_bitmap(x1, y1, &icon_picture().image);
}

}  // namespace

void add_icon_area(int32_t x1, int32_t y1, int32_t x2, int32_t y2, tmouseareaproc proc) {
  add_paint_area(x1, y1, x2, y2, paint_icon);
  if (proc) add_mouse_area(x1, y1, x2, y2, proc);
}
