// Placement texts of tool windows and flag strings (see config_placement.h).
#include "app/config/config_placement.h"

#include <algorithm>
#include <string>

#include "app/config/config_hooks.h"
#include "app/config/config_keys.h"
#include "gui/windows/window_placement.h"
#include "os/hooks.h"
#include "os/settings_file.h"
#include "os/text.h"

namespace {

void border_sizes(int32_t& left, int32_t& top, int32_t& right, int32_t& bottom) {
  left = top = right = bottom = 0;
  call_hook(window_border_sizes_hook, left, top, right, bottom);
}

// The number in characters [first, first + count) of text (0-based), 0 when it does not parse.
int32_t field_at(std::string_view text, size_t first, size_t count) {
  if (first >= text.size()) return 0;
  int32_t value = 0;
  return text_to_int_checked(text.substr(first, count), value) ? value : 0;
}

}  // namespace

string255 placement_field(int32_t value, int32_t width) {
  // The widest negative number that still fits: "-999" in four characters, "-9" in two.
  int32_t limit = 1;
  for (int32_t i = 0; i < width; ++i) limit *= 10;
  value = std::clamp(value, -(limit / 10 - 1), limit - 1);
  if (value >= 0) return pad_text(int_to_text(value).view(), width, '0');
  string255 digits = pad_text(int_to_text(-value).view(), width - 1, '0');
  string255 text("-");
  text.append(digits.view());
  return text;
}

string255 window_geometry_text(int32_t window, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  int32_t workspace = 1;
  char open = '0', docked = '0';
  twindowgeometry live{};
  bool is_live = window != 0 && call_hook_or(false, window_geometry_hook, window, live);
  if (window != 0) {
    open = '1';
    if (is_live) {
      workspace = live.workspace;
      x1 = live.x1, y1 = live.y1, x2 = live.x2, y2 = live.y2;
    }
  }
  int32_t left, top, right, bottom;
  border_sizes(left, top, right, bottom);
  x1 += left, y1 += top, x2 -= right, y2 -= bottom;
  if (is_live && live.docked) {
    docked = '1';
    // A docked window is kept with the client rectangle it will have again when undocked: against
    // the desktop's left edge it keeps its left edge, elsewhere its right edge. (Mixing the outer
    // edge with the client one would move it by the frame's width at every start.)
    if (live.x1 == live.desktop_left)
      x2 = live.x1 + live.undocked_width - right;
    else
      x1 = live.x2 - live.undocked_width + left;
  }
  string255 text = placement_field(workspace, 2);
  text.append(std::string_view(&open, 1));
  for (int32_t v : {x1, y1, x2, y2}) text.append(placement_field(v, 4).view());
  text.append(std::string_view(&docked, 1));
  return text;
}

void write_window_geometry(std::string_view key, int32_t window, int32_t x1, int32_t y1, int32_t x2,
                           int32_t y2) {
  settings_set(key, window_geometry_text(window, x1, y1, x2, y2).view());
}

void read_window_geometry(std::string_view text, int32_t& x1, int32_t& y1, int32_t& x2, int32_t& y2,
                          int32_t& open, int32_t& docked, int32_t& workspace) {
  x1 = y1 = x2 = y2 = 0;
  open = docked = 0;
  workspace = 1;
  if (text.empty()) return;
  workspace = field_at(text, 0, 2);
  open = text.size() > 2 && text[2] == '1' ? -1 : 0;
  int32_t left, top, right, bottom;
  border_sizes(left, top, right, bottom);
  x1 = field_at(text, 3, 4) - left;
  y1 = field_at(text, 7, 4) - top;
  x2 = field_at(text, 11, 4) + right;
  y2 = field_at(text, 15, 4) + bottom;
  docked = text.size() > 19 && text[19] == '1' ? -1 : 0;
}

void read_window_placement(std::string_view text, twindowplacement& p) {
  read_window_geometry(text, p.x1, p.y1, p.x2, p.y2, p.open, p.docked, p.workspace);
  placement_read_as_outer(p);
}

string255 placement_text(const twindowplacement& p) {
  if (p.window != 0 || !placement_holds_client(p)) return window_geometry_text(p.window, p.x1, p.y1, p.x2, p.y2);
  // A client rectangle is what the text keeps: the frame that the text's conversion adds is taken
  // off first.
  int32_t left, top, right, bottom;
  border_sizes(left, top, right, bottom);
  return window_geometry_text(0, p.x1 - left, p.y1 - top, p.x2 + right, p.y2 + bottom);
}

void reframe_placements(int32_t old_left, int32_t old_top, int32_t old_right, int32_t old_bottom) {
  // Without the frame's hook the placements were read and are written without a frame.
  if (!window_border_sizes_hook) return;
  int32_t left, top, right, bottom;
  border_sizes(left, top, right, bottom);
  for (const tsettingkey& row : setting_key_table()) {
    if (row.kind != setting_placement) continue;
    twindowplacement& p = *static_cast<twindowplacement*>(row.global);
    if (placement_holds_client(p)) continue;
    p.x1 -= left - old_left;
    p.y1 -= top - old_top;
    p.x2 += right - old_right;
    p.y2 += bottom - old_bottom;
  }
}

void write_flag_string(std::string_view key, const int32_t* flags, int32_t count) {
  std::string text;
  for (int32_t i = 0; i < count; ++i) text += flags[i] ? '1' : '0';
  settings_set(key, text);
}

void read_flag_string(std::string_view key, int32_t* flags, int32_t count) {
  // Characters past the end of the value count as '0'.
  string255 value = settings_get(key);
  for (int32_t i = 0; i < count; ++i)
    flags[i] = static_cast<size_t>(i) < value.size() && value[i] == '1' ? -1 : 0;
}
