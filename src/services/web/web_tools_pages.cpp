// The Web tools window's "Color table", "Slice" and "Map" pages (web_tools_pages.h): the current
// slice's palette drawn and edited through its right-click menu, and the slice's and image map's
// link fields, loaded when another slice or map becomes current and written back at every paint.
#include "services/web/web_tools_pages.h"

#include <algorithm>
#include <string>

#include "app/config/active_colors.h"
#include "app/config/settings_services.h"
#include "gui/controls/object_hooks.h"
#include "gui/controls/object_stream.h"
#include "gui/draw/lines.h"
#include "gui/draw/skin_values.h"
#include "gui/interaction/dispatch.h"
#include "gui/interaction/popup_menu.h"
#include "gui/surface/primitives.h"
#include "gui/surface/screen_clip.h"
#include "gui/text/text_draw.h"
#include "gui/windows/redraw.h"
#include "gui/windows/window_table.h"
#include "image/records/images.h"
#include "os/hooks.h"
#include "os/input_state.h"
#include "os/translation.h"
#include "render/canvas/image_window_hooks.h"
#include "services/web/map_properties.h"
#include "services/web/web_color_table.h"
#include "services/web/web_hooks.h"
#include "services/web/web_optimize.h"
#include "services/web/web_tools_lists.h"

namespace {

// A cell is drawn 12 pixels wide but placed every 11, so neighbours share an outline.
constexpr int32_t cell_step = 11, cells_per_row = 16;
// The position of "Custom..." in the palette list, the same value as palette_custom.
constexpr int32_t custom_palette = 9;

// Both in pixels, not rows. The maximum is worked out by draw_color_table and read by the
// scrollbar and the wheel.
int32_t table_scroll = 0, table_scroll_max = 0;
// 1 while the current slice's palette has entries that are not web safe (the shift button shows).
int32_t table_unsafe = 0;
// 1 while the current image has slices (the Slice page's fields show).
int32_t slice_page_shown = 0;

// The fields of the Slice and Map pages.
string255 slice_name, slice_url, slice_target;
// A 1-based position in slice_content_menu.
int32_t slice_content = 1;
int32_t slice_cell_red = 255, slice_cell_green = 255, slice_cell_blue = 255;
string255 map_name, map_url, map_target;
string255 map_shape_text;

// What the Slice and Map pages showed at their last paint.
int32_t slice_seen_image = -1, slice_seen_slice = -1, map_seen_image = -1, map_seen_map = -1;

// The current slice, or null when there is no image, no slice array or no valid current number.
// The pointer leads into the image's own array, so callers fetch it anew each time and do not keep
// it.
tslicerecord* current_slice_record() {
  timagerecord* r = image_record(current_image);
  if (!r || !r->slices || r->current_slice < 1 || r->current_slice > r->slice_count) return nullptr;
  return &r->slices[r->current_slice - 1];
}

timagemaprecord* current_map_record() {
  timagerecord* r = image_record(current_image);
  if (!r || !r->maps || r->current_map < 1 || r->current_map > r->map_count) return nullptr;
  return &r->maps[r->current_map - 1];
}

void redraw_current_image() {
  const timagerecord* r = image_record(current_image);
  if (r && window_in_use(r->window)) redraw_window(r->window);
}

void redraw_web_tools() {
  if (window_in_use(web_tools_window)) redraw_window(web_tools_window);
}

// ---- Color table ----

bool has_transparent(const tslicerecord& s) {
  // no_transparent_index is 0xFFFF, far above any palette count, so the upper bound also covers
  // the case of no transparent entry.
  return s.transparent_index >= 0 && s.transparent_index < s.palette_count;
}

// Draws one palette entry as an outlined square. The transparent entry becomes a red cross on
// white and returns early, so it never gets the web-safe mark.
void draw_cell(const tslicerecord& s, int32_t i, int32_t x, int32_t y) {
  const int32_t outline = pack_color(0, 0, 0);
  hline_clipped(x, x + 11, y, outline);
  hline_clipped(x, x + 11, y + 11, outline);
  vline_clipped(x, y, y + 11, outline);
  vline_clipped(x + 11, y, y + 11, outline);
  const uint8_t* c = s.palette[i];
  if (has_transparent(s) && i == s.transparent_index) {
    fill_rect_clipped(x + 1, y + 1, x + 10, y + 10, pack_color(255, 255, 255));
    const int32_t red = pack_color(255, 0, 0);
    draw_line(x + 1, y + 1, x + 10, y + 10, red);
    draw_line(x + 10, y + 1, x + 1, y + 10, red);
    return;
  }
  fill_rect_clipped(x + 1, y + 1, x + 10, y + 10, pack_color(c[0], c[1], c[2]));
  // Web-safe channels are multiples of 51: 51, 102, 255 gets the mark, 50, 102, 255 does not.
  if (c[0] % 51 == 0 && c[1] % 51 == 0 && c[2] % 51 == 0) {
    // The mark must show on any colour: a light and a dark pixel pair in the corner.
    fill_rect_clipped(x + 8, y + 8, x + 9, y + 9, pack_color(255, 255, 255));
    put_pixel_clipped(x + 9, y + 9, pack_color(0, 0, 0));
  }
}

// Besides drawing, it refreshes the scroll range and table_unsafe, which other controls of the
// page read. Both are updated even without a current slice, when the count is 0.
void draw_color_table(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  const tslicerecord* s = current_slice_record();
  const int32_t count = s ? std::clamp(s->palette_count, 0, 256) : 0;
  // Rounds up, so 17 colours take two rows.
  const int32_t rows = (count + cells_per_row - 1) / cells_per_row;
  // The extra pixel is the bottom outline of the last row: 256 colours need 16 x 11 + 1 = 177
  // pixels, so an area 100 high scrolls by up to 77.
  table_scroll_max = std::max(0, rows * cell_step + 1 - (y2 - y1 + 1));
  table_scroll = std::clamp(table_scroll, 0, table_scroll_max);
  table_unsafe = s && color_table_web_safe_count(*s) < count ? 1 : 0;
  if (!s) return;
  // Rows scrolled partly or wholly out of the area are still drawn, and the clip cuts them off.
  push_clip(x1, y1, x2, y2);
  for (int32_t i = 0; i < count; ++i)
    draw_cell(*s, i, x1 + (i % cells_per_row) * cell_step, y1 - table_scroll + (i / cells_per_row) * cell_step);
  pop_clip();
}

void draw_table_summary(int32_t x1, int32_t y1, int32_t, int32_t) {
  const tslicerecord* s = current_slice_record();
  if (!s) return;
  std::string text = std::to_string(s->palette_count) + " " + std::string(tr("colors"));
  if (has_transparent(*s)) text += ", 1 " + std::string(tr("transp."));
  text += ", " + std::to_string(color_table_web_safe_count(*s)) + " " + std::string(tr("web safe"));
  // The text moves right by 20 when the shift button is shown in front of it. table_unsafe was set
  // by draw_color_table, whose area is added to the page earlier.
  draw_text_clipped(x1 + (table_unsafe ? 20 : 0), y1, text, text_color);
}

// The picture beside the summary: a transparent cell, as the table draws the transparent entry.
void draw_transparent_picture(int32_t x1, int32_t y1, int32_t, int32_t) {
  tslicerecord none{};
  // One entry, itself the transparent one, is the least that makes has_transparent true for
  // draw_cell.
  none.palette_count = 1;
  none.transparent_index = 0;
  draw_cell(none, 0, x1, y1);
}

// Menu ids: the 1-based positions, separators counted.
enum : int32_t {
  table_add_fg = 1, table_add_bg, table_add_custom,
  table_change_fg = 5, table_change_bg, table_change_custom,
  table_delete = 9, table_transparent, table_import = 12, table_export,
};

// Lets the user pick a colour, starting from the given one. False means that no picker is
// installed, and out is then unset.
bool ask_color(const uint8_t start[3], uint8_t out[3]) {
  if (!choosecolor_hook) return false;
  int32_t r = start[0], g = start[1], b = start[2];
  choosecolor_hook(mouse_x, mouse_y, nullptr, 0, r, g, b, 0);
  // Clamped before narrowing, as a value outside 0..255 would otherwise wrap round.
  out[0] = uint8_t(std::clamp(r, 0, 255)), out[1] = uint8_t(std::clamp(g, 0, 255)), out[2] = uint8_t(std::clamp(b, 0, 255));
  return true;
}

// The colour an Add or Change entry writes: the foreground, the background or a chosen one.
bool entry_color(int32_t id, uint8_t rgb[3]) {
  // A separator follows each group of three, so the groups start four apart: ids 1 and 5 both give
  // 0, ids 3 and 7 both give 2.
  const int32_t which = (id - table_add_fg) % 4;  // 0 foreground, 1 background, 2 custom
  const uint8_t* fg = foreground_color.rgb.bytes;
  const uint8_t* bg = background_color.rgb.bytes;
  if (which == 0) std::copy(fg, fg + 3, rgb);
  else if (which == 1) std::copy(bg, bg + 3, rgb);
  else return ask_color(fg, rgb);
  return true;
}

// Shows the palette's menu and applies the choice to the slice. The index may lie outside the
// palette; on_entry then tells color_table_greyed so. After a change the window is redrawn and the
// image optimised again, so that the pixels are mapped to the edited palette.
void table_menu(tslicerecord& s, int32_t index) {
  const bool on_entry = index >= 0 && index < s.palette_count;
  const tcolortablegrey grey = color_table_greyed(s.palette_count, on_entry);
  const auto flag = [](bool greyed) { return greyed ? mi_greyed : 0; };
  new_menu_base(0);
  for (const char* text : {"Add foreground", "Add background", "Add custom..."}) add_menu_item(tr(text), flag(grey.add));
  add_menu_item("", mi_separator);
  for (const char* text : {"Change to foreground", "Change to background", "Change to custom..."})
    add_menu_item(tr(text), flag(grey.change));
  add_menu_item("", mi_separator);
  add_menu_item(tr("Delete color"), flag(grey.remove));
  add_menu_item(tr("Make transparent"), 0);
  add_menu_item("", mi_separator);
  // The table's file format is not settled: both stay greyed rather than do nothing when chosen.
  add_menu_item(tr("Import color table"), mi_greyed);
  add_menu_item(tr("Export color table"), mi_greyed);
  const int32_t id = panel_menu_at_mouse(get_current_menu());
  uint8_t rgb[3];
  bool changed = false;
  // The order around && matters: rgb holds nothing until entry_color has succeeded.
  if (id >= table_add_fg && id <= table_add_custom) changed = entry_color(id, rgb) && color_table_add(s, index, rgb[0], rgb[1], rgb[2]);
  else if (id >= table_change_fg && id <= table_change_custom)
    changed = entry_color(id, rgb) && color_table_change(s, index, rgb[0], rgb[1], rgb[2]);
  else if (id == table_delete) changed = color_table_delete(s, index);
  else if (id == table_transparent) changed = color_table_make_transparent(s, index);
  // A dismissed menu or an edit that was not made ends here, which spares a full optimiser run.
  if (!changed) return;
  // The edited palette no longer matches a built-in choice, so the window's setting turns to
  // Custom.
  web_palette = custom_palette;
  redraw_web_tools();
  image_optimize();
}

void click_color_table(int32_t mouse_x_, int32_t mouse_y_, int32_t x1, int32_t y1, int32_t, int32_t) {
  tslicerecord* s = current_slice_record();
  if (!s) return;
  // With the mouse 25 pixels in and 5 down and the table scrolled by 22, the column is 25 / 11 = 2
  // and the row (5 + 22) / 11 = 2, which is entry 34.
  const int32_t column = (mouse_x_ - x1) / cell_step, row = (mouse_y_ - y1 + table_scroll) / cell_step;
  // A click right of the sixteenth column would otherwise count as a cell of the next row.
  const int32_t index = column < cells_per_row ? row * cells_per_row + column : -1;
  // Handled before the range check, so the menu also opens over the empty part of the table.
  if (click_button == 3) {
    table_menu(*s, index);
    return;
  }
  if (index < 0 || index >= s->palette_count) return;
  set_active_color_rgb(1, s->palette[index][0], s->palette[index][1], s->palette[index][2]);
  for (int32_t window : {colors_window, tools_window})
    if (window_in_use(window)) redraw_window(window);
}

// Follows the same steps as an edit from the menu: change the palette, turn the setting to Custom,
// redraw, optimise again.
void shift_to_web_safe() {
  tslicerecord* s = current_slice_record();
  if (!s) return;
  color_table_web_safe(*s);
  web_palette = custom_palette;
  redraw_web_tools();
  image_optimize();
}

// ---- Slice and Map ----

std::string cell_color_text() {
  // The slice stores its cell colour as three raw bytes. The list form keeps the length at three
  // even when a channel is 0.
  return std::string{char(slice_cell_red), char(slice_cell_green), char(slice_cell_blue)};
}

// Runs at each paint of the page and works both ways. When another slice or image has become
// current, the fields are loaded from its texts; otherwise edits made in the fields are written
// back. Texts 0 to 4 hold name, URL, target, content type and cell colour.
void sync_slice_page(int32_t, int32_t, int32_t, int32_t) {
  const timagerecord* r = image_record(current_image);
  slice_page_shown = r && r->slice_count > 0 ? 1 : 0;
  tslicerecord* s = current_slice_record();
  // Text 4 is the last one used, so a record with fewer than five is left alone.
  if (!s || !s->texts || s->text_count < 5) return;
  // r cannot be null here, since current_slice_record has found a slice through the same image.
  if (current_image != slice_seen_image || r->current_slice != slice_seen_slice) {
    slice_seen_image = current_image, slice_seen_slice = r->current_slice;
    slice_name = s->texts[0], slice_url = s->texts[1], slice_target = s->texts[2];
    const std::string kind = s->texts[3].str();
    // The type is stored as one digit. Empty text means 1, "2" gives 2, and a digit above 3 is
    // held at 3.
    slice_content = kind.empty() ? 1 : std::clamp(kind[0] - '0', 1, 3);
    const std::string cell = s->texts[4].str();
    if (cell.size() >= 3)
      slice_cell_red = uint8_t(cell[0]), slice_cell_green = uint8_t(cell[1]), slice_cell_blue = uint8_t(cell[2]);
  }
  const std::string kind(1, char('0' + slice_content));
  const bool same = s->texts[0] == slice_name && s->texts[1] == slice_url && s->texts[2] == slice_target &&
                    s->texts[3].str() == kind && s->texts[4].str() == cell_color_text();
  // Without this return each paint would set off another redraw of the image window. An empty type
  // text differs from "1", so it is written out the first time the slice is shown.
  if (same) return;
  s->texts[0] = slice_name, s->texts[1] = slice_url, s->texts[2] = slice_target;
  s->texts[3] = kind;
  s->texts[4] = cell_color_text();
  redraw_current_image();
}

// The Map page's counterpart of sync_slice_page, with three texts. The shape is only shown, never
// written back.
void sync_map_page(int32_t, int32_t, int32_t, int32_t) {
  const timagerecord* r = image_record(current_image);
  timagemaprecord* m = current_map_record();
  // Cleared first, so the page shows no shape when there is no current map.
  map_shape_text = "";
  if (!m || !m->texts || m->text_count < 3) return;
  constexpr const char* shapes[] = {"Rectangle", "Circle", "Polygon"};
  if (m->shape >= 1 && m->shape <= 3) map_shape_text = tr(shapes[m->shape - 1]);
  if (current_image != map_seen_image || r->current_map != map_seen_map) {
    map_seen_image = current_image, map_seen_map = r->current_map;
    map_name = m->texts[0], map_url = m->texts[1], map_target = m->texts[2];
  }
  if (m->texts[0] == map_name && m->texts[1] == map_url && m->texts[2] == map_target) return;
  m->texts[0] = map_name, m->texts[1] = map_url, m->texts[2] = map_target;
  redraw_current_image();
}

void draw_map_shape(int32_t x1, int32_t y1, int32_t, int32_t) { draw_text_clipped(x1, y1, map_shape_text.view(), text_color); }

// Greys the Properties button while no map is current.
void map_properties_state(uint16_t& flags) {
  if (!current_map_record()) flags |= of_greyed;
}

// The three rows that the Slice and Map pages have in common, 20 pixels apart. The controls are
// given the strings' addresses, so these must live as long as the window; the file-level fields
// do.
void add_link_fields(const char* first_label, string255* name, string255* url, string255* target) {
  const char* labels[] = {first_label, "URL:", "Target:"};
  for (int32_t i = 0; i < 3; ++i) add_label(50, 28 + 20 * i, tr(labels[i]), text_color, 8);
  add_edit(55, 24, 192, 41, name, ef_string);
  add_edit(55, 44, 192, 61, url, ef_string);
  // The target can be typed or taken from the list, whose first entry is empty.
  add_combo_edit(55, 64, 192, 81, slice_target_menu, target, cf_string);
}

}  // namespace

// The table's area is added first because its painter sets the values that the scrollbar, the
// summary and the shift button depend on.
void add_color_table_page() {
  add_title_tab(tr("Color table"), &web_tools_tab);
  add_paint_area(2, 21, -17, -26, draw_color_table);
  add_click_area(2, 21, -17, -26, click_color_table);
  // Given the addresses of the offset and its maximum, so it follows a palette that grows or
  // shrinks.
  add_scrollbar(-16, 21, -3, -26, &table_scroll, 0, &table_scroll_max);
  add_paint_area(2, -18, -20, -4, draw_table_summary);
  add_paint_area(-17, -18, -4, -5, draw_transparent_picture);
  add_tip(-17, -18, -4, -5, tr("Make selected palette color transparent"));
  begin_subpage(0, 0, -1, -1, "", 1, &table_unsafe, of_greyed);
  add_button(2, -20, 19, -3, "", shift_to_web_safe, 0);
  add_tip(2, -20, 19, -3, tr("Not all colors are web safe, click to shift them"));
  end_subpage();
}

void add_slice_page() {
  add_title_tab(tr("Slice"), &web_tools_tab);
  // Added ahead of the subpage, as its painter sets the slice_page_shown that the subpage tests.
  add_paint_area(0, 0, 0, 0, sync_slice_page);
  begin_subpage(0, 0, -1, -1, "", 1, &slice_page_shown, of_greyed);
  add_link_fields("Name:", &slice_name, &slice_url, &slice_target);
  add_label(50, 88, tr("Type:"), text_color, 8);
  add_label(50, 108, tr("Color:"), text_color, 8);
  add_dropdown(55, 84, 192, 101, slice_content_menu, &slice_content);
  add_color_button(55, 104, 192, 121, nullptr, 0, &slice_cell_red, &slice_cell_green, &slice_cell_blue, 0);
  add_separator(2, -3, -24);
  add_button(-138, -20, -73, -3, tr("Rollover"), nullptr, of_greyed);
  add_tip(-138, -20, -73, -3, tr("This feature will let you add JavaScript rollovers to your image"));
  add_button(-68, -20, -3, -3, tr("Properties"), nullptr, of_greyed);
  add_tip(-68, -20, -3, -3, tr("Here you can change additional properties of slice"));
  end_subpage();
}

// The link fields are here without a slice or map too; only the Properties button depends on a
// current map.
void add_map_page() {
  add_title_tab(tr("Map"), &web_tools_tab);
  add_paint_area(0, 0, 0, 0, sync_map_page);
  add_link_fields("Name:", &map_name, &map_url, &map_target);
  add_paint_area(3, -18, -72, -4, draw_map_shape);
  add_separator(2, -3, -24);
  add_state_button(-68, -20, -3, -3, tr("Properties"), image_map_properties, map_properties_state);
  add_tip(-68, -20, -3, -3, tr("Here you can change additional properties of map entry"));
}

// Scrolls the table by one row of cells: key -1 goes up, another value goes down. Pages other than
// 2, the color table, ignore it. The limit is the one found at the last paint.
void web_tools_table_wheel(int32_t key) {
  if (web_tools_tab != 2) return;
  table_scroll = std::clamp(table_scroll + (key == -1 ? -cell_step : cell_step), 0, std::max(0, table_scroll_max));
  if (window_in_use(web_tools_window)) redraw_window(web_tools_window);
}

// -1 matches no image or slice, so the next paint loads the fields from the current records.
// Otherwise old field contents could be taken for edits and written into them.
void web_tools_pages_reset() {
  slice_seen_image = slice_seen_slice = map_seen_image = map_seen_map = -1;
  table_scroll = 0;
}
