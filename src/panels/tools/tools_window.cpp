// The Tools window: its building, the clicks on the tool grid and the variant pop-ups (see
// tools_window.h).
#include "panels/tools/tools_window.h"

#include <algorithm>
#include <vector>

#include "app/config/settings_panels.h"
#include "app/config/settings_tools.h"
#include "app/config/tool_numbers.h"
#include "gui/controls/object_stream.h"
#include "gui/dialogs/dialog_loop.h"
#include "gui/interaction/popup_menu.h"
#include "gui/windows/redraw.h"
#include "gui/windows/window_table.h"
#include "image/records/images.h"
#include "os/hooks.h"
#include "panels/tools/tool_table.h"
#include "plugins/host/plugin_tables.h"
#include "render/canvas/image_window_hooks.h"
#include "render/canvas/view_settings.h"

void (*open_about_hook)() = nullptr;
void (*edit_active_color_hook)(int32_t which) = nullptr;

namespace {

constexpr int32_t grid_x1 = 2, grid_y1 = 31, grid_x2 = 49, grid_y2 = 342;
// A remembered top-left corner gives the client rectangle (x, y)-(x + 57, y + 457).
constexpr int32_t remembered_width = 57, remembered_height = 457;
constexpr int32_t logo_shape = 20;
// The BrushFX pop-up lists the first seven kinds; the others go into "Other...".
constexpr int32_t brushfx_main_kinds = 7;

void grid_click(int32_t x, int32_t y) { clickedtool(x, y); }

void grid_tip(int32_t x, int32_t y, string255& text) {
  const int32_t column = std::clamp(x / tool_cell_size, 0, 1), row = std::clamp(y / tool_cell_size, 0, 12);
  text = tool_cell_tip(1 + 2 * row + column);
}

void foreground_well(int32_t, int32_t) { call_hook(edit_active_color_hook, 1); }
void background_well(int32_t, int32_t) { call_hook(edit_active_color_hook, 2); }
void swap_area(int32_t, int32_t) { swap_colors(); }
void default_area(int32_t, int32_t) { default_colors(); }

// The variant pop-up of a tool at the screen point: the value to store, or 0 for no choice.
int32_t run_variant_popup(int32_t tool, int32_t x, int32_t y) {
  const ttoolentry* entry = tool_entry(tool);
  std::vector<std::string> items, extras;
  if (tool == tool_brushfx) {
    // Without brush-effect kinds there is nothing to choose.
    if (brushfx_count < 1) return 0;
    for (int32_t kind = 1; kind <= brushfx_count; ++kind)
      (kind <= brushfx_main_kinds ? items : extras).push_back(brushfx_kind_name(kind));
    const int32_t chosen = tool_variant_menu(x, y, items.data(), static_cast<int32_t>(extras.size()),
                                             static_cast<int32_t>(items.size()), extras.empty() ? nullptr : extras.data());
    return chosen;  // the position in the pop-up is the kind's index
  }
  for (int32_t i = 0; i < entry->item_count; ++i) items.push_back(entry->items[i].caption);
  const int32_t chosen = tool_variant_menu(x, y, items.data(), 0, entry->item_count, nullptr);
  return chosen >= 1 && chosen <= entry->item_count ? entry->items[chosen - 1].value : 0;
}

void redraw_path_windows() {
  for (int32_t i = 1; i <= image_slot_count; ++i) {
    const timagerecord* image = image_record(i);
    if (image && image->path_count > 0 && image->window) redraw_window(image->window);
  }
}

}  // namespace

void openicons() {
  // The default place; a remembered corner is kept on the desktop.
  int32_t x1 = 5, y1 = 26, x2 = 62, y2 = 510;
  if (tool_window_placement.x1 != 0 || tool_window_placement.y1 != 0) {
    // The placement holds the window's outer corner once the frame is known.
    x1 = tool_window_placement.x1 + window_border_sizes.left;
    y1 = tool_window_placement.y1 + window_border_sizes.top;
    x2 = x1 + remembered_width;
    y2 = y1 + remembered_height;
  }
  tools_window = create_window(x1, y1, x2, y2, "Tools", wf_tool | wf_right_clicks);
  if (!tools_window) return;
  twinrecord& w = window_table[tools_window];
  w.workspace = 0;
  if (x1 != 5 || y1 != 26) keep_on_desktop(w.x1, w.y1, w.x2, w.y2);
  tool_window_placement.window = tools_window;

  static const int32_t logo_cursor = logo_shape;
  begin_objects();
  add_cursor_area(2, 3, 49, 27, &logo_cursor);
  add_mouse_area(2, 3, 49, 27, clicked_logo);
  add_paint_area(grid_x1, grid_y1, grid_x2, grid_y2, paint_toolbox);
  add_mouse_area(grid_x1, grid_y1, grid_x2, grid_y2, grid_click);
  add_tip_callback(grid_x1, grid_y1, grid_x2, grid_y2, grid_tip);
  add_mouse_area(12, 358, 36, 379, foreground_well);
  add_tip(12, 358, 36, 379, "Foreground and background colors");
  add_mouse_area(38, 365, 43, 386, background_well);
  add_mouse_area(19, 381, 37, 386, background_well);
  add_mouse_area(39, 357, 44, 362, swap_area);
  add_tip(39, 357, 44, 362, "Swap colors (X)");
  add_mouse_area(11, 382, 16, 387, default_area);
  add_tip(11, 382, 16, 387, "Restore to default colors");
  add_mouse_area(2, 391, 49, 406, clicked_edit_target);
  add_tip(2, 391, 17, 406, "Edit image");
  add_tip(18, 391, 33, 406, "Edit mask");
  add_tip(34, 391, 49, 406, "Edit selection");
  add_mouse_area(2, 410, 49, 433, clicked_web_toggles);
  add_tip(2, 410, 25, 433, "Show slices");
  add_tip(26, 410, 49, 433, "Show clickmaps");
  end_objects(tools_window);
  show_window(tools_window);
}

int32_t tool_variant_menu(int32_t x, int32_t y, const std::string* items, int32_t extra_count, int32_t count,
                          const std::string* extras) {
  tmenurecord* submenu = nullptr;
  if (extras && extra_count > 0) {
    new_menu_base(100);
    for (int32_t k = 0; k < extra_count; ++k) add_menu_item(extras[k], extras[k].empty() ? mi_separator : 0);
    submenu = get_current_menu();
  }
  new_menu_base(0);
  for (int32_t i = 0; i < count; ++i) add_menu_item(items[i], items[i].empty() ? mi_separator : 0);
  if (submenu) add_submenu("Other...", submenu, 0);
  tmenurecord* menu = get_current_menu();
  int32_t chosen = 0;
  executemenu(x, y, menu, chosen, mf_panel);
  free_menu(menu);
  free_menu(submenu);
  if (chosen > 100) return count + (chosen - 100);
  return chosen >= 1 && chosen <= count ? chosen : 0;
}

int32_t clickedtool(int32_t x, int32_t y) {
  const int32_t column = std::clamp(x / tool_cell_size, 0, 1), row = std::clamp(y / tool_cell_size, 0, 12);
  const int32_t tool = 1 + 2 * row + column;
  const ttoolentry* entry = tool_entry(tool);
  if (tool == current_tool) {
    if (entry->variant) {
      // The client origin: the window's corner moved in by the frame.
      int32_t cx = 0, cy = 0;
      if (window_in_use(tools_window)) {
        cx = window_table[tools_window].x1 + window_border_sizes.left;
        cy = window_table[tools_window].y1 + window_border_sizes.top;
      }
      const int32_t value = run_variant_popup(tool, cx + 21 + tool_cell_size * column, cy + 64 + tool_cell_size * row);
      if (value > 0) *entry->variant = value;
      if (window_in_use(tooloptions_window)) redraw_window(tooloptions_window);
    } else if (tool == tool_zoom && current_image) {
      zoom_actual_size();
    }
  }
  const int32_t old = current_tool;
  previous_tool = current_tool;
  current_tool = tool;
  if (window_in_use(tools_window)) redraw_window(tools_window);
  if (old != tool && (old == tool_object_selection || tool == tool_object_selection)) redraw_path_windows();
  if (old != tool && (old == tool_transform || tool == tool_transform)) {
    show_layer_bounds = tool == tool_transform ? -1 : 0;
    if (window_in_use(active_window)) redraw_window(active_window);
  }
  // The press is the cell's until it is let go: the main loop asks again for a button held at one
  // place, and would take the press for a second click, on what is by then the current tool, which
  // opens its variants.
  wait_left_release();
  return current_tool;
}
