// The Navigator window: its opening and closing, its four pages, the wheel, its two pop-ups and the
// zoom slider (see navigator.h).
#include <algorithm>
#include <string>

#include "app/config/settings_panels.h"
#include "app/config/settings_render.h"
#include "app/resources/units.h"
#include "app/run/startup_state.h"
#include "gui/controls/object_stream.h"
#include "gui/interaction/popup_menu.h"
#include "gui/windows/desktop.h"
#include "gui/windows/redraw.h"
#include "gui/windows/window_placement.h"
#include "gui/windows/window_table.h"
#include "image/records/images.h"
#include "os/translation.h"
#include "panels/tools/panel_pictures.h"
#include "panels/tools/tools_window.h"
#include "panels/windows/navigator.h"
#include "render/canvas/image_window_hooks.h"
#include "render/canvas/quick_zoom.h"
#include "render/canvas/view_zoom.h"

// Opens and closes the Navigator window, registers the controls of its four pages, and turns the
// wheel, the slider and two pop-ups into changes of shared settings. The controls are bound to
// global variables by address, so a painter, a menu and a slider meet in the same values, and a
// redraw is what makes a change visible. The slider and the wheel both set the zoom position and
// then go through navigator_zoom_changed, which asks the image for the new zoom.
int32_t navigator_first_color = 1, navigator_second_color = 3;

namespace {

constexpr int32_t navigator_flags = wf_close | wf_resizable | wf_minimize | wf_tool | wf_right_clicks;
constexpr int32_t navigator_width = 201, navigator_height = 160;
// These numbers follow the order of the add_title_tab calls in navigator_pages; moving a tab there
// means changing them here.
constexpr int32_t navigator_page_navigator = 2, navigator_page_exif = 4;

// Picture and click area share their corner. Negative coordinates count from the window's right or
// bottom edge, so the icon stays at the right when the window is resized.
void navigator_options_icon(tmouseareaproc proc) {
  add_image(-13, 2, panel_picture("options"), panel_picture_key, 0x21);
  add_mouse_area(-13, 2, -1, 14, proc);
}

// One colour submenu of the Info pop-up, ids base + 1 .. base + 10.
tmenurecord* navigator_color_menu(int32_t base, int32_t chosen) {
  new_menu_base(base);
  const char* const items[] = {"Actual color", "", "RGB", "CMYK", "CIE Lab", "Grayscale", "HDR", "", "Indexed", "Opacity"};
  // The choice is the item's place counted from 1, which is also its id less the base: "HDR" in
  // the first submenu has id 107 and choice 7.
  for (int32_t i = 0; i < 10; ++i) {
    if (!*items[i])
      add_menu_item("", mi_separator);
    else
      add_check_item(tr(items[i]), chosen == i + 1, 0);
  }
  // Must be taken before the next new_menu_base, which starts another menu as the current one.
  return get_current_menu();
}

void navigator_info_menu(int32_t, int32_t) {
  tmenurecord* first = navigator_color_menu(100, navigator_first_color);
  tmenurecord* second = navigator_color_menu(200, navigator_second_color);
  new_menu_base(300);
  // Pixels get id 301 and entry i of the table gets 302 + i, so id - 300 is the value of
  // ruler_units directly.
  add_check_item(tr("pixels"), ruler_units == 1, 0);
  for (size_t i = 0; i < units_table.size(); ++i)
    add_check_item(units_table[i].name.view(), ruler_units == int32_t(i) + 2, 0);
  tmenurecord* units = get_current_menu();
  // The parent menu is built last: its submenus must exist already, and it must be the current
  // menu when it is shown.
  new_menu_base(0);
  add_submenu(tr("First color"), first, 0);
  add_submenu(tr("Second color"), second, 0);
  add_submenu(tr("Coordinate units"), units, 0);
  const int32_t id = panel_menu_at_mouse(get_current_menu());
  // The hundreds tell the submenu: 205 sets the second colour to 5. An id outside the three ranges
  // changes nothing and skips the redraw.
  if (id >= 101 && id <= 199) navigator_first_color = id - 100;
  else if (id >= 201 && id <= 299) navigator_second_color = id - 200;
  else if (id >= 301 && id <= 399) ruler_units = id - 300;
  else return;
  redraw_desktop();
}

void navigator_magnifier_menu(int32_t, int32_t) {
  new_menu_base(0);
  add_check_item(tr("Show cursor"), magnifier_show_position != 0, 0);
  add_check_item(tr("Display zoom"), magnifier_show_zoom != 0, 0);
  add_menu_item("", mi_separator);
  const char* const zooms[] = {"Actual pixels", "200%", "400%", "600%", "800%", "1000%", "1200%", "1400%", "1600%", "1800%"};
  // Runs parallel to the texts above. The two check items and the separator take ids 1 to 3, so
  // the zooms start at 4: id 6 picks values[2], which is 4, for "400%".
  const int32_t values[] = {1, 2, 4, 6, 8, 10, 12, 14, 16, 18};
  for (const char* z : zooms) add_menu_item(tr(z), 0);
  const int32_t id = panel_menu_at_mouse(get_current_menu());
  if (id == 1) magnifier_show_position = magnifier_show_position ? 0 : -1;
  else if (id == 2) magnifier_show_zoom = magnifier_show_zoom ? 0 : -1;
  else if (id >= 4 && id <= 13) magnifier_zoom = values[id - 4];
  else return;
  if (window_in_use(navigator_window)) redraw_window(navigator_window);
}

// Controls belong to the tab added last before them, so the order of the calls is the layout of
// the pages.
void navigator_pages() {
  add_title_tab(tr("Info"), &navigator_mode);
  navigator_options_icon(navigator_info_menu);
  add_paint_area(5, 25, -5, -5, draw_navigator_info);

  add_title_tab(tr("Navigator"), &navigator_mode);
  // The painter, the click area and the cursor callback take the same rectangle; change all three
  // together.
  add_paint_area(3, 23, -53, -3, draw_navigator_view);
  add_click_area(3, 23, -53, -3, clickednavigator);
  add_cursor_callback(3, 23, -53, -3, navigator_cursor, 0);
  add_int_slider_callback(-45, -6, -55, &navigator_zoom_position, 1, 16, navigator_zoom_changed, 0);
  add_state_button(-48, -40, -3, -23, tr("1:1"), zoom_actual_size, zoom_buttons_state);
  add_edit(-48, -20, -3, -3, &navigator_zoom_text, ef_string | ef_readonly | of_greyed);

  add_title_tab(tr("Zoom"), &navigator_mode);
  navigator_options_icon(navigator_magnifier_menu);
  // Registered ahead of the magnifier so that an odd zoom is raised before draw_zoom_view reads
  // it, 3 becoming 4.
  add_paint_area(0, 0, 0, 0, zoom_view_half);
  add_paint_area(2, 22, -3, -3, draw_zoom_view);

  add_title_tab(tr("EXIF"), &navigator_mode);
  add_paint_area(3, 23, -20, -3, draw_exif_list);
  // The upper limit is passed by address because draw_exif_list works it out again for the image
  // at hand.
  add_scrollbar(-16, 23, -3, -3, &navigator_exif_scroll, 0, &navigator_exif_scroll_max);
}

}  // namespace

void opennavigator() {
  if (window_in_use(navigator_window)) {
    if (window_table[navigator_window].docked) minimize_window(navigator_window);
    return;
  }
  const twindowplacement& p = navigator_window_placement;
  // Copies, so that placing and shifting the rectangle leaves the kept placement as it was.
  int32_t x1 = p.x1, y1 = p.y1, x2 = p.x2, y2 = p.y2;
  // The pages get the whole size: the frame and title bar lie around it (a kept placement holds the
  // grown rectangle already).
  if (p.x1 == 0 && p.y1 == 0)
    place_window(navigator_width + 2 * frame_edge, navigator_height + frame_top + frame_edge, x1, y1, x2, y2);
  keep_on_desktop(x1, y1, x2, y2);
  navigator_mode = 1;
  const int32_t window = create_window(x1, y1, x2, y2, tr("Navigator"), navigator_flags);
  if (!window) return;
  navigator_window = window;
  twinrecord& w = window_table[window];
  // The kept workspace applies only to windows opened during start-up; one opened later keeps what
  // create_window gave it.
  if (starting_up) w.workspace = p.workspace;
  // Closing through the window itself also runs closenavigator, so the placement is kept that way
  // too.
  w.close_proc = closenavigator;
  w.key_proc = navigator_keys;
  w.min_width = navigator_width;
  begin_objects();
  navigator_pages();
  end_objects(window);
  navigator_window_placement.open = -1;
  navigator_window_placement.window = window;
  show_window(window);
}

void closenavigator() {
  if (!window_in_use(navigator_window)) {
    navigator_window = 0;
    return;
  }
  // Comes before close_window, while the window's record still holds its rectangle.
  remember_window_placement(navigator_window_placement, navigator_window);
  close_window(navigator_window);
  navigator_window = 0;
}

void navigator_keys(int32_t, int32_t key) {
  if (key != -1 && key != -2) return;
  if (navigator_mode == navigator_page_navigator) {
    const int32_t before = navigator_zoom_position;
    // At either end of the slider the clamp leaves the position unchanged, and the image is then
    // not asked to zoom.
    navigator_zoom_position = std::clamp(navigator_zoom_position + (key == -1 ? 1 : -1), 1, 16);
    if (navigator_zoom_position != before) navigator_zoom_changed();
  } else if (navigator_mode == navigator_page_exif) {
    // May run past either end here; draw_exif_list clamps the offset in the redraw below.
    navigator_exif_scroll += key == -1 ? -exif_row_height : exif_row_height;
  } else {
    return;
  }
  if (window_in_use(navigator_window)) redraw_window(navigator_window);
}

void navigator_zoom_changed() {
  const timagerecord* r = image_record(current_image);
  if (!r || !r->in_use) return;
  const int32_t code = navigator_zoom_code(navigator_zoom_position);
  if (code == r->zoom) return;
  int32_t x = 0, y = 0;
  if (window_in_use(r->window)) {
    const twinrecord& w = window_table[r->window];
    // The middle of the visible image area in desktop coordinates: a window at 100 with its view
    // from 10 to 410 gives 310. Without a window the point stays 0, 0.
    x = w.x1 + (w.view_x1 + w.view_x2) / 2;
    y = w.y1 + (w.view_y1 + w.view_y2) / 2;
  }
  image_setzoom(current_image, x, y, code, false, zoom_fit_window != 0);
}
