// The pointer shapes of the tools (see tool_cursor.h).
#include "panels/tools/tool_cursor.h"

#include <cmath>

#include "app/config/settings_layers.h"
#include "app/config/settings_tools.h"
#include "app/config/tool_numbers.h"
#include "image/records/bounds.h"
#include "image/records/images.h"
#include "image/records/rows.h"
#include "os/input_state.h"
#include "panels/tools/tool_table.h"
#include "render/canvas/image_window_hooks.h"
#include "render/canvas/view_coords.h"
#include "render/canvas/view_settings.h"

namespace {

// Picks the number of the pointer shape by layering decisions: the tool's base shape comes first,
// then whatever lies under the pointer may replace it. choose_tool_cursor converts the mouse
// position to image pixels and passes it to tool_cursor_for, which calls the helpers in a fixed
// order. A helper receives the shape found so far and hands it back when nothing of its own is
// hit, so a later step overrides an earlier one. The result is stored in tool_cursor, which is
// also the starting value of the next pass for tools without a base shape.
constexpr int32_t shift_left = 1, ctrl_keys = 64 | 128, alt_keys = 256 | 512;

// The base shape of each tool; a variant shape where the list has one (0: the variant keeps the
// shape as it was).
struct tshape {
  int32_t tool;
  int32_t plain;              // the shape of a tool without variants
  int32_t by_variant[9];      // index = variant value (1..8)
};
// A row with a nonzero plain shape ignores the variant; a row with 0 there is looked up by
// variant, so the pan tool gives 13 for variant 1 and 15 for variants 2 and 3.
const tshape base_shapes[] = {
    {tool_move, 14, {}},
    {tool_object_selection, 0, {0, 24, 24, 30}},
    {tool_selection, 5, {}},
    {tool_magic_wand, 5, {}},
    {tool_fill_can, 5, {}},
    {tool_stamp, 21, {}},
    {tool_eraser, 21, {}},
    {tool_brushfx, 21, {}},
    {tool_spray, 21, {}},
    {tool_transform, 0, {0, 1, 1, 5}},
    {tool_airbrush, 25, {}},
    {tool_brush, 23, {}},
    {tool_pan_image, 0, {0, 13, 15, 15, 5}},
    {tool_zoom, 16, {}},
    {tool_preview_in_browser, 1, {}},
    {tool_slice, 0, {0, 5, 24}},
    {tool_image_map, 0, {0, 24, 20, 20, 20}},
};

// The first test is a range over tool numbers, so it relies on the tools from tool_gradient to
// tool_notes staying consecutive.
int32_t base_shape(int32_t tool, int32_t shape) {
  if (tool >= tool_gradient && tool <= tool_notes) return 5;
  for (const tshape& s : base_shapes) {
    if (s.tool != tool) continue;
    if (s.plain) return s.plain;
    const int32_t v = tool_variant(tool);
    // The range test comes before the indexing because tool_variant returns the stored setting
    // unchecked, and by_variant has only the indexes 0 to 8.
    return v >= 1 && v <= 8 && s.by_variant[v] ? s.by_variant[v] : shape;
  }
  return shape;
}

bool within(int32_t v, int32_t low, int32_t high) { return v >= low && v <= high; }

// The handles of the current layer's box: each corner's outer band its own shape, its inner 7x7
// square a diagonal resize shape.
int32_t box_handle(int32_t image, int32_t ix, int32_t iy, int32_t shape) {
  // The record is used without a null test: tool_cursor_for has already returned for an image that
  // has none.
  const timagerecord* record = image_record(image);
  if (!image_layer(image, record->current_layer)) return shape;
  int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  layer_content_box(image, record->current_layer, x1, y1, x2, y2, false);
  // With x1 = 100 the outer band covers 94 to 103 and the inner one 97 to 103, so the outer band
  // reaches further only on the side away from the box.
  const bool left_out = within(ix, x1 - 6, x1 + 3), right_out = within(ix, x2 - 3, x2 + 6);
  const bool top_out = within(iy, y1 - 6, y1 + 3), bottom_out = within(iy, y2 - 3, y2 + 6);
  const bool left_in = within(ix, x1 - 3, x1 + 3), right_in = within(ix, x2 - 3, x2 + 3);
  const bool top_in = within(iy, y1 - 3, y1 + 3), bottom_in = within(iy, y2 - 3, y2 + 3);
  if (left_out && top_out) shape = 26;
  else if (right_out && bottom_out) shape = 29;
  else if (right_out && top_out) shape = 28;
  else if (left_out && bottom_out) shape = 27;
  // Tested separately after the outer bands so that the inner square wins: for a corner at (100,
  // 50), the pointer at (95, 45) gives 26 and at (98, 48) gives 12.
  if ((left_in && top_in) || (right_in && bottom_in)) shape = 12;
  else if ((right_in && top_in) || (left_in && bottom_in)) shape = 11;
  return shape;
}

// The loop does not stop at the first hit, so where notes overlap the one later in the array
// decides.
int32_t note_shape(const timagerecord& record, int32_t ix, int32_t iy, int32_t shape) {
  if (!record.notes) return shape;
  for (int32_t n = 0; n < record.note_count; ++n) {
    const tnoterecord& note = record.notes[n];
    if (!within(ix, note.x1, note.x2) || !within(iy, note.y1, note.y2)) continue;
    shape = 2;
    if (ix >= note.x2 - 5 && iy >= note.y2 - 5) shape = 12;
    // The strip is the top 18 rows, its right 18 columns giving 20. It is tested after the corner
    // and therefore wins where a low note makes the two overlap.
    if (iy <= note.y1 + 17) shape = ix >= note.x2 - 17 ? 20 : 8;
  }
  return shape;
}

// Tests a square, not a circle: up to 2 pixels away on each axis, both limits included.
bool near_point(int32_t ix, int32_t iy, float x, float y) {
  return std::fabs(static_cast<float>(ix) - x) <= 2.0f && std::fabs(static_cast<float>(iy) - y) <= 2.0f;
}

int32_t path_shape(const timagerecord& record, int32_t ix, int32_t iy, int32_t shape) {
  if (!record.paths) return shape;
  const int32_t variant = objectselection_mode;
  for (int32_t p = 0; p < record.path_count; ++p) {
    const tpathrecord& path = record.paths[p];
    if (!path.visible || !path.subpaths) continue;
    for (int32_t s = 0; s < path.subpath_count; ++s) {
      const tsubpathrecord& sub = path.subpaths[s];
      if (!sub.segments || sub.segment_count < 1) continue;
      if (variant == 3) shape = 32;
      for (int32_t k = 0; k < sub.segment_count; ++k) {
        const tpathpoint& pt = sub.segments[k];
        const bool on_end = near_point(ix, iy, pt.start_x, pt.start_y) || near_point(ix, iy, pt.end_x, pt.end_y);
        const bool on_control =
            near_point(ix, iy, pt.control1_x, pt.control1_y) || near_point(ix, iy, pt.control2_x, pt.control2_y);
        if (variant == 3 && on_end) shape = 33;
        if (variant == 1 && on_end) shape = 8;
        if (variant == 2 && on_end) shape = 31;
        // Tested after the end points, so within one segment a control point lying on an end point
        // gives 20, not 31.
        if (variant == 2 && on_control) shape = 20;
      }
      // The subpath's start is also the start of its first segment, which has already given 33;
      // this test must follow the loop for 34 to show.
      if (variant == 3 && near_point(ix, iy, sub.segments[0].start_x, sub.segments[0].start_y)) shape = 34;
    }
  }
  return shape;
}

// The tools whose own shape holds in a web view: those the canvas's click dispatch serves there.
bool keeps_shape_in_view(int32_t tool, int32_t view_tab) {
  // The last comparison admits tool_notes and every higher tool number, so a tool added at the end
  // of the numbering is kept here as well.
  if (view_tab == 2)
    return tool == tool_selection || tool == tool_pan_image || tool == tool_zoom || tool >= tool_notes;
  return tool == tool_pan_image || tool == tool_zoom;
}

}  // namespace

int32_t tool_cursor_for(int32_t image, int32_t ix, int32_t iy, int32_t modifiers) {
  const timagerecord* record = image_record(image);
  if (!record) return 1;
  const int32_t tool = current_tool;
  int32_t shape = base_shape(tool, tool_cursor);
  if ((tool == tool_move || (tool == tool_transform && transform_mode == 1)) && show_layer_bounds)
    shape = box_handle(image, ix, iy, shape);
  if (tool == tool_notes) shape = note_shape(*record, ix, iy, shape);
  // The bounds are checked before selection_get_pixel so that it is asked only for pixels inside
  // the image. The modifier mask has just the left Shift bit, so holding the right one does not
  // prevent shape 14.
  if (tool == tool_selection && record->has_selection && selection_mode == 1 &&
      !(modifiers & (alt_keys | ctrl_keys | shift_left)) && within(ix, 0, record->width - 1) &&
      within(iy, 0, record->height - 1) && selection_get_pixel(image, ix, iy) > 0)
    shape = 14;
  // Placed after the box, note and selection steps because it discards their result, and before
  // path_shape, which can still replace the 1 with a path point's shape.
  if (record->web_views && record->view_tab >= 2 && !keeps_shape_in_view(tool, record->view_tab)) shape = 1;
  if (tool == tool_object_selection && record->path_count > 0) shape = path_shape(*record, ix, iy, shape);
  return shape;
}

void choose_tool_cursor() {
  if (!image_record(current_image)) {
    tool_cursor = 1;
    return;
  }
  int32_t ix = -1, iy = -1;
  screen_to_image(current_image, mouse_x, mouse_y, ix, iy);
  tool_cursor = tool_cursor_for(current_image, ix, iy, modifier_word);
}
