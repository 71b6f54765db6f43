// The gradient pop-up: the gradient list and the stop editor (see library_popups.h). Changes to
// gradients live in memory only.
#include <algorithm>
#include <string>

#include "app/config/active_colors.h"
#include "app/config/settings_app.h"
#include "app/dialogs/library_popups.h"
#include "app/dialogs/library_previews.h"
#include "app/dialogs/popup_internal.h"
#include "app/resources/gradients.h"
#include "gui/controls/object_stream.h"
#include "gui/draw/lines.h"
#include "gui/draw/panel.h"
#include "gui/draw/skin_values.h"
#include "gui/surface/primitives.h"
#include "gui/text/font.h"
#include "gui/text/text_draw.h"
#include "gui/windows/mouse.h"
#include "gui/windows/redraw.h"
#include "gui/windows/window_table.h"
#include "os/event_pump.h"
#include "os/input_state.h"
#include "os/rounding.h"
#include "os/translation.h"

// Picks the active gradient from a scrolling list on one tab and edits its stops on the other. A
// press on the bar selects or inserts a stop and copies it into the stop_ variables, which the
// sliders edit; apply_stop_sliders writes them back when the bar is next painted. Code that
// changes selected_stop must therefore reload those variables or clear stop_editing before a
// repaint, or the old values land in the new stop. Painting also refreshes the scroll limits and
// the bar width that the mouse and key handlers read.
int32_t gradient_popup = 0;
int32_t gradient_popup_page = 0;
int32_t gradient_list_scroll = 0, gradient_list_scroll_max = 0;
float gradient_zoom = 1;
int32_t gradient_bar_scroll = 0, gradient_bar_scroll_max = 0, gradient_bar_width = 0;
int32_t selected_stop = 0;
int32_t stop_editing = 0;
int32_t stop_red = 0, stop_green = 0, stop_blue = 0, stop_opacity = 100;

namespace {

constexpr int32_t gradient_popup_x1 = 120, gradient_popup_x2 = 373, gradient_popup_depth = 250;
constexpr int32_t list_row = 20;
constexpr float zoom_step = 0.25f, zoom_min = 1, zoom_max = 10;
constexpr int32_t marker_reach = 5;
constexpr int32_t bar_cursor_shape = 20;
constexpr int32_t marker_rows = 5;

// Gradients are numbered from 1; a number outside the list gives null, which callers have to test.
tgradientrecord* active_record() {
  if (active_gradient < 1 || active_gradient > gradient_count) return nullptr;
  return &gradient_at(active_gradient);
}

// Turns the 1-based selection into an array index. Null covers both "none selected" and a number
// beyond the gradient's present stops.
tgradientstop* selected_record() {
  tgradientrecord* g = active_record();
  if (!g || selected_stop < 1 || selected_stop > g->stop_count) return nullptr;
  return &g->stops[selected_stop - 1];
}

// The end stops stay fixed, so a gradient of two stops has no inner one and a gradient of three
// has only stop 2. Stop 0, meaning none, also fails the test.
bool inner_stop(const tgradientrecord& g, int32_t stop) { return stop > 1 && stop < g.stop_count; }

// Pixels of the bar per percent of the gradient's length.
long double pixels_per_percent(int32_t v) { return static_cast<long double>(v) * gradient_zoom / 100; }

// Converts transparency 0..255 to opacity in percent: 51 / 2.55 is 20, giving 80. stop_editing is
// set whatever the stop's source is; paint_source_selector settles it at the next paint.
void take_stop_into_sliders(const tgradientstop& s) {
  stop_red = s.red;
  stop_green = s.green;
  stop_blue = s.blue;
  stop_opacity = 100 - round_int(s.transparency / 2.55L);
  stop_editing = 1;
}

void redraw_popup() {
  if (window_in_use(gradient_popup)) redraw_window(gradient_popup);
}

void paint_gradient_list(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  fill_rect_clipped(x1, y1, x2, y2, window_color);
  gradient_list_scroll_max = popup_list_max(gradient_count, 1, list_row, y2 - y1 + 1);
  // The limit was just recomputed for the present list and height, so an offset left over from a
  // longer list is pulled back here.
  gradient_list_scroll = std::max(0, std::min(gradient_list_scroll, gradient_list_scroll_max));
  const int32_t black = pack_color(0, 0, 0);
  push_clip(x1, y1, x2, y2);
  for (int32_t i = 1; i <= gradient_count; ++i) {
    const int32_t top = y1 + (i - 1) * list_row - gradient_list_scroll;
    // Skips rows wholly outside the field; the clip cuts those partly inside. With a scroll of 30,
    // row 1 ends above the field and row 2 starts 10 pixels above it.
    if (top > y2 || top + list_row < y1) continue;
    draw_rectangle_clipped(x1, top, x2, top + list_row - 2, i == active_gradient ? color_white : black);
    draw_gradient_swatch(i, x1 + 1, top + 1, x2 - 1, top + list_row - 3);
  }
  pop_clip();
}

void click_gradient_list(int32_t x, int32_t y) {
  // Without this test a negative y could pick a row scrolled out above the field, or row 1, since
  // integer division rounds towards zero.
  if (y < 0) return;
  // The inverse of the row layout in paint_gradient_list: y 25 with a scroll of 30 gives 55 / 20 +
  // 1, row 3.
  const int32_t index = (y + gradient_list_scroll) / list_row + 1;
  (void)x;
  if (index < 1 || index > gradient_count || index == active_gradient) return;
  active_gradient = index;
  // The selection belongs to the gradient just left; kept, it would let the sliders overwrite a
  // stop of the new one.
  selected_stop = 0;
  stop_editing = 0;
  after_library_pick(gradient_popup);
  gradient_popup_close();
}

void gradient_bar_paint(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  const int32_t v = std::max(1, x2 - x1 + 1 - 3);
  gradient_bar_width = v;
  const int32_t zoomed = round_int(static_cast<long double>(v) * gradient_zoom);
  // At zoom 1 the limit is 0, so the bar returns to its start; at zoom 2 a visible width of 247
  // becomes 494 and can scroll by 247.
  gradient_bar_scroll_max = std::max(0, zoomed - v);
  gradient_bar_scroll = std::max(0, std::min(gradient_bar_scroll, gradient_bar_scroll_max));
  // Has to precede the drawing, so that the swatch already shows the values the sliders were moved
  // to.
  apply_stop_sliders();
  fill_rect_clipped(x1, y1, x2, y2, window_color);
  draw_sunken_bevel(x1, y1, x2, y2);
  const int32_t left = x1 + 1, bottom = y2 - marker_rows - 3;
  push_clip(left, y1 + 1, left + v - 1, bottom);
  draw_gradient_swatch(active_gradient, left - gradient_bar_scroll, y1 + 1, left - gradient_bar_scroll + zoomed - 1, bottom);
  pop_clip();
  const tgradientrecord* g = active_record();
  // A wider clip than the swatch's: at zoom 1 the marker of position 100 sits at left + v, one
  // pixel beyond the swatch's right edge.
  push_clip(x1 + 1, y1 + 1, x2 - 1, y2 - 1);
  if (g) {
    const int32_t black = pack_color(0, 0, 0);
    for (int32_t s = 1; s <= g->stop_count; ++s) {
      const int32_t mx = left + gradient_marker_x(s, v);
      // Each row is two pixels wider than the one above, from 1 to 9, which makes a triangle with
      // its tip towards the swatch.
      for (int32_t row = 0; row < marker_rows; ++row)
        hline_clipped(mx - row, mx + row, bottom + 1 + row, s == selected_stop ? color_white : black);
    }
  }
  // The face is shared by all text drawing, so it is put back after the zoom label.
  const int32_t kept_face = current_face;
  current_face = 6;
  draw_text_right(x2 - 3, y1 + 2, std::to_string(round_int(100.0L * gradient_zoom)) + "%", text_color);
  current_face = kept_face;
  pop_clip();
}

void gradient_bar_click(int32_t x, int32_t) {
  const int32_t v = std::max(1, gradient_bar_width);
  // The bar starts one pixel inside its field, hence x - 1. The width is the one recorded by the
  // last paint, so the press is measured against what is on screen.
  const int32_t stop = gradient_bar_press(x - 1, v);
  redraw_popup();
  tgradientrecord* g = active_record();
  if (!g || !inner_stop(*g, stop)) return;
  int32_t start_x = 0, start_y = 0;
  get_mouse_xy(start_x, start_y);
  // The drag is always reckoned from the position at the press. At 2.47 pixels per percent a
  // one-pixel move rounds to 0, so adding up single moves would leave a slow drag standing still.
  const int32_t from = g->stops[stop - 1].position;
  while (mouse_left) {
    // Lets the release of the button arrive; without it mouse_left would not change and the loop
    // would not end.
    processmessages_for_pointer();
    int32_t mx = 0, my = 0;
    get_mouse_xy(mx, my);
    gradient_stop_drag(stop, from, mx - start_x, v);
    redraw_popup();
  }
}

void paint_color_field(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  draw_checkerboard(x1, y1, x2, y2);
  if (stop_editing != 1) return;
  const int32_t middle = (y1 + y2) / 2;
  // The upper half shows the plain colour, the lower half the same colour with its transparency
  // over the checkerboard. Both ends of the run are equal, so it comes out flat.
  fill_rect_clipped(x1, y1, x2, middle, pack_color(static_cast<uint8_t>(stop_red), static_cast<uint8_t>(stop_green),
                                                   static_cast<uint8_t>(stop_blue)));
  const int32_t t = 255 - round_int(stop_opacity * 2.55L);
  draw_gradient_run(x1, x2, middle + 1, y2, stop_red, stop_green, stop_blue, t, stop_red, stop_green, stop_blue, t);
}

// "Fc", "Bc", "Us": the selected stop's source; painting it decides whether the sliders are live.
void paint_source_selector(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  const tgradientstop* s = selected_record();
  stop_editing = s && s->source == stop_own_color ? 1 : 0;
  const char* captions[3] = {"Fc", "Bc", "Us"};
  const uint8_t sources[3] = {stop_foreground, stop_background, stop_own_color};
  const int32_t width = (x2 - x1 + 1) / 3;
  for (int32_t i = 0; i < 3; ++i) {
    const int32_t bx1 = x1 + i * width, bx2 = i == 2 ? x2 : bx1 + width - 1;
    const bool pressed = s && s->source == sources[i];
    draw_push_button(bx1, y1, bx2, y2, captions[i], button_text_color, static_cast<uint16_t>(pressed ? pb_pressed | pb_small : pb_small));
  }
}

void click_source_selector(int32_t x, int32_t) {
  tgradientstop* s = selected_record();
  if (!s) return;
  s->source = x < 18 ? stop_foreground : (x > 34 ? stop_own_color : stop_background);
  // Loads the stop's own values first; otherwise the sliders' values from an earlier stop would be
  // written into it by a later paint.
  if (s->source == stop_own_color) take_stop_into_sliders(*s);
  refresh_gradient_colors();
  redraw_popup();
}

void zoom_and_redraw(void (*step)()) {
  step();
  redraw_popup();
}

// Makes the same test as gradient_remove_stop, so the button is greyed just when a click would do
// nothing. The other flag bits are left alone.
void remove_state(uint16_t& flags) {
  const tgradientrecord* g = active_record();
  if (!g || !inner_stop(*g, selected_stop)) flags |= of_greyed;
}

void gradient_key_scroll(int32_t window, int32_t key) {
  scroll_popup_list(key, gradient_list_scroll, gradient_list_scroll_max);
  redraw_window(window);
}

// Called twice, for a greyed and a live copy in the same place. The table is local, but the
// addresses in it are of global variables, so the controls can go on using them after the return.
// Moving a slider repaints the pop-up, which is what carries the value into the stop.
void add_stop_sliders(int32_t flags) {
  const struct {
    const char* caption;
    int32_t* value;
    int32_t maximum;
  } rows[4] = {{"R:", &stop_red, 255}, {"G:", &stop_green, 255}, {"B:", &stop_blue, 255}, {"Opacity:", &stop_opacity, 100}};
  for (int32_t i = 0; i < 4; ++i) {
    const int32_t y = 128 + 20 * i;
    add_label(10, y, tr(rows[i].caption), text_color, flags);
    add_int_slider_callback(62, 170, y + 6, rows[i].value, 0, rows[i].maximum, redraw_popup, flags);
    add_int_spin(176, y, 220, y + 15, rows[i].value, 0, rows[i].maximum, flags);
  }
}

void gradient_build_objects() {
  // Static because the cursor area is given its address, which must outlive this function.
  static const int32_t bar_shape = bar_cursor_shape;
  begin_objects();
  add_title_tab(tr("Gradient"), &gradient_popup_page);
  add_paint_area(3, 23, -18, -28, paint_gradient_list);
  add_mouse_area(3, 23, -18, -28, click_gradient_list);
  add_scrollbar(-17, 23, -4, -28, &gradient_list_scroll, 0, &gradient_list_scroll_max);
  add_button(3, -22, 63, -5, tr("New"), nullptr, 0);
  add_button(68, -22, 128, -5, tr("Save"), nullptr, 0);

  add_title_tab(tr("Edit"), &gradient_popup_page);
  // The paint, mouse and cursor areas share one rectangle and must be changed together, as the
  // click handler reckons from the painted layout.
  add_paint_area(3, 23, -4, 63, gradient_bar_paint);
  add_mouse_area(3, 23, -4, 63, gradient_bar_click);
  add_cursor_area(3, 23, -4, 63, &bar_shape);
  add_scrollbar(3, 65, -4, 78, &gradient_bar_scroll, 0, &gradient_bar_scroll_max);
  add_paint_area(31, 84, 71, 106, paint_color_field);
  add_paint_area(80, 86, 133, 103, paint_source_selector);
  add_mouse_area(80, 86, 133, 103, click_source_selector);
  add_button(140, 86, 165, 103, "1:1", [] { zoom_and_redraw(gradient_zoom_reset); }, 0);
  add_button(168, 86, 186, 103, "-", [] { zoom_and_redraw(gradient_zoom_out); }, 0);
  add_button(189, 86, 207, 103, "+", [] { zoom_and_redraw(gradient_zoom_in); }, 0);
  add_groupbox(3, 112, -4, -4, "");
  add_button(-68, 86, -8, 103, tr("Delete"), nullptr, 0);
  // The sliders are live only while the stop has its own colour; the source selector, painted
  // first, decides which copy shows.
  begin_page(0, 0, 0, 0, "", 0, &stop_editing, of_greyed);
  add_stop_sliders(of_greyed);
  end_page();
  begin_page(0, 0, 0, 0, "", 1, &stop_editing, of_greyed);
  add_stop_sliders(0);
  end_page();
  add_state_button(-68, -24, -10, -8, tr("Remove"), [] {
    gradient_remove_stop();
    redraw_popup();
  }, remove_state);
  end_objects(gradient_popup);
}

}  // namespace

// The zoom functions leave the bar's scroll alone; the next paint fits it to the new width. Steps
// of 0.25 are exact in binary, so stepping back reaches exactly 1.
void gradient_zoom_reset() { gradient_zoom = zoom_min; }
void gradient_zoom_out() {
  if (gradient_zoom > zoom_min) gradient_zoom = std::max(zoom_min, gradient_zoom - zoom_step);
}
void gradient_zoom_in() {
  if (gradient_zoom < zoom_max) gradient_zoom = std::min(zoom_max, gradient_zoom + zoom_step);
}

void apply_stop_sliders() {
  tgradientstop* s = selected_record();
  if (stop_editing != 1 || !s) return;
  // Clamped before narrowing, since a value of 256 would otherwise wrap to 0 in the byte.
  s->red = static_cast<uint8_t>(std::clamp(stop_red, 0, 255));
  s->green = static_cast<uint8_t>(std::clamp(stop_green, 0, 255));
  s->blue = static_cast<uint8_t>(std::clamp(stop_blue, 0, 255));
  s->transparency = static_cast<uint8_t>(255 - round_even_clamped(std::clamp(stop_opacity, 0, 100) * 2.55L, 0, 255));
}

// Position 50 at zoom 2, width 247 and scroll 100 gives 247 - 100 = 147. The 0 returned for a
// missing stop looks like a real place on the bar, so callers pass only existing stops.
int32_t gradient_marker_x(int32_t stop, int32_t v) {
  const tgradientrecord* g = active_record();
  if (!g || stop < 1 || stop > g->stop_count) return 0;
  return round_int(static_cast<long double>(g->stops[stop - 1].position) * gradient_zoom * v / 100) - gradient_bar_scroll;
}

int32_t gradient_bar_press(int32_t x, int32_t v) {
  tgradientrecord* g = active_record();
  if (!g) return 0;
  // Where markers overlap, the lowest-numbered stop within reach wins.
  for (int32_t s = 1; s <= g->stop_count; ++s)
    if (std::abs(gradient_marker_x(s, v) - x) <= marker_reach) {
      selected_stop = s;
      take_stop_into_sliders(g->stops[s - 1]);
      return s;
    }
  if (g->stop_count >= gradient_max_stops) return 0;  // a full gradient takes no further stop
  int32_t at = g->stop_count + 1;  // right of every stop: the new stop goes last
  for (int32_t s = 1; s <= g->stop_count; ++s)
    if (gradient_marker_x(s, v) >= x) {
      at = s;
      break;
    }
  tcolorvalue fg{};
  get_active_color(1, color_model_rgb, 1, fg);
  tgradientstop stop{};
  // Reverses gradient_marker_x: x 147 with scroll 100, zoom 2 and width 247 is 247 / 4.94,
  // position 50. The clamp holds presses beyond the ends to 0..100.
  stop.position = static_cast<uint8_t>(round_even_clamped((x + gradient_bar_scroll) / pixels_per_percent(v), 0, 100));
  stop.red = fg.bytes[0];
  stop.green = fg.bytes[1];
  stop.blue = fg.bytes[2];
  stop.transparency = 0;
  stop.source = stop_own_color;
  // Moves from the last stop downwards so that none is overwritten before it is copied. The check
  // for a full gradient above guarantees the extra slot.
  for (int32_t s = g->stop_count; s >= at; --s) g->stops[s] = g->stops[s - 1];
  g->stops[at - 1] = stop;
  ++g->stop_count;
  selected_stop = at;
  // Without this the next paint would write the previous stop's slider values over the new stop.
  take_stop_into_sliders(stop);
  return at;
}

void gradient_stop_drag(int32_t stop, int32_t position_at_press, int32_t dx, int32_t v) {
  tgradientrecord* g = active_record();
  if (!g || !inner_stop(*g, stop)) return;
  const int32_t wanted = position_at_press + round_int(dx / pixels_per_percent(v));
  // An inner stop has a neighbour on both sides, so both indices exist. From 50, a move of 25
  // pixels at 2.47 per percent asks for 60; with the next stop at 55 it halts there. Keeping the
  // positions in order is also what std::clamp needs, as low must not exceed high.
  const int32_t low = g->stops[stop - 2].position, high = g->stops[stop].position;
  g->stops[stop - 1].position = static_cast<uint8_t>(std::clamp(wanted, low, high));
}

void gradient_remove_stop() {
  tgradientrecord* g = active_record();
  if (!g || !inner_stop(*g, selected_stop)) return;
  // Closes the gap from the left: removing stop 2 of 4 moves stops 3 and 4 down one place, and the
  // freed last slot is cleared before the count drops.
  for (int32_t s = selected_stop; s < g->stop_count; ++s) g->stops[s - 1] = g->stops[s];
  g->stops[g->stop_count - 1] = tgradientstop{};
  --g->stop_count;
  selected_stop = 0;
  stop_editing = 0;
}

void open_gradient_popup() {
  if (library_popup_open(gradient_popup, gradient_popup_close)) return;
  // The page is 0 only until the first opening; afterwards the tab last used is shown again, while
  // zoom and selection start afresh.
  if (gradient_popup_page == 0) gradient_popup_page = 1;
  gradient_zoom = zoom_min;
  stop_editing = 0;
  selected_stop = 0;
  gradient_popup = create_library_popup(gradient_popup_x1, gradient_popup_x2, gradient_popup_depth, tr("Gradient"), gradient_popup_close, gradient_key_scroll);
  if (gradient_popup == 0) return;
  gradient_build_objects();
  show_window(gradient_popup);
}

void gradient_popup_close() { close_window(gradient_popup); }
