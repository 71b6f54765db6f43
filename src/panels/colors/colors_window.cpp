// The Colors window itself: opening and closing, its four pages' controls, the wheel, the colour
// model pop-up with the sliders it loads, the slider procedure and the spectrum pop-up (see
// colors_window.h). The Color page's painters are colors_color_page.cpp, the other pages
// colors_swatches.cpp, colors_styles.cpp and colors_histogram.cpp.
#include "panels/colors/colors_window.h"

#include <algorithm>
#include <cmath>

#include "app/config/settings_panels.h"
#include "app/run/startup_state.h"
#include "gui/controls/object_stream.h"
#include "gui/draw/skin_values.h"
#include "gui/interaction/popup_menu.h"
#include "gui/surface/screen.h"
#include "gui/windows/desktop.h"
#include "gui/windows/redraw.h"
#include "gui/windows/window_placement.h"
#include "gui/windows/window_table.h"
#include "os/hooks.h"
#include "os/rounding.h"
#include "os/translation.h"
#include "layers/window/layers_window.h"
#include "panels/colors/color_picker.h"
#include "panels/colors/colors_internal.h"
#include "panels/tools/panel_pictures.h"
#include "panels/tools/tools_window.h"
#include "render/canvas/image_window_hooks.h"

// Builds the Colors window as one object stream of four titled pages and carries edits between its
// controls and the foreground colour. Choosing a model converts foreground_color into the slots or
// floats of color_components; moving a slider goes the other way, packing the values into a
// tcolorvalue for set_active_color. The model pop-up, the slider subpages and their ranges come
// from one table, and color_panel_model selects the subpage shown. The window's number, page and
// model are shared globals, so the window must be created and these set before the stream is built
// and shown.
int32_t colors_page = 1;

namespace {

constexpr int32_t window_flags = wf_close | wf_resizable | wf_minimize | wf_tool | wf_right_clicks;
constexpr int32_t default_height = 90;  // the default client rectangle is 201 x 90
constexpr int32_t swatch_wheel_step = 13, style_wheel_step = 33;
constexpr int32_t warning_cursor = 20, spectrum_cursor = 15;

// The HDR sliders move in hundredths; the floats follow them at each change.
int32_t hdr_hundredths[3] = {0, 0, 0};

// One row describes a model's caption, slider count and ranges. Entries past the slider count are
// zero-filled and not read. The HDR ranges are written out in add_model_sliders, so a change to
// them must be made there as well.
struct tmodelpage {
  int32_t model;
  const char* caption;
  int32_t sliders;
  int32_t minimum[4], maximum[4];
};

// The row order is also the pop-up's item order: model_popup adds the captions in this order and
// color_model_of_popup_item indexes with item - 1. Moving a row therefore moves both together, but
// changes the item numbers given in the header.
const tmodelpage model_pages[] = {
    {color_model_gray, "Gray", 1, {0}, {255}},
    {color_model_rgb, "RGB", 3, {0, 0, 0}, {255, 255, 255}},
    {color_model_hsv, "HSV", 3, {0, 0, 0}, {360, 100, 100}},
    {color_model_cmyk, "CMYK", 4, {0, 0, 0, 0}, {100, 100, 100, 100}},
    {color_model_lab, "Lab", 3, {0, -128, -128}, {100, 127, 127}},
    {color_model_hdr, "HDR", 3, {0, 0, 0}, {200, 200, 200}},
};

void slider_moved() { color_slider_changed(); }

void options_icon(int32_t x, int32_t y, tmouseareaproc proc) {
  add_image(x, y, panel_picture("options"), panel_picture_key, picture_keyed);
  add_mouse_area(x, y, x + 12, y + 12, proc);
}

// A result outside the table becomes model 0, which leaves the current model alone. Greying Lab is
// for the user's eye; choose_color_model tests the same condition again before it switches.
void model_popup() {
  new_menu_base(0);
  for (const tmodelpage& page : model_pages)
    add_menu_item(tr(page.caption), page.model == color_model_lab && !lab_model_available() ? mi_greyed : 0);
  const int32_t model = color_model_of_popup_item(panel_menu_at_mouse(get_current_menu()));
  if (model) choose_color_model(model);
}

void spectrum_popup(int32_t, int32_t) {
  new_menu_base(0);
  add_check_item(tr("HSV Spectrum"), spectrum_type == 0, 0);
  add_check_item(tr("CMYK Spectrum"), false, mi_greyed);
  add_check_item(tr("Grayscale"), spectrum_type == 1, 0);
  add_check_item(tr("Active gradient"), spectrum_type == 2, 0);
  const int32_t chosen = panel_menu_at_mouse(get_current_menu());
  // The greyed CMYK item takes up position 2 but has no spectrum type, so the positions are not
  // simply shifted by one: item 1 gives type 0, item 3 gives 1 and item 4 gives 2.
  if (chosen == 1 || chosen == 3 || chosen == 4) {
    spectrum_type = chosen == 1 ? 0 : chosen - 2;
    redraw_colors_window();
  }
}

void colors_foreground_well(int32_t x, int32_t y) { opencolorpicker(x, y); }
void colors_background_well(int32_t x, int32_t y) { opencolorpicker_background(x, y); }
void colors_swap_area(int32_t, int32_t) { swap_colors(); }
void colors_default_area(int32_t, int32_t) { default_colors(); }
void spectrum_click(int32_t x, int32_t y) { clickedspectrum(x, y); }
void swatch_options(int32_t x, int32_t y) { swatch_menu(x, y); }
void histogram_options(int32_t x, int32_t y) { histogram(x, y); }

// The number fields of one model page, beside sliders 1..n.
void add_model_sliders(const tmodelpage& page) {
  for (int32_t i = 0; i < page.sliders; ++i) {
    // Rows are 20 pixels apart and the field starts 5 pixels above its slider: the third row (i =
    // 2) has its slider at 68 and its field from 63 to 80.
    const int32_t y = 28 + 20 * i, field_y = 23 + 20 * i;
    // HDR needs two variables per row, whole hundredths (0..200) for the slider and a float
    // (0.0..2.0) for the field. In the other models both controls are bound to the same slot.
    if (page.model == color_model_hdr) {
      add_int_slider_callback(52, 146, y, &hdr_hundredths[i], 0, 200, slider_moved, 0);
      add_float_spin(155, field_y, 193, field_y + 17, &color_components.hdr[i], 0.0f, 2.0f, 2, ef_small);
    } else {
      add_int_slider_callback(52, 146, y, &color_components.slots[i], page.minimum[i], page.maximum[i], slider_moved, 0);
      add_int_spin(155, field_y, 193, field_y + 17, &color_components.slots[i], page.minimum[i], page.maximum[i],
                   ef_small);
    }
  }
}

void add_colors_color_page() {
  // Static, so that the address given to add_cursor_area stays valid after this method has
  // returned.
  static const int32_t spectrum_shape = spectrum_cursor;
  add_title_tab(tr("Color"), &colors_page);
  options_icon(182, 2, spectrum_popup);
  add_paint_area(3, 23, 192, -25, draw_color_page);
  add_mouse_area(35, 25, 40, 30, colors_swap_area);
  add_tip(35, 25, 40, 30, tr("Swap colors (X)"));
  add_mouse_area(7, 50, 12, 55, colors_default_area);
  add_tip(7, 50, 12, 55, tr("Restore to default colors"));
  add_mouse_area(9, 27, 31, 46, colors_foreground_well);
  add_tip(9, 27, 31, 46, tr("Foreground and background colors"));
  // The background well lies partly behind the foreground one, so its visible part is an L: this
  // strip to the right of the foreground well and the next one below it.
  add_mouse_area(33, 34, 38, 53, colors_background_well);
  add_mouse_area(16, 48, 32, 53, colors_background_well);
  // Bound to value 1 of web_unsafe, so the warning comes and goes with that flag at a redraw and
  // the stream need not be rebuilt.
  begin_subpage(0, 0, -1, -1, "", 1, &web_unsafe, of_greyed);
  add_warning_area(26, 50, 25, 49, 44, 66, snap_web_safe, tr("Find nearest matching web safe color"));
  end_subpage();
  // All six slider sets are in the stream at the same place, told apart by color_panel_model. That
  // is why choose_color_model can switch models by setting the variable and redrawing.
  for (const tmodelpage& page : model_pages) {
    begin_subpage(0, 0, -1, -1, "", page.model, &color_panel_model, of_greyed);
    add_button(3, -38, 43, -23, tr(page.caption), model_popup, page.model == color_model_lab ? 0x100 : 0x4100);
    add_model_sliders(page);
    end_subpage();
  }
  // Painter, click and pointer shape use the same rectangle; move the three together, or clicks
  // will no longer match the colours seen.
  add_paint_area(3, -20, 192, -3, draw_spectrum);
  add_mouse_area(3, -20, 192, -3, spectrum_click);
  add_cursor_area(3, -20, 192, -3, &spectrum_shape);
}

// w: the width of the skin's scroll-bar piece.
void add_other_pages(int32_t w) {
  add_title_tab(tr("Swatch"), &colors_page);
  options_icon(182, 2, swatch_options);
  // The list stops two pixels short of the scroll bar: with w = 17 it ends at 173 and the bar runs
  // from 175 to 191.
  add_paint_area(3, 22, 190 - w, -4, draw_swatches);
  // clickedswatch takes the area's rectangle as well as the point, hence a click area here where
  // the style grid has a plain mouse area.
  add_click_area(3, 22, 190 - w, -4, clickedswatch);
  add_tip_callback(3, 22, 190 - w, -4, swatch_tip);
  add_scrollbar(192 - w, 22, 191, -4, &swatch_scroll, 0, &swatch_scroll_max);

  add_title_tab(tr("Style"), &colors_page);
  add_paint_area(3, 23, 190 - w, -4, draw_style_grid);
  add_mouse_area(3, 23, 190 - w, -4, clickedstyle);
  add_scrollbar(192 - w, 23, 191, -4, &style_scroll, 0, &style_scroll_max);

  add_title_tab(tr("Histogram"), &colors_page);
  options_icon(182, 2, histogram_options);
  // histogram_view selects one of two layouts: value 1 lets the histogram run down to -4, value 2
  // ends it at -44 so that the statistics fit in -43 to -4.
  begin_subpage(0, 0, -1, -1, "", 1, &histogram_view, of_greyed);
  add_paint_area(3, 23, 192, -4, draw_histogram_page);
  end_subpage();
  begin_subpage(0, 0, -1, -1, "", 2, &histogram_view, of_greyed);
  add_paint_area(3, 23, 192, -44, draw_histogram_page);
  add_paint_area(3, -43, 192, -4, draw_histogram_statistics);
  end_subpage();
  begin_subpage(0, 0, -1, -1, "", 1, &histogram_stale, of_greyed);
  add_warning_area(174, 21, 173, 20, 192, 39, refresh_histogram, tr("Histogram is not up to date, click to refresh"));
  end_subpage();
}

int32_t frame_height() { return window_border_sizes.top + window_border_sizes.bottom; }

}  // namespace

void redraw_colour_users() {
  for (int32_t window : {tools_window, tooloptions_window})
    if (window_in_use(window)) queue_redraw(window);
}

// The picture has its own corner so that the sensitive area can be a little larger: on the Color
// page it is drawn at 26, 50 while the area starts at 25, 49.
void add_warning_area(int32_t picture_x, int32_t picture_y, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                      tmouseareaproc proc, std::string_view tip) {
  static const int32_t warning_shape = warning_cursor;
  add_image(picture_x, picture_y, panel_picture("warning"), panel_picture_key, picture_keyed);
  add_mouse_area(x1, y1, x2, y2, proc);
  add_cursor_area(x1, y1, x2, y2, &warning_shape);
  add_tip(x1, y1, x2, y2, tip);
}

int32_t colors_scrollbar_width() { return layers_scrollbar_width() + 1; }

// Choosing the model already shown reloads its values from the foreground, refits the height and
// redraws, so no separate reload is needed. RGB slots are not reloaded here.
void sliders_follow_foreground() {
  if (window_in_use(colors_window) && color_panel_model != color_model_rgb) choose_color_model(color_panel_model);
}

void redraw_colors_window() {
  if (window_in_use(colors_window)) redraw_window(colors_window);
}

bool lab_model_available() { return color_management_loaded != 0 && color_transform_hook != nullptr; }

// Items count from 1, so item 5 reads row 4, Lab. The range test comes before the indexing, and 0
// can mean no choice because no row has model 0.
int32_t color_model_of_popup_item(int32_t item) {
  if (item < 1 || item > static_cast<int32_t>(std::size(model_pages))) return 0;
  return model_pages[item - 1].model;
}

void opencolorselector() {
  if (window_in_use(colors_window)) {
    if (window_table[colors_window].docked) minimize_window(colors_window);
    return;
  }
  const twindowplacement& p = color_window_placement;
  // Without a remembered place the window sits at the right screen edge: on a screen 1024 wide it
  // covers columns 823 to 1023 and rows 113 to 202.
  int32_t x1 = screen_width - colors_window_width, y1 = 113, x2 = screen_width - 1, y2 = 113 + default_height - 1;
  // A stored corner of 0, 0 counts as no stored place.
  if (p.x1 != 0 || p.y1 != 0) {
    x1 = p.x1;
    y1 = p.y1;
    x2 = x1 + colors_window_width - 1;
    // The minimum height includes the frame while this rectangle does not, so the borders are
    // taken off: with borders of 30 in all, the bottom is at least y1 + 96, which is 97 rows.
    y2 = std::max(p.y2, y1 + colors_min_height - frame_height() - 1);
  }
  keep_on_desktop(x1, y1, x2, y2);
  const int32_t window = create_window(x1, y1, x2, y2, tr("Colors"), window_flags);
  // On failure nothing has been stored yet, so colors_window and the placement keep their earlier
  // values.
  if (!window) return;
  colors_window = window;
  twinrecord& w = window_table[window];
  // The remembered workspace counts during start-up; a window opened later keeps the one
  // create_window gave it.
  if (starting_up) w.workspace = p.workspace;
  w.close_proc = closecolorselector;
  w.key_proc = colors_keys;
  w.hover_proc = [](int32_t, int32_t) {};
  w.min_width = w.max_width = colors_window_width;
  w.min_height = colors_min_height;
  // The default height can fall short of the minimum even with the frame. A window on rows 100 to
  // 219 has 120 rows, so its bottom moves to 226.
  if (w.y2 - w.y1 + 1 < w.min_height) w.y2 = w.y1 + w.min_height - 1;

  colors_page = 1;
  // Model and slots are set by hand because choose_color_model would go on to redraw the window,
  // whose objects do not exist yet.
  color_panel_model = color_model_rgb;
  for (int i = 0; i < 3; ++i) color_components.slots[i] = foreground_color.rgb.bytes[i];

  const int32_t scroll_width = colors_scrollbar_width();
  // The order of the title tabs gives the page numbers, Color 1 to Histogram 4, on which
  // colors_keys relies for pages 2 and 3. Controls must be added before end_objects hands the
  // stream to the window.
  begin_objects();
  add_colors_color_page();
  add_other_pages(scroll_width);
  end_objects(window);
  color_window_placement.open = -1;
  color_window_placement.window = window;
  show_window(window);
}

void closecolorselector() {
  if (!window_in_use(colors_window)) {
    colors_window = 0;
    return;
  }
  // The place has to be taken while the window still exists, and the number is cleared last
  // because both calls need it.
  remember_window_placement(color_window_placement, colors_window);
  close_window(colors_window);
  colors_window = 0;
}

// Pages 1 and 4 have nothing to scroll and leave offset null. The new offset is held within 0 and
// the maximum: from 5, a wheel step up on the swatches gives -8 and so 0. A negative maximum is
// raised to 0 first, since std::clamp needs its bounds in order.
void colors_keys(int32_t, int32_t key) {
  if (key != -1 && key != -2) return;
  int32_t *offset = nullptr, step = 0, maximum = 0;
  if (colors_page == 2) offset = &swatch_scroll, step = swatch_wheel_step, maximum = swatch_scroll_max;
  if (colors_page == 3) offset = &style_scroll, step = style_wheel_step, maximum = style_scroll_max;
  if (!offset) return;
  *offset = std::clamp(*offset + (key == -1 ? -step : step), 0, std::max(0, maximum));
  redraw_colors_window();
}

// Converts the foreground into the model's units without changing the foreground itself. An
// unknown model returns before color_panel_model is touched; with the window closed, the values
// and the model are still updated.
void choose_color_model(int32_t model) {
  if (model == color_model_lab && !lab_model_available()) return;
  const tactivecolor& f = foreground_color;
  int32_t* s = color_components.slots;
  switch (model) {
    case color_model_gray: s[0] = color_int(f.gray, 0); break;
    case color_model_rgb:
      for (int i = 0; i < 3; ++i) s[i] = f.rgb.bytes[i];
      break;
    case color_model_hsv:
      // Hue goes from 0..255 to degrees and the other two to percent: a stored 128 becomes 181
      // degrees, or 50 percent.
      s[0] = round_int(color_int(f.hsv, 0) * 360.0 / 255.0);
      s[1] = round_int(color_int(f.hsv, 1) / 2.55);
      s[2] = round_int(color_int(f.hsv, 2) / 2.55);
      break;
    case color_model_cmyk:
      for (int i = 0; i < 4; ++i) s[i] = round_int(f.cmyk.bytes[i] / 2.55);
      break;
    case color_model_lab:
      s[0] = round_int(f.lab.bytes[0] / 2.55);
      // a and b are signed values kept in unsigned bytes; the cast brings the sign back, so byte
      // 246 is shown as -10.
      s[1] = static_cast<int8_t>(f.lab.bytes[1]);
      s[2] = static_cast<int8_t>(f.lab.bytes[2]);
      break;
    case color_model_hdr:
      for (int i = 0; i < 3; ++i) color_components.hdr[i] = color_float(f.hdr, i);
      break;
    default: return;
  }
  color_panel_model = model;
  if (!window_in_use(colors_window)) return;
  twinrecord& w = window_table[colors_window];
  // The CMYK minimum is 20 pixels larger, exactly one slider row.
  const int32_t minimum = model == color_model_cmyk ? colors_min_height_cmyk : colors_min_height;
  // Kept from before the change: the old minimum tells whether the window must shrink, the old
  // bottom how far the uncovered strip reaches.
  const int32_t old_bottom = w.y2, old_minimum = w.min_height;
  w.min_height = minimum;
  if (w.y2 - w.y1 + 1 < minimum) w.y2 = w.y1 + minimum - 1;
  if (minimum < old_minimum && w.y2 - w.y1 + 1 > minimum) {
    // Leaving CMYK takes the fourth slider's room back: the window is cut to the new minimum.
    w.y2 = w.y1 + minimum - 1;
    // The window no longer covers the rows below its new bottom, so what lies beneath must be
    // drawn. Cut from rows 100 to 299 down to a minimum of 127, it ends at 226 and rows 227 to 299
    // are redrawn.
    redraw_desktop_area(w.x1, w.y2 + 1, w.x2, old_bottom);
  }
  redraw_window(colors_window);
}

void color_slider_changed() {
  const int32_t* s = color_components.slots;
  // Zeroed first, so channels that the model does not use go out as 0.
  tcolorvalue v{};
  const int32_t model = color_panel_model;
  switch (model) {
    case color_model_rgb:
      for (int i = 0; i < 3; ++i) v.bytes[i] = static_cast<uint8_t>(std::clamp(s[i], 0, 255));
      break;
    case color_model_lab:
      v.bytes[0] = static_cast<uint8_t>(std::clamp(round_int(s[0] * 2.55), 0, 255));
      // The reverse of the load in choose_color_model: -10 is stored as byte 246. Clamping comes
      // first because a value outside -128..127 would wrap in the cast.
      v.bytes[1] = static_cast<uint8_t>(static_cast<int8_t>(std::clamp(s[1], -128, 127)));
      v.bytes[2] = static_cast<uint8_t>(static_cast<int8_t>(std::clamp(s[2], -128, 127)));
      break;
    case color_model_cmyk:
      for (int i = 0; i < 4; ++i) v.bytes[i] = static_cast<uint8_t>(std::clamp(round_int(s[i] * 2.55), 0, 255));
      break;
    case color_model_gray: set_color_int(v, 0, std::clamp(s[0], 0, 255)); break;
    case color_model_hdr:
      // Reads the hundredths and not color_components.hdr, because the slider writes the former:
      // 150 gives 1.5.
      for (int i = 0; i < 3; ++i) set_color_float(v, i, hdr_hundredths[i] / 100.0f);
      break;
    case color_model_hsv:
      set_color_int(v, 0, round_int(s[0] * 255.0 / 360.0));
      set_color_int(v, 1, round_int(s[1] * 2.55));
      set_color_int(v, 2, round_int(s[2] * 2.55));
      break;
    default: return;
  }
  // Setting the colour writes the sliders back in the model's units; the HSV sliders keep the
  // degrees and percents the user set, which the 0..255 scale cannot always give back.
  const tcolorcomponents kept = color_components;
  set_active_color(1, v, model);
  // Hue 2, for example, is sent as 1 (1.42 rounded), which converts back to 1 degree; without this
  // line the slider would jump away from the user's setting.
  if (model == color_model_hsv) color_components = kept;
  redraw_colour_users();
}

// The HDR sliders follow the floats whenever the page is painted.
void sync_hdr_sliders() {
  // A float above 2.0 leaves its slider at the end, 200, while the float itself is unchanged.
  for (int i = 0; i < 3; ++i) hdr_hundredths[i] = std::clamp(round_int(color_components.hdr[i] * 100.0), 0, 200);
}
