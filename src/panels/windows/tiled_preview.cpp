// The tiled preview of the Texture preview window (see navigator.h): the current image reduced and
// shown three times across and down, as a seamless texture repeats.
#include <algorithm>
#include <string>
#include <vector>

#include "gui/surface/primitives.h"
#include "gui/surface/screen_clip.h"
#include "image/memory/vbuffer.h"
#include "image/records/images.h"
#include "panels/windows/navigator.h"

namespace {

// Reads one reduced row of the current image at a time and writes it to its nine places in a 3 x 3
// block of tiles centred in the area, then labels the block with the scale. Reduction picks one
// source pixel per step of f, without averaging. The row buffer is shared by all calls and keeps
// its storage between paints.
std::vector<uint32_t> tiled_row;

}  // namespace

void draw_navigator_preview(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  const timagerecord* r = image_record(current_image);
  if (!r || !r->in_use || r->width <= 0 || r->height <= 0 || r->display_composite <= 0) return;
  const int32_t aw = x2 - x1 + 1, ah = y2 - y1 + 1;
  // An area without room would divide the tile's scale by zero.
  if (aw < 1 || ah < 1) return;
  const int64_t longest = std::max(aw, ah);
  // A 1000 x 500 image in a 300 x 200 area gives max(3000 / 300, 1500 / 300) = 10, so each tile is
  // 100 x 50. The lower bound of 1 means a small image is never enlarged.
  const int32_t f = static_cast<int32_t>(std::max<int64_t>(
      1, std::max(int64_t{r->width} * 3 / longest, int64_t{r->height} * 3 / longest)));
  const int32_t cx = x1 + aw / 2, cy = y1 + ah / 2;
  const int32_t half_w = static_cast<int32_t>(int64_t{r->width} * 3 / f / 2);
  const int32_t half_h = static_cast<int32_t>(int64_t{r->height} * 3 / f / 2);
  const int32_t left = cx - half_w, top = cy - half_h;
  const int32_t nc = (2 * half_w + 1) / 3, nr = (2 * half_h + 1) / 3;
  push_clip(x1, y1, x2, y2);
  tiled_row.resize(static_cast<size_t>(std::max(nc, 1)));
  for (int32_t row = 0; row < nr; ++row) {
    const int32_t source_y = std::min(row * f, r->height - 1);
    bool read = true;
    for (int32_t c = 0; c < nc && read; ++c) {
      const int32_t source_x = std::min(c * f, r->width - 1);
      // Pixels take 4 bytes and lie row after row; the offset is computed in 64 bits so that a
      // large image can't overflow it.
      read = vbuffer_read(r->display_composite, (int64_t{source_y} * r->width + source_x) * 4, &tiled_row[size_t(c)], 4);
    }
    // One failed read drops the whole row from all three tiles down, and the rows after it are
    // still tried.
    if (!read) continue;
    for (int32_t c = 0; c < nc; ++c)
      for (int32_t j = 0; j < 3; ++j)
        for (int32_t i = 0; i < 3; ++i) {
          const int32_t x = left + c + i * nc, y = top + row + j * nr;
          // The dither position must be set before the conversion, which is passed only the
          // colour.
          dither_x = x, dither_y = y;
          put_pixel_clipped(x, y, display_to_screen_pixel(tiled_row[size_t(c)]));
        }
  }
  pop_clip();
  push_clip(x1, y1, x2, y2);
  draw_corner_label(x1, y1, "1:" + std::to_string(f));
  pop_clip();
}
