// The fixed-width value of a layout line (see layouts.h).
#include <string>

#include "os/text_numbers.h"
#include "panels/windows/layouts.h"

namespace {

// Converts a placement to the fixed-width value of a layout line and back. Writer and parser must
// agree on the field widths, which add up to this constant: 2 + 1 + 1 + 4 * 4 = 20.
constexpr size_t layout_value_width = 20;

std::string layout_zero_filled(int32_t value, size_t width) {
  std::string text = std::to_string(value);
  if (text.size() < width) text.insert(0, width - text.size(), '0');
  return text;
}

// A failed conversion gives 0, so one bad group does not spoil the others.
int32_t layout_group(std::string_view value, size_t first, size_t count) {
  int32_t number = 0;
  return text_to_int_checked(value.substr(first, count), number) ? number : 0;
}

}  // namespace

// Paired by index with layout_rows in layouts.cpp: reorder both together, or a key restores
// another window.
const char* const layout_keys[layout_key_count] = {
    "ToolWindow",      "ColorWindow",     "LayerWindow",    "AnimationWindow",   "ZoomWindow",
    "ToolSetupWindow", "FileManager",     "TextureWindow",  "BrushWindow",       "PatternWindow",
    "NavigatorWindow", "WorkspaceWindow", "AssistantWindow", "OptimizeWindow",   "InputDeviceWindow",
    "ColorPickerWindow", "ClipboardWindow"};

std::string layout_value_text(const tlayoutvalue& v) {
  std::string text = layout_zero_filled(v.workspace, 2);
  text += v.open ? '1' : '0';
  text += v.docked ? '1' : '0';
  for (int32_t n : {v.x1, v.y1, v.x2, v.y2}) text += layout_zero_filled(n, 4);
  return text;
}

tlayoutvalue parse_layout_value(std::string_view value) {
  std::string text(value.substr(0, layout_value_width));
  // Padding keeps the fixed positions below in range. It goes on the right, so "0110012" reads as
  // workspace 1, open, undocked, x1 "0120" = 120.
  text.resize(layout_value_width, '0');
  tlayoutvalue v{};
  v.workspace = layout_group(text, 0, 2);
  v.open = text[2] == '1';
  v.docked = text[3] == '1';
  v.x1 = layout_group(text, 4, 4);
  v.y1 = layout_group(text, 8, 4);
  v.x2 = layout_group(text, 12, 4);
  v.y2 = layout_group(text, 16, 4);
  return v;
}
