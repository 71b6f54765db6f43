// The tool numbers that current_tool (settings_tools.h) holds: the cells of the Tools window in
// their order, two to a row, from the top left. A number outside tool_move..tool_image_map is no
// tool.
#pragma once
#include <cstdint>

enum ttoolnumber : int32_t {
  tool_move = 1,
  tool_object_selection = 2,
  tool_selection = 3,
  tool_magic_wand = 4,
  tool_stamp = 5,
  tool_transform = 6,
  tool_airbrush = 7,
  tool_brush = 8,
  tool_eraser = 9,
  tool_brushfx = 10,
  tool_spray = 11,
  tool_fill_can = 12,
  tool_pan_image = 13,
  tool_zoom = 14,
  tool_gradient = 15,
  tool_text = 16,
  tool_bezier_curve = 17,
  tool_line = 18,
  tool_circle_or_ellipse = 19,
  tool_rectangle = 20,
  tool_custom_shape = 21,
  tool_polygon = 22,
  tool_notes = 23,
  tool_preview_in_browser = 24,
  tool_slice = 25,
  tool_image_map = 26,
};
