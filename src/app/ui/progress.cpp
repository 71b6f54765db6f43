// Status-bar progress and the Esc check of long loops (see progress.h).
#include "app/ui/progress.h"
#include "app/ui/progress_paint.h"

#include <SDL.h>

#include <algorithm>

#include "gui/draw/skin_values.h"
#include "gui/draw/translucent.h"
#include "gui/shell/status_bar.h"
#include "gui/surface/screen.h"
#include "gui/surface/screen_clip.h"
#include "gui/text/font.h"
#include "gui/text/text_draw.h"
#include "os/clock.h"
#include "os/cursors.h"
#include "os/event_pump.h"
#include "os/input_state.h"
#include "os/rounding.h"
#include "os/text.h"

// Turns the done/total reports of a long loop into a bar with a percentage at the left end of the
// status bar. progress_begin notes the start time and resets the state, step filters the reports
// so that only a changed percentage reaches draw_field, and progress_end restores the default
// text. These globals carry the state between reports, so progress_begin has to run before the
// first step.
uint32_t progress_start = 0;
int32_t progress_first = 0;
string255 progress_text;
int32_t progress_anim = 0;
int32_t progress_last_percent = progress_nothing_drawn;

namespace {

// The status bar's field: x 2..98 at the screen's bottom.
constexpr int32_t field_left = 2, field_right = 98;

void draw_field(int32_t percent) {
  const int32_t h = screen_max_y;
  const string255 label = percent_label(percent);
  current_face = 0;
  const int32_t label_x = 50 - text_width(label) / 2;
  const int32_t label_y = h - 13;
  // The bar ends at x 2 for 0 percent and at 95 + 2 = 97 for 100, just inside the field.
  const int32_t bar_end = round_int(percent * 0.95L) + field_left;
  if (progress_state) {
    const int32_t y = h - 8 - progress_state->height / 2;
    push_clip(field_left, h - 16, field_right, h - 1);
    if (progress_background) put_image_clipped(field_left, y, progress_background);
    draw_text_clipped(label_x, label_y, label, progress_background_color);
    pop_clip();
    // The label is drawn a second time in another colour, clipped at bar_end, so its colour
    // changes exactly where the bar's edge crosses the text.
    push_clip(field_left, h - 16, bar_end, h - 1);
    put_image_clipped(field_left - progress_anim, y, progress_state);
    draw_text_clipped(label_x, label_y, label, progress_color);
    pop_clip();
    advance_progress_animation(progress_anim);
  } else {
    const int32_t y1 = h - 15, y2 = h - 2;
    fill_rect(field_left, y1, field_right, y2, desktop_color);
    draw_text(label_x, label_y, label, text_color);
    fill_rect(field_left, y1, bar_end, y2, progress_bar_color());
    const int32_t amount = bevel_amounts[0];
    lighten_hline(field_left, bar_end, y1, amount);
    lighten_vline(field_left, y1, y2, amount);
    darken_hline(field_left, bar_end, y2, amount);
    darken_vline(bar_end, y1, y2, amount);
    push_clip(field_left, y1, bar_end, y2);
    draw_text_clipped(label_x, label_y, label, desktop_color);
    pop_clip();
  }
  update_rect(field_left, h - 15, field_right, h);
  poll_messages();
}

void step(int32_t done, int32_t total) {
  // Work can run before the screen exists (command-line runs, benchmarks): nothing to draw on.
  if (!screen_surface || !screen_pixels) return;
  // With a total of 250, done 240 passes, 245 is dropped and 250 passes because the last step is
  // exempt.
  if (done < total && done % 10 != 0) return;
  done = std::min(done, total);
  if (get_ticks() - progress_start < progress_delay_ms) return;
  const int32_t percent = progress_percent(done, total);
  if (percent < 0) return;
  // The text and the busy cursor wait for the first step that gets this far, so a short operation
  // leaves both untouched.
  if (progress_first) {
    progress_first = 0;
    status_text = progress_text.view();
    draw_statusbar();
    set_cursor(cursor_busy);
  }
  if (percent == progress_last_percent) return;
  progress_last_percent = percent;
  draw_field(percent);
}

}  // namespace

string255 percent_label(int32_t percent) {
  string255 label = int_to_text(percent);
  label.append("%");
  return label;
}

int32_t progress_bar_color() {
  return pack_color(static_cast<uint8_t>(window_titlebar_color1.r), static_cast<uint8_t>(window_titlebar_color1.g),
                    static_cast<uint8_t>(window_titlebar_color1.b));
}

void advance_progress_animation(int32_t& offset) {
  if (!progress_animate) return;
  ++offset;
  if (offset >= progress_animate_repeat) offset = 0;
}

int32_t progress_percent(int32_t done, int32_t total) {
  // The division is not an integer one, so small totals work: done 10 of 50 has the unit 0.5 and
  // gives 20. Only a total of 0 returns -1.
  const long double unit = static_cast<long double>(total) / 100;
  if (unit == 0) return -1;
  return round_int(done / unit);
}

void progress_begin(std::string_view text) {
  progress_start = get_ticks();
  progress_first = -1;
  progress_text = text;
  progress_text.append("...");
  progress_anim = 0;
  progress_last_percent = progress_nothing_drawn;
  current_face = 0;
}

void progress_step(int32_t done, int32_t total) {
  if (clip_depth > 0) return;
  step(done, total);
}

void progress_step_unclipped(int32_t done, int32_t total) { step(done, total); }

void progress_none(int32_t, int32_t) {}

void progress_end() {
  // Equal texts mean there is nothing to put back, which saves a redraw.
  if (status_text.view() == status_default_text.view()) return;
  status_text = status_default_text.view();
  draw_statusbar();
}

bool progress_cancelled() {
  poll_messages();
  bool escape = false;
  // The queue is emptied even after Esc is found, so no stale key answers the next call.
  while (key_pending())
    if (read_key() == SDLK_ESCAPE) escape = true;
  return escape || (ipercent_cancel && ipercent_window == 0);
}
