// The Undo command and the "Undo history" window (see undo_history.h).
#include "render/canvas/undo_history.h"

#include <algorithm>

#include "app/ui/progress.h"
#include "gui/controls/object_stream.h"
#include "gui/draw/draw_helpers.h"
#include "gui/draw/lines.h"
#include "gui/draw/panel.h"
#include "gui/draw/skin_values.h"
#include "gui/surface/primitives.h"
#include "gui/surface/screen.h"
#include "gui/surface/screen_clip.h"
#include "gui/text/text_draw.h"
#include "gui/windows/desktop.h"
#include "gui/windows/redraw.h"
#include "gui/windows/window_table.h"
#include "image/undo/undo_store.h"
#include "os/clock.h"
#include "os/hooks.h"
#include "os/translation.h"
#include "render/canvas/image_window_hooks.h"
#include "render/compositor/render_road.h"
#include "render/compositor/render_state.h"

// Takes undo steps back by two routes that share the same pattern: note the window's place, run
// undo_step, re-render the changed rectangle, drop the cached outline and redraw. image_undo does
// this for one step, undo_history_undo for the number chosen in the list. This state links the
// list's procedures: opening resets it, the painter computes the scroll range, clicks and "Select
// all" set the choice, and the "Undo" button reads it. Painter and click handler must agree on the
// row geometry.
tundohistorywindow undo_history_window{};

namespace {

// A row covers top - 3 to top + 11, which is 15 pixels, so neighbouring rows meet without gap or
// overlap.
constexpr int32_t line_height = 15;
constexpr int32_t render_rows_per_step = 256;

// The image window's rectangle, to notice a whole-image step that placed it anew.
struct twindowplace {
  int32_t window;
  tpixelrect rect;
};

// Has to be taken before the undo, as the comparison afterwards needs the old rectangle. Without
// an open window the rectangle is all zero.
twindowplace window_place_of(int32_t image) {
  const timagerecord* r = image_record(image);
  const int32_t window = r ? r->window : 0;
  return {window, window_in_use(window) ? window_rect(window) : tpixelrect{}};
}

// The image window again, or the whole desktop when its rectangle changed.
void redraw_after_undo(const twindowplace& before) {
  // A window that moved or shrank uncovers what lay behind it, so redrawing the window alone would
  // not be enough.
  const bool moved = window_in_use(before.window) && [&] {
    const tpixelrect now = window_rect(before.window);
    return now.x1 != before.rect.x1 || now.y1 != before.rect.y1 || now.x2 != before.rect.x2 ||
           now.y2 != before.rect.y2;
  }();
  if (moved) redraw_desktop();
  else redraw_window(before.window);
}

// Expects a value that is not negative: 7 gives "07", and only the last two digits of a longer
// number survive.
std::string two_digits(int32_t v) { return std::string(1, char('0' + v / 10 % 10)) + char('0' + v % 10); }

}  // namespace

void image_undo(int32_t image) {
  if (!image_record(image)) return;
  const twindowplace before = window_place_of(image);
  int32_t x1 = 0, y1 = 0, x2 = -1, y2 = -1;
  undo_step(image, x1, y1, x2, y2);
  // The record is looked up again after the step; if it is gone, there is nothing left to render
  // or redraw.
  if (!image_record(image)) return;
  invalidate_image_rect(image, x1, y1, x2, y2, render_rows_per_step);
  // The redraw below must find the finished render.
  waitwhilerender(image);
  call_hook(drop_selectionoutline_hook);
  redraw_after_undo(before);
}

int32_t undo_history_line_count(int32_t image) {
  if (image < 1 || image > image_slot_count) return 0;
  const tundohistory& h = undo_history[image];
  int32_t lines = 0;
  // A group of n counts once: its newest step adds 2 - n and the n - 1 below, each with span 1,
  // add 1 apiece. Spans 1, 1, 1, 3 from oldest to newest give 1 + 1 + 1 - 1 = 2 lines.
  for (int32_t i = 0; i < h.step_count; ++i) lines += 2 - h.steps[i].span;
  return std::max(lines, 0);
}

std::string undo_history_line_text(const tundostep& step) {
  tdatetime t;
  unpack_date_time(step.recorded_at, t);
  std::string description(step.description.view());
  // Only the letters a to z are raised; other first characters stay as they are.
  if (!description.empty() && description[0] >= 'a' && description[0] <= 'z') description[0] -= 'a' - 'A';
  // The byte after the tab is the column, hexadecimal 37 being 55, and not a digit to show.
  return two_digits(t.hour) + ":" + two_digits(t.minute) + "." + two_digits(t.second) + "\x09\x37" + description;
}

void view_undo_history(int32_t image, bool docked) {
  if (!image_record(image) || window_in_use(undo_history_window.window)) return;
  // The window field stays 0 until creation succeeds, so a failure leaves the state closed.
  undo_history_window = {image, 1, 0, 0, 0};
  int32_t x1, y1, x2, y2;
  int32_t flags = wf_close | wf_modal;
  if (docked) {
    const int32_t bar_bottom = window_in_use(infobar_window) ? window_table[infobar_window].y2 : desktop_area.y1;
    // The width is fixed at 461 - 212 = 249 pixels, measured from the right: with screen_max_x at
    // 1919 the window runs from 1459 to 1708.
    x1 = screen_max_x + 1 - 461;
    x2 = screen_max_x + 1 - 212;
    y1 = bar_bottom - 15;
    y2 = y1 + 164;
    flags |= wf_fixed | wf_click_outside;
  } else {
    place_window(250, 173, x1, y1, x2, y2);
  }
  const int32_t window = create_window(x1, y1, x2, y2, tr("Undo history"), flags);
  if (window == 0) return;
  undo_history_window.window = window;
  window_table[window].close_proc = undo_history_cancel;
  // Docked, the controls move up by 3 and the list grows by 3 on both sides, from 5..156 to
  // 2..159.
  const int32_t i = docked ? 3 : 0;
  begin_objects();
  add_paint_area(5 - i, 6 - i, 156 + i, 144 - i, undo_history_paint);
  // Must match the paint area above, because clicks arrive relative to the list and are matched
  // against the painted rows.
  add_mouse_area(5 - i, 6 - i, 156 + i, 144 - i, undo_history_click);
  add_scrollbar(158 + i, 6 - i, 171 + i, 144 - i, &undo_history_window.scroll, 0, &undo_history_window.scroll_max);
  add_button(178 + i, 6 - i, 238 + i, 23 - i, tr("Undo"), undo_history_undo, 0);
  add_button(178 + i, 26 - i, 238 + i, 43 - i, tr("Cancel"), undo_history_cancel, 0);
  add_button(178 + i, 56 - i, 238 + i, 73 - i, tr("Select all"), undo_history_select_all, 0);
  end_objects(window);
  show_window(window);
}

void undo_history_paint(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  tundohistorywindow& s = undo_history_window;
  draw_sunken_field(x1, y1, x2, y2);
  if (!edit_box) draw_rectangle_clipped(x1 + 1, y1 + 1, x2 - 1, y2 - 1, 0);
  const int32_t lines = undo_history_line_count(s.image);
  // With 20 lines in a list 138 pixels high this gives 300 - 138 + 3 = 165. The floor of 0 also
  // keeps the clamp's limits in order.
  s.scroll_max = std::max(lines * line_height + y1 - y2 + 3, 0);
  s.scroll = std::clamp(s.scroll, 0, s.scroll_max);
  push_clip(x1 + 2, y1 + 2, x2 - 2, y2 - 2);
  fill_rect_clipped(x1 + 2, y1 + 2, x2 - 2, y2 - 2, edit_background);
  const tundohistory& h = undo_history[s.image];
  int32_t top = y1 + 5 - s.scroll;
  for (int32_t index = h.step_count, line = 1; index >= 1; ++line, top += line_height) {
    const tundostep& step = h.steps[index - 1];
    // The choice is a run from the newest line down, since steps can only be taken back in that
    // order.
    const bool chosen = line <= s.chosen;
    if (chosen) fill_rect_clipped(x1 + 2, top - 3, x2 - 2, top + 11, edit_selected);
    string255 text;
    fit_text_to_width(undo_history_line_text(step), x2 - x1 - 11, text);
    draw_text_clipped(x1 + 6, top, text.view(), chosen ? color_white : text_color);
    // Jumps over the rest of the group; the minimum of 1 makes sure the loop ends.
    index -= std::max(step.span, 1);
  }
  pop_clip();
}

void undo_history_click(int32_t, int32_t y) {
  tundohistorywindow& s = undo_history_window;
  const int32_t lines = undo_history_line_count(s.image);
  for (int32_t k = 1; k <= lines; ++k) {
    const int32_t top = 5 - s.scroll + line_height * (k - 1);
    if (y >= top - 3 && y <= top + 11) {
      s.chosen = k;
      redraw_window(s.window);
      return;
    }
  }
}

void undo_history_select_all() {
  tundohistorywindow& s = undo_history_window;
  // With spans of at least 1 there are never more lines than steps, so the step count highlights
  // the whole list.
  s.chosen = undo_history[s.image].step_count;
  redraw_window(s.window);
}

void undo_history_cancel() {
  int32_t window = undo_history_window.window;
  undo_history_window.window = 0;
  close_window(window);
}

void undo_history_undo() {
  // Copied first, and the modal window closed, before the progress display and the redraw begin.
  const int32_t image = undo_history_window.image, chosen = undo_history_window.chosen;
  undo_history_cancel();
  const timagerecord* r = image_record(image);
  if (!r) return;
  const twindowplace before = window_place_of(image);
  // Starts inverted so that the first changed rectangle replaces it. Rectangles 10,10..20,20 and
  // 5,30..15,40 then join to 5,10..20,40.
  int32_t x1 = r->width, y1 = r->height, x2 = -1, y2 = -1;
  progress_begin(tr("Undo"));
  for (int32_t i = 1; i <= chosen; ++i) {
    progress_step(i, chosen);
    int32_t a1 = 0, b1 = 0, a2 = -1, b2 = -1;
    undo_step(image, a1, b1, a2, b2);
    // A step that reports no changed area must not stretch the union.
    if (a1 > a2 || b1 > b2) continue;
    x1 = std::min(x1, a1);
    y1 = std::min(y1, b1);
    x2 = std::max(x2, a2);
    y2 = std::max(y2, b2);
  }
  progress_end();
  // One render of the joined rectangle replaces a render per step; it is skipped when nothing
  // changed.
  if (x1 <= x2 && y1 <= y2) invalidate_image_rect(image, x1, y1, x2, y2, render_rows_per_step);
  call_hook(drop_selectionoutline_hook);
  redraw_after_undo(before);
}
