// The filled polygon of the polygon and wide-line tools.
#include "tools/shapes/curve_tools.h"

#include "app/config/settings_tools.h"
#include "app/ui/message.h"
#include "image/kernels/plane_blur.h"
#include "image/kernels/polygon_mask.h"
#include "image/records/images.h"
#include "image/undo/undo_store.h"
#include "layers/stack/layer_stack.h"
#include "liveeffects/liveeffects.h"
#include "tools/shapes/shape_drag.h"
#include "tools/shapes/shape_paint.h"

// Turns the outline into a coverage mask, softens it when feather is above 0, records the history
// step and paints the mask at the tool's opacity. The step comes before the paint, so a false
// return means that no pixels were painted.
bool fill_polygon(int32_t image, std::vector<int32_t>& xs, std::vector<int32_t>& ys, int32_t feather,
                  bool pattern, const char* description) {
  timagerecord* r = image_record(image);
  const int32_t n = static_cast<int32_t>(std::min(xs.size(), ys.size()));
  if (!r || n < 1) return false;
  const polygon_box box = polygon_bounds(n, xs.data(), ys.data());
  // A polygon with all points in one column or one row has no area.
  if (box.max_x - box.min_x == 0 || box.max_y - box.min_y == 0) return false;
  int32_t x0 = box.min_x, y0 = box.min_y, w = 0, h = 0;
  std::vector<uint8_t> mask = polygon_mask(n, xs.data(), ys.data(), w, h);
  if (!mask.empty() && feather > 0) {
    int32_t gw = 0, gh = 0;
    mask = blur_plane8_grow(mask.data(), w, h, feather, gw, gh);
    // The blur widens the mask evenly, so the origin moves back by half the growth: 100 columns
    // grown to 120 start 10 further left.
    x0 -= (gw - w) / 2;
    y0 -= (gh - h) / 2;
    w = gw;
    h = gh;
  }
  // Catches a failure of either the mask or the blur, before anything is recorded.
  if (mask.empty()) {
    memory_error(int64_t{box.max_x - box.min_x + 1} * (box.max_y - box.min_y + 1), 0);
    return false;
  }
  const int32_t x2 = x0 + w - 1, y2 = y0 + h - 1;
  if (shape_new_layer) {
    const int32_t layer = add_layer(image, r->width, r->height, 255, 255, 255, 255);
    if (!undo_add(image, layer, undo_kind_layer_added, description)) {
      // Without a history step the new layer must not remain.
      remove_layer_record(image, layer);
      return false;
    }
  } else if (!undo_add_rect(image, r->current_layer, undo_kind_pixels, x0, y0, x2, y2, description)) {
    return false;
  }
  paint_coverage(image, x0, y0, w, h, mask.data(), tool_opacity, pattern ? paint_rgb8_pattern : paint_no_pattern);
  int32_t e1 = x0, f1 = y0, e2 = x2, f2 = y2;
  liveeffects_extent(image, r->current_layer, x0, y0, x2, y2, e1, f1, e2, f2);
  finish_shape_edit(image, e1, f1, e2, f2);
  return true;
}
