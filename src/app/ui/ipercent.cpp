// The "Please wait..." windows: the one with a bar (and an optional Cancel button) and the plain
// wait box (see progress.h).
#include <algorithm>

#include "app/ui/progress.h"
#include "app/ui/progress_paint.h"
#include "app/ui/ui_pictures.h"
#include "gui/controls/object_stream.h"
#include "gui/draw/panel.h"
#include "gui/draw/skin_values.h"
#include "gui/surface/screen_clip.h"
#include "gui/text/font.h"
#include "gui/text/text_draw.h"
#include "gui/windows/redraw.h"
#include "gui/windows/window_table.h"
#include "os/event_pump.h"
#include "os/rounding.h"
#include "os/translation.h"

// Runs two small windows that leave the focus where it was: a progress window and a plain wait
// box. init_ipercent resets the shared text, counts and animation offset before it builds the
// progress window; set_ipercent then stores new counts and asks for a redraw, and paint_ipercent
// draws from those globals alone. The wait box has no progress state, and its icon must be loaded
// beforehand to appear.
int32_t ipercent_window = 0;
string255 ipercent_text;
int32_t ipercent_done = 0, ipercent_total = 100;
int32_t ipercent_anim = 0;
int32_t ipercent_cancel = 0;
int32_t wait_window = 0;
timagebuffer* wait_icon = nullptr;

void load_wait_icon() { load_stored_picture(wait_icon, stored_ui_pictures, stored_ui_picture_count, "wait"); }

void free_wait_icon() { free_image_buffer(wait_icon); }

namespace {

constexpr std::string_view wait_title = "Please wait...";

// Creates a window where place_window puts it without taking the focus from the active window.
int32_t create_unfocused_window(int32_t width, int32_t height, int32_t flags) {
  int32_t x1, y1, x2, y2;
  place_window(width, height, x1, y1, x2, y2);
  const int32_t previous = active_window;
  const int32_t window = create_window(x1, y1, x2, y2, tr(wait_title), flags);
  // The earlier window gets active_window back only if it is still in use; it may have been none
  // at all.
  if (window != 0 && window_in_use(previous) && previous != window) {
    active_window = previous;
    redraw_window(previous);
  }
  return window;
}

// Tiles a picture rightwards from x across the clip rectangle.
void tile_row(const timagebuffer* picture, int32_t x, int32_t y) {
  // A width of zero or less would keep the loop below from ever reaching clip_x2.
  if (!picture || picture->width <= 0) return;
  for (; x <= clip_x2; x += picture->width) put_image_clipped(x, y, picture);
}

}  // namespace

void init_ipercent(std::string_view text, const timagebuffer* picture, bool cancel) {
  ipercent_text = text;
  ipercent_done = 0;
  ipercent_total = 100;
  ipercent_anim = 0;
  // Forgets the last run's percentage, so the first set_ipercent of this run is not skipped as a
  // repeat.
  progress_last_percent = progress_nothing_drawn;

  current_face = 0;
  // A 400 pixel text with a picture gives 475, and Cancel makes it 535. The bar's right end moves
  // in by the same 60, from -9 to -69, so the button takes no room from the bar.
  int32_t width = std::max(300, text_width(ipercent_text) + (picture ? 75 : 35));
  const int32_t height = 75;
  int32_t flags = 0, bar_end = -9;
  if (cancel) {
    width += 60;
    flags = wf_close;
    bar_end = -69;
  }
  ipercent_cancel = cancel ? -1 : 0;
  ipercent_window = create_unfocused_window(width, height, flags);
  if (ipercent_window == 0) return;
  window_table[ipercent_window].close_proc = close_ipercent;

  begin_objects();
  if (picture) add_image(5, 5, picture, picture_key_color, 0);
  add_paint_area(picture ? 60 : 8, 10, bar_end, -1, paint_ipercent);
  if (cancel) add_button(bar_end + 5, 27, -9, 44, tr("Cancel"), close_ipercent, 0);
  end_objects(ipercent_window);
  redraw_window(ipercent_window);
}

// Redraws nothing itself: the new text appears with the next repaint.
void set_ipercent_text(std::string_view text) { ipercent_text = text; }

void set_ipercent(int32_t done, int32_t total) {
  const int32_t percent = progress_percent(done, total);
  // An unchanged percentage returns before the redraw and before poll_messages, so frequent calls
  // stay cheap, but messages are handled here only when the percentage changes.
  if (percent < 0 || percent == progress_last_percent) return;
  progress_last_percent = percent;
  ipercent_done = done;
  ipercent_total = total;
  if (window_in_use(ipercent_window)) redraw_window(ipercent_window);
  poll_messages();
}

void close_ipercent() { close_window(ipercent_window); }

void paint_ipercent(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  const int32_t percent = std::max(0, progress_percent(ipercent_done, ipercent_total));
  const string255 label = percent_label(percent);
  current_face = 0;
  draw_text_clipped(x1, y1, ipercent_text, text_color);
  const int32_t label_x = (x1 + x2) / 2 - text_width(label) / 2;
  const int32_t label_y = y1 + 21;
  // With x1 = 10 and x2 = 213 the span is 200: 0% ends at 12, 50% at 112 and 100% at 212, one
  // pixel inside the right edge.
  const int32_t bar_end = round_int(percent / 100.0L * (x2 - x1 - 3)) + x1 + 2;
  if (progress_state) {
    // The label is drawn twice at the same place, first over the background and then clipped to
    // the done part, so its colour changes exactly at the bar's end.
    push_clip(x1, y1 + 18, x2, y1 + 33);
    tile_row(progress_background, x1, y1 + 18);
    draw_text_clipped(label_x, label_y, label, progress_background_color);
    pop_clip();
    push_clip(x1, y1 + 18, bar_end, y1 + 33);
    // Starting left of the clip by the animation offset makes the pattern appear to move; the
    // offset advances once per skinned repaint.
    tile_row(progress_state, x1 - ipercent_anim, y1 + 18);
    draw_text_clipped(label_x, label_y, label, progress_color);
    pop_clip();
    advance_progress_animation(ipercent_anim);
    return;
  }
  draw_sunken_field(x1, y1 + 17, x2, y1 + 34);
  draw_text_clipped(label_x, label_y, label, text_color);
  if (bar_end < x1 + 2) return;
  fill_rect_clipped(x1 + 2, y1 + 19, bar_end, y1 + 32, progress_bar_color());
  push_clip(x1 + 2, y1 + 19, bar_end, y1 + 32);
  draw_text_clipped(label_x, label_y, label, color_white);
  pop_clip();
}

void open_wait_window(std::string_view text, const timagebuffer* picture) {
  current_face = 0;
  const string255 shown(text);
  wait_window = create_unfocused_window(text_width(shown) + 80, 60, wf_size_grip);
  if (wait_window == 0) return;
  // Closed by anyone (Esc), the box goes through here, so wait_window never names another window.
  window_table[wait_window].close_proc = close_wait_window;
  begin_objects();
  // The caller's picture wins over the stored icon; with neither, the label keeps its place.
  if (picture) add_image(10, 4, picture, picture_key_color, 0);
  else if (wait_icon) add_image(18, 10, wait_icon, picture_key_color, 0);
  add_label(48, 13, shown, text_color, 0);
  end_objects(wait_window);
  redraw_window(wait_window);
}

void close_wait_window() { close_window(wait_window); }
