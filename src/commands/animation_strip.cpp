// The Animation window's frame strip: one thumbnail a frame, left to right with 1-pixel gaps, the
// frame numbers above them, and the click that makes a thumbnail's frame current (see animation.h).
#include <algorithm>
#include <string>
#include <vector>

#include "app/config/pixel_convert.h"
#include "app/dialogs/library_previews.h"
#include "app/run/main_loop.h"
#include "commands/animation.h"
#include "gui/draw/lines.h"
#include "gui/draw/skin_values.h"
#include "gui/surface/colors.h"
#include "gui/surface/primitives.h"
#include "gui/surface/screen_clip.h"
#include "gui/text/font.h"
#include "gui/text/text_draw.h"
#include "image/records/images.h"
#include "image/undo/undo_store.h"
#include "os/rounding.h"
#include "render/compositor/render_road.h"
#include "render/compositor/render_state.h"

namespace {

// Draws the frame thumbnails in a scrolled row and turns a click back into a frame number. The
// layout derives the thumbnail size from the strip's height and the image's proportions. For each
// frame in view the painter lays down a checkerboard, the thumbnail blended over it, an outline
// and the number. Painting also stores the thumbnail width and limits the scroll position; the
// click relies on both, so it does nothing until a strip has been painted.
constexpr int32_t strip_number_rows = 10;
constexpr int32_t strip_label_face = 6;

// The thumbnail width of the strip as last painted: clicks map to frames with it.
int32_t strip_thumb_width = 0;

// Lays one frame's thumbnail over what the screen holds at (x0, y0).
void paint_thumbnail(int32_t image, int32_t frame, const tframestrip& s, int32_t x0, int32_t y0) {
  const timagerecord& r = image_table[image];
  const int32_t bpp = r.bytes_per_pixel;
  std::vector<uint8_t> row(size_t(r.width) * size_t(bpp));
  std::vector<int32_t> columns(size_t(s.tw));
  // The source columns are the same for all rows, so they are computed once. The clamp matters
  // when a small image is enlarged: 10 pixels drawn 40 wide give 39 * 0.25 = 9.75, which rounds to
  // 10, one past the last column.
  for (int32_t c = 0; c < s.tw; ++c) columns[size_t(c)] = std::clamp(round_int(c * s.sx), 0, r.width - 1);
  for (int32_t t = 0; t < s.th; ++t) {
    const int32_t y = std::clamp(round_int(t * s.sy), 0, r.height - 1);
    undo_get_row(image, frame, 0, 0, y, r.width - 1, row.data());
    for (int32_t c = 0; c < s.tw; ++c) {
      tcolorvalue v{};
      if (!convert_stored_pixel(r.color_model, r.bytes_per_channel, row.data() + size_t(columns[size_t(c)]) * size_t(bpp),
                                color_model_rgb, 1, v))
        continue;
      const int32_t tr = v.bytes[3];
      // A fully transparent pixel leaves the checkerboard as it is.
      if (tr == 255) continue;
      int32_t old_r = 0, old_g = 0, old_b = 0;
      const int32_t sx = x0 + c, sy = y0 + t;
      // The blend reads its background from the screen, so the checkerboard has to be there before
      // this function is called.
      unpack_color(get_pixel(sx, sy), old_r, old_g, old_b);
      const int32_t* row_t = &alpha_table[tr][256];
      put_pixel_clipped(sx, sy,
                        pack_color(uint8_t(old_r + row_t[v.bytes[0] - old_r]), uint8_t(old_g + row_t[v.bytes[1] - old_g]),
                                   uint8_t(old_b + row_t[v.bytes[2] - old_b])));
    }
  }
}

}  // namespace

// With y from 24 to 133 the thumbnails are 100 high, so an 800 x 600 image has a scale of 6 and a
// width of 133. Ten such frames in a strip 400 wide give a scroll range of 10 * 134 - 401 = 939,
// which brings the last thumbnail's right edge to the strip's. The range is negative when
// everything fits with room to spare. On failure the layout is left zeroed.
bool framestrip_layout(int32_t image_width, int32_t image_height, int32_t frames, int32_t x1, int32_t y1,
                       int32_t x2, int32_t y2, tframestrip& out) {
  out = tframestrip{};
  const int32_t th = y2 - (y1 + strip_number_rows) + 1;
  if (th < 1 || image_width < 1 || image_height < 1) return false;
  out.th = th;
  out.sy = static_cast<float>(image_height) / static_cast<float>(th);
  out.tw = std::max(1, round_int(static_cast<float>(image_width) / out.sy));
  out.sx = static_cast<float>(image_width) / static_cast<float>(out.tw);
  out.scroll_max = static_cast<int32_t>(
      std::clamp<int64_t>(int64_t{frames} * (out.tw + 1) - (int64_t{x2} - x1 + 2), INT32_MIN, INT32_MAX));
  return true;
}

void paint_framestrip(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  const timagerecord* r = image_record(current_image);
  tframestrip s{};
  if (!r || !r->animation || !framestrip_layout(r->width, r->height, r->layer_count, x1, y1, x2, y2, s)) {
    framestrip_scroll = 0;
    framestrip_scroll_max = -1;
    return;
  }
  strip_thumb_width = s.tw;
  framestrip_scroll_max = s.scroll_max;
  // The lower limit is applied last, so a negative range, where all frames fit, gives position 0.
  framestrip_scroll = std::max(std::min(framestrip_scroll, framestrip_scroll_max), 0);
  // One pixel wider on both sides, so that the outlines of thumbnails at the strip's edges are not
  // cut off.
  push_clip(x1 - 1, y1, x2 + 1, y2);
  const int32_t top = y1 + strip_number_rows;
  const int32_t label_color = pack_color(64, 64, 64), others = pack_color(192, 192, 192);
  for (int32_t f = 1; f <= r->layer_count; ++f) {
    const int64_t left = int64_t{x1} - framestrip_scroll + int64_t{f - 1} * (s.tw + 1);
    // Frames run left to right, so the first one beyond the right edge ends the loop; those still
    // left of the strip are skipped.
    if (left > x2) break;
    if (left + s.tw - 1 < x1) continue;
    const int32_t x = static_cast<int32_t>(left);
    draw_checkerboard(x, top, x + s.tw - 1, top + s.th - 1);
    paint_thumbnail(current_image, f, s, x, top);
    draw_rectangle_clipped(x - 1, top - 1, x + s.tw, top + s.th, others);
    current_face = strip_label_face;
    draw_text_right(x + s.tw - 1, y1, "(0s) " + std::to_string(f), label_color);
  }
  // The current frame's outline last: its neighbours' outlines share its edge columns.
  const int64_t current = int64_t{x1} - framestrip_scroll + int64_t{r->current_layer - 1} * (s.tw + 1);
  if (current <= x2 && current + s.tw >= x1) {
    const int32_t x = static_cast<int32_t>(current);
    draw_rectangle_clipped(x - 1, top - 1, x + s.tw, top + s.th, active_object_color);
  }
  pop_clip();
}

// Here x counts from the strip's left edge. Each frame owns its thumbnail and the gap to its
// right: at width 133 and scroll 0, x = 133 still gives frame 1 and x = 134 gives frame 2. Clicks
// behind the last frame or on the current one do nothing.
void click_framestrip(int32_t x, int32_t) {
  timagerecord* r = image_record(current_image);
  if (!r || !r->animation || strip_thumb_width < 1) return;
  const int64_t f = (int64_t{x} + framestrip_scroll) / (strip_thumb_width + 1) + 1;
  if (x < 0 || f > r->layer_count || f == r->current_layer) return;
  r->current_layer = static_cast<int32_t>(f);
  layers_changed = -1;
  invalidate_image(current_image);
  waitwhilerender(current_image);
}
