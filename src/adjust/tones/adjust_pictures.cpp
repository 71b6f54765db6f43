// Putting the adjustment dialogs' generated pictures on the screen (see adjust_pictures.h).
#include "adjust/tones/adjust_pictures.h"

#include "gui/surface/primitives.h"
#include "gui/surface/screen_clip.h"

// Blends a built-in picture onto the screen pixel by pixel, leaving out uncovered and clipped
// pixels; an unknown picture number draws nothing.
void draw_adjust_picture(int32_t picture, int32_t x, int32_t y) {
  if (picture < 0 || picture >= adjust_picture_count) return;
  const tadjustpicturedata& d = adjust_pictures[picture];
  for (int32_t j = 0; j < d.height; ++j)
    for (int32_t i = 0; i < d.width; ++i) {
      const uint8_t* p = d.pixels + (j * d.width + i) * 4;
      const int32_t px = x + i, py = y + j;
      if (p[3] == 0 || px < clip_x1 || px > clip_x2 || py < clip_y1 || py > clip_y2) continue;
      int32_t r, g, b;
      unpack_color(get_pixel(px, py), r, g, b);
      // Coverage sets how far the screen value moves towards the picture: 100 under 200 at
      // coverage 51 gives 100 + 100 * 51 / 255 = 120.
      const auto mix = [&](int32_t under, int32_t over) { return uint8_t(under + (over - under) * p[3] / 255); };
      put_pixel(px, py, pack_color(mix(r, p[0]), mix(g, p[1]), mix(b, p[2])));
    }
}
