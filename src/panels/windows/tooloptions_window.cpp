// The Tool options window: opening, closing, the wheel and the procedures its pages' controls run
// (see tooloptions.h). The pages are tooloptions_pages*.cpp.
#include "panels/windows/tooloptions.h"

#include <algorithm>
#include <string>

#include "app/config/settings_app.h"
#include "app/config/settings_panels.h"
#include "app/config/settings_tools.h"
#include "app/config/tool_numbers.h"
#include "app/dialogs/palette_tray.h"
#include "app/resources/brushes.h"
#include "app/resources/patterns.h"
#include "app/run/main_loop_hooks.h"
#include "app/run/startup_state.h"
#include "gui/controls/object_stream.h"
#include "gui/dialogs/color_chooser.h"
#include "gui/draw/lines.h"
#include "gui/draw/skin_values.h"
#include "gui/draw/translucent.h"
#include "gui/surface/primitives.h"
#include "gui/surface/screen_clip.h"
#include "gui/text/font.h"
#include "gui/text/text_draw.h"
#include "gui/windows/redraw.h"
#include "gui/windows/window_placement.h"
#include "gui/windows/window_table.h"
#include "image/records/images.h"
#include "os/hooks.h"
#include "os/input_state.h"
#include "os/translation.h"
#include "panels/colors/sampler_list.h"
#include "panels/tools/panel_pictures.h"
#include "panels/tools/tool_table.h"
#include "panels/windows/resource_windows.h"
#include "plugins/files/image_save.h"
#include "render/canvas/image_window_hooks.h"
#include "tools/crop/crop_frame.h"

// Length of the object stream as measured at the last opening, after all pages were added.
int32_t tooloptions_stream_length32 = 0;

namespace {

constexpr int32_t tooloptions_flags =
    wf_close | wf_resizable | wf_minimize | wf_tool | wf_right_clicks | wf_title_tabs_a;

// The grids of the Brushes and Patterns windows put about the active entries.
void tooloptions_position_grids() {
  // Puts the active brush fourth in view, but never starts before 2. With 50 brushes, 8 columns
  // and brush 49 active, the start is 46, then 42 because 46 + 8 passes 50. With 6 brushes the
  // same step gives -2, which is why the lower limit is applied again afterwards.
  brush_first = std::max(active_brush - 3, 2);
  if (brush_first + brush_columns > brush_count) brush_first = brush_count - brush_columns;
  if (brush_first < 2) brush_first = 2;
  brush_scroll_max = brush_count - brush_columns;
  // The same steps for patterns, with the active one fifth in view and 1 as the lowest start.
  pattern_first = std::max(active_pattern - 4, 1);
  if (pattern_first + pattern_columns > pattern_count) pattern_first = pattern_count - pattern_columns;
  if (pattern_first < 1) pattern_first = 1;
  pattern_scroll_max = pattern_count - pattern_columns;
}

// The tool's icon: its own, or the picture of its variant in force, each shown while the variant
// has its value.
void tooloptions_icon(int32_t tool) {
  const std::string base = "tool_" + std::to_string(tool);
  const ttoolentry* entry = tool_entry(tool);
  // One plain icon is enough when the tool has no table entry, no variant variable or no first
  // variant picture. The entry is tested first because the next test reads through it.
  if (!entry || !entry->variant || !panel_picture(base + "_1")) {
    add_image(3, 3, panel_picture(base), panel_picture_key, 0x21);
    return;
  }
  // Numbers without a picture are skipped, so gaps are allowed up to 24. All pictures go to the
  // same place, and each sub-page is tied to its own variant value.
  for (int32_t v = 1; v <= 24; ++v) {
    const timagebuffer* picture = tool_picture(tool, v);
    if (!picture) continue;
    begin_subpage(0, 0, -1, -1, "", v, entry->variant, of_greyed);
    add_image(3, 3, picture, panel_picture_key, 0x21);
    end_subpage();
  }
}

}  // namespace

// With the window already open, a docked one is passed to minimize_window and a free one is left
// alone. Otherwise this works out the place, creates the window, fills its object stream and only
// then shows it.
void opentooloptions() {
  if (window_in_use(tooloptions_window)) {
    if (window_table[tooloptions_window].docked) minimize_window(tooloptions_window);
    return;
  }
  zoom_options_page = 1;
  tooloptions_position_grids();
  const twindowplacement& p = tool_setup_window_placement;
  int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  // A stored place counts only when both x1 and y1 are non-zero. Its right edge is worked out
  // again from the fixed width, so only position and height are kept. Otherwise the window goes to
  // the lower right of the desktop. Edges are inclusive, hence the 1 taken off.
  if (p.x1 != 0 && p.y1 != 0) {
    x1 = p.x1, y1 = p.y1, x2 = x1 + tooloptions_width - 1, y2 = p.y2;
  } else {
    x2 = desktop_area.x2, x1 = x2 - (tooloptions_width - 1);
    y2 = desktop_area.y2 - 1, y1 = y2 - (tooloptions_height - 1);
  }
  keep_on_desktop(x1, y1, x2, y2);
  const int32_t window = create_window(x1, y1, x2, y2, tr("Tool options"), tooloptions_flags);
  // On failure nothing has been recorded yet: the window number and the placement keep their
  // former values.
  if (!window) return;
  tooloptions_window = window;
  twinrecord& w = window_table[window];
  // The stored workspace is applied only during start-up; a window opened later keeps the one
  // create_window gave it.
  if (starting_up) w.workspace = p.workspace;
  w.close_proc = closetooloptions;
  // Equal limits leave only the height resizable. The pages place their controls at fixed
  // positions and rely on this width.
  w.min_width = w.max_width = tooloptions_width;
  w.key_proc = tooloptions_keys;
  begin_objects();
  // The page functions append to the stream one after another, so their order is the order of the
  // title tabs.
  add_tooloptions_pages_1_to_12();
  add_tooloptions_pages_13_to_16();
  add_tooloptions_pages_17_to_26();
  // Taken before end_objects, while the buffer still holds the finished stream.
  tooloptions_stream_length32 = object_buffer_length32;
  end_objects(window);
  tool_setup_window_placement.open = -1;
  tool_setup_window_placement.window = window;
  show_window(window);
}

void closetooloptions() {
  if (!window_in_use(tooloptions_window)) {
    tooloptions_window = 0;
    return;
  }
  // The placement is read from the live window, so this has to come before close_window.
  remember_window_placement(tool_setup_window_placement, tooloptions_window);
  close_window(tooloptions_window);
  tooloptions_window = 0;
}

// Keys reach the sampler list only while its page is in view, which takes both the pan tool and
// pan_mode 3. Of all keys, only codes -1 and -2 are passed on.
void tooloptions_keys(int32_t, int32_t key) {
  if ((key == -1 || key == -2) && current_tool == tool_pan_image && pan_mode == 3) sampler_keys(key);
}

bool zoom_options_compact() { return zoom_options_page == 1; }

void tooloptions_header_paint(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  fill_rect_clipped(x1, y1, x2, y2, pack_color(245, 245, 245));
  const int32_t amount = bevel_amounts[1];
  // The four lines share out the corners so that no pixel is shaded twice: the top line has both
  // upper corners, the left line the lower left and the bottom line the lower right.
  lighten_hline(x1, x2, y1, amount);
  lighten_vline(x1, y1 + 1, y2, amount);
  darken_hline(x1 + 1, x2, y2, amount);
  darken_vline(x2, y1 + 1, y2 - 1, amount);
}

void zoom_options_toggle() {
  // Any value other than 1 leads back to 1. The redraw is needed because the sub-pages depend on
  // this variable.
  zoom_options_page = zoom_options_page == 1 ? 2 : 1;
  if (window_in_use(tooloptions_window)) redraw_window(tooloptions_window);
}

void text_color_paint(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  // A black frame one pixel wide with the colour inside it, drawn from the same text_color_rgb
  // that text_color_click hands to the chooser.
  draw_rectangle_clipped(x1, y1, x2, y2, pack_color(0, 0, 0));
  fill_rect_clipped(x1 + 1, y1 + 1, x2 - 1, y2 - 1,
                    pack_color(uint8_t(text_color_rgb[0]), uint8_t(text_color_rgb[1]), uint8_t(text_color_rgb[2])));
}

void text_color_click(int32_t, int32_t) {
  choosecolor(mouse_x, mouse_y, palette_colors, palette_count, text_color_rgb[0], text_color_rgb[1], text_color_rgb[2], 0);
  if (window_in_use(tooloptions_window)) redraw_window(tooloptions_window);
}

void browser_preview_html() {
  if (!image_record(current_image)) return;
  // The optimize hook runs before the web save; with no current image neither is reached.
  call_hook(image_optimize_hook);
  image_save_forweb(current_image, true);
}

void tooloptions_crop_size_paint(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  // Text longer than the field is cut at its edge. The clip must be popped again, or later drawing
  // would stay confined to it.
  push_clip(x1, y1, x2, y2);
  current_face = 0;
  draw_text_clipped(x1, y1, crop_size_text.view(), text_color);
  pop_clip();
}

void tooloptions_header(int32_t tool, const char* name, const char* description) {
  // The tab opens the tool's page, so the band, the icon and both labels must follow it. The band
  // is added before them because it fills the whole strip they stand on.
  add_title_tab("", &current_tool);
  add_paint_area(0, 0, -1, 30, tooloptions_header_paint);
  tooloptions_icon(tool);
  const tskinrgb& title = window_titlebar_color1;
  add_label(30, 5, tr(name), pack_color(uint8_t(title.r), uint8_t(title.g), uint8_t(title.b)), 0x1);
  add_label(33, 17, tr(description), pack_color(128, 128, 128), 0x2);
}

void tooloptions_no_options() { add_label(5, 38, tr("There are no options for this tool."), text_color, 0); }
