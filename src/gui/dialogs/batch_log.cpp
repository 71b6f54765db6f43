// The batch log window.
#include "gui/dialogs/batch_log.h"

#include <algorithm>

#include "gui/controls/object_stream.h"
#include "gui/draw/panel.h"
#include "gui/draw/skin_values.h"
#include "gui/surface/screen_clip.h"
#include "gui/text/font.h"
#include "gui/text/text_draw.h"
#include "gui/windows/redraw.h"
#include "gui/windows/window_table.h"
#include "os/translation.h"

// Keeps the lines of a running batch in one global list and shows them with the newest at the
// bottom. Opening a log first closes the previous one, so the list, the scroll range and the
// window number start fresh. batch_log_add and batch_log_set change the list and then ask for a
// redraw, in which paint_lines draws straight from the list. batch_done sets the flag that
// ok_state reads to release the button.
std::vector<string255> batch_log_lines;
int32_t batch_log_position = 0;
int32_t batch_log_maximum = 0;
int32_t batch_log_finished = 0;
int32_t batch_log_window = 0;

namespace {

void paint_lines(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  draw_sunken_field(x1, y1, x2, y2);
  push_clip(x1 + 2, y1 + 2, x2 - 2, y2 - 2);
  // Pixels by which scrolling up pushes the text down. With 20 lines the maximum is 12 * 20 - 144
  // = 96: position 96 gives 0 and the newest line sits at y2 - 16, position 0 gives 96 and the
  // newest eight lines fall below the field.
  const int32_t offset = batch_log_position > batch_log_maximum ? 0 : batch_log_maximum - batch_log_position;
  int32_t y = y2 - 16 + offset;
  current_face = 0;
  // Runs from the newest line upwards and stops one pitch above the top edge, so a line that is
  // only partly inside is still drawn and cut by the clip.
  for (int32_t i = batch_log_count(); i >= 1 && y >= y1 - batch_line_pitch; --i, y -= batch_line_pitch) {
    if (y > y2) continue;
    draw_text_clipped(x1 + 7, y, batch_log_lines[static_cast<size_t>(i - 1)].view(), text_color);
  }
  pop_clip();
}

void ok_state(uint16_t& flags) {
  if (batch_log_finished) flags = static_cast<uint16_t>((flags & ~of_greyed) | 1);
  else flags |= of_greyed;
}

void show_end() {
  batch_log_maximum = std::max(batch_line_pitch * batch_log_count() - batch_visible_height, 0);
  batch_log_position = batch_log_maximum;
}

}  // namespace

void open_batch_log(int32_t width, std::string_view title, std::string_view status) {
  close_batch_log();
  batch_log_lines.reserve(batch_log_capacity);
  batch_log_position = batch_log_maximum = batch_log_finished = 0;
  int32_t x1, y1, x2, y2;
  place_window(width, 205, x1, y1, x2, y2);
  batch_log_window = create_window(x1, y1, x2, y2, title, wf_close | wf_modal | wf_size_grip);
  if (batch_log_window == 0) return;
  window_table[batch_log_window].close_proc = close_batch_log;
  begin_objects();
  add_paint_area(2, 2, -18, -28, paint_lines);
  add_scrollbar(-16, 2, -3, -27, &batch_log_position, 0, &batch_log_maximum);
  add_separator(0, -1, -24);
  add_state_button(-78, -20, -18, -3, tr("OK"), close_batch_log, ok_state);
  if (!status.empty()) add_label(5, -16, status, text_color, 0);
  end_objects(batch_log_window);
  show_window(batch_log_window);
}

void batch_log_add(std::string_view text) {
  if (batch_log_count() >= batch_log_capacity) batch_log_lines.erase(batch_log_lines.begin());
  batch_log_lines.emplace_back(text);
  show_end();
  redraw_window(batch_log_window);
}

void batch_log_set(std::string_view text) {
  if (batch_log_lines.empty()) return;
  batch_log_lines.back() = text;
  redraw_window(batch_log_window);
}

void batch_done() {
  batch_log_finished = -1;
  if (window_in_use(batch_log_window)) window_table[batch_log_window].title = tr("Finished...");
  redraw_window(batch_log_window);
}

void close_batch_log() {
  if (window_in_use(batch_log_window)) {
    // The window's close procedure is this very function; clearing it first keeps close_window
    // from coming back here through it.
    window_table[batch_log_window].close_proc = nullptr;
    close_window(batch_log_window);
  }
  batch_log_window = 0;
  batch_log_lines.clear();
  batch_log_lines.shrink_to_fit();
}
