// Painting of the running edit: the field with its characters and the selection behind them, the
// scroll that keeps the caret inside the field, the blinking caret, and the field at rest once
// the edit is over. Everything is drawn under the field's clip cut to the desktop area and copied
// to the screen at once.
#include <algorithm>
#include <string>

#include "gui/draw/skin_values.h"
#include "gui/interaction/line_edit.h"
#include "gui/interaction/line_edit_internal.h"
#include "gui/surface/primitives.h"
#include "gui/surface/screen_clip.h"
#include "gui/text/font.h"
#include "gui/text/text_draw.h"
#include "gui/windows/window_table.h"
#include "os/utf8.h"

namespace {

constexpr int32_t line_pitch = 14;  // lines of a multi-line field while it is edited
constexpr int32_t caret_height = 14;

int32_t face_of(const tlineedit& e) { return (e.flags & edit_flag_small) ? 6 : 0; }

// The box tested is one pixel wider than x1..x2 on each side, the same box that the clip and the
// background fill use.
bool off_desktop(const tlineedit& e) {
  return e.x2 + 1 < desktop_area.x1 || e.x1 - 1 > desktop_area.x2 || e.y2 < desktop_area.y1 ||
         e.y1 > desktop_area.y2;
}

// Two clips go on the stack here, so every call needs one matching pop_field_clip, which takes
// both off.
void push_field_clip(const tlineedit& e) {
  push_clip(desktop_area.x1, desktop_area.y1, desktop_area.x2, desktop_area.y2);
  push_clip(e.x1 - 1, e.y1, e.x2 + 1, e.y2);
}

void pop_field_clip() {
  pop_clip();
  pop_clip();
}

// The rectangle is cut to the desktop by hand because the callers have already popped the field
// clip by then.
void update_field(const tlineedit& e) {
  const int32_t x1 = std::max(e.x1 - 1, desktop_area.x1), x2 = std::min(e.x2 + 1, desktop_area.x2);
  const int32_t y1 = std::max(e.y1, desktop_area.y1), y2 = std::min(e.y2, desktop_area.y2);
  if (x1 <= x2 && y1 <= y2) update_rect(x1, y1, x2, y2);
}

// The top of the first line, scroll included.
int32_t first_line_top(const tlineedit& e) {
  // A one-line field centres its text: y1 = 100 and y2 = 119 give 20 / 2 + 100 - 5 = 105, and the
  // caret then spans 103 to 116.
  const int32_t top = (e.flags & edit_flag_multiline) ? e.y1 + 2 : (e.y2 - e.y1 + 1) / 2 + e.y1 - 5;
  return top + e.vscroll;
}

// Where the caret stands relative to the field's origin: x offset and line.
void caret_place(const tlineedit& e, const std::vector<tcharbox>& boxes, int32_t& x, int32_t& line) {
  x = 0;
  line = 0;
  // A caret behind the last character matches no box start and takes the last box's right edge; an
  // empty text leaves both results at 0.
  for (const tcharbox& b : boxes) {
    if (b.start == e.caret) {
      x = b.x;
      line = b.line;
      return;
    }
  }
  if (!boxes.empty()) {
    x = boxes.back().x + boxes.back().width;
    line = boxes.back().line;
  }
}

}  // namespace

void edit_redraw() {
  tlineedit& e = line_edit;
  if (!e.running) return;
  // The repaint wipes the caret line, and edit_draw_caret reads this flag to choose between
  // drawing and wiping it.
  e.caret_shown = false;
  if (off_desktop(e)) return;
  // The face must be set before the layout, which measures in the current face.
  current_face = face_of(e);
  push_field_clip(e);
  fill_rect_clipped(e.x1 - 1, e.y1, e.x2 + 1, e.y2, e.background);
  edit_normalise_selection(e);
  const bool password = (e.flags & edit_flag_password) != 0;
  const int32_t top = first_line_top(e);
  const std::vector<tcharbox> boxes = edit_layout_characters(e);
  const std::string_view text = e.text.view();
  // These values stand for an empty text, where the loop below never runs.
  e.caret_x = e.x1 + e.hscroll - 1;
  e.caret_y = top - 2;
  for (const tcharbox& b : boxes) {
    const int32_t x = e.x1 + e.hscroll + b.x;
    const int32_t y = top + b.line * line_pitch;
    // The band covers y - 2 to y + 11, exactly one line pitch of 14, so the selection on
    // neighbouring lines joins without a gap.
    if (e.sel_active && b.start >= e.sel_first && b.start <= e.sel_last)
      fill_rect_clipped(x, y - 2, x + b.width - 1, y + 11, edit_selected);
    const std::string_view bytes = text.substr(static_cast<size_t>(b.start - 1), static_cast<size_t>(b.length));
    // A control code draws nothing but still takes up the width of a space in the layout.
    if (password) draw_text_clipped(x, y, "*", e.text_color);
    else if (static_cast<uint8_t>(bytes[0]) >= 32) draw_text_clipped(x, y, bytes, e.text_color);
    current_face = face_of(e);
    if (b.start == e.caret) {
      e.caret_x = x - 1;
      e.caret_y = y - 2;
    }
    // The caret behind the last character has no box of its own and stands at that box's right
    // edge.
    if (e.caret > b.start + b.length - 1 && &b == &boxes.back()) {
      e.caret_x = x + b.width - 1;
      e.caret_y = y - 2;
    }
  }
  pop_field_clip();
  update_field(e);
}

// The scroll is corrected before the repaint, since edit_redraw notes the caret position from it.
// That repaint also clears caret_shown, so the edit_draw_caret after it draws the caret instead of
// wiping it.
void show_edit() {
  tlineedit& e = line_edit;
  current_face = face_of(e);
  const std::vector<tcharbox> boxes = edit_layout_characters(e);
  int32_t offset = 0, line = 0;
  caret_place(e, boxes, offset, line);
  if (e.flags & edit_flag_multiline) {
    const int32_t top = first_line_top(e) + line * line_pitch - 2;
    if (top + caret_height - 1 > e.y2) e.vscroll -= top + caret_height - 1 - e.y2;
    // Measured again after the first correction; the top edge is handled last and wins when the
    // field is lower than the caret.
    const int32_t moved = first_line_top(e) + line * line_pitch - 2;
    if (moved < e.y1) e.vscroll += e.y1 - moved;
  } else {
    // With x1 = 10, x2 = 60, hscroll = 1 and offset 55 the caret would stand at 65, so hscroll
    // becomes -4 and the caret lands on 60.
    const int32_t x = e.x1 + e.hscroll + offset - 1;
    if (x > e.x2) e.hscroll -= x - e.x2;
    const int32_t moved = e.x1 + e.hscroll + offset - 1;
    if (moved < e.x1) e.hscroll += e.x1 - moved;
  }
  edit_redraw();
  edit_draw_caret();
}

void edit_draw_caret() {
  tlineedit& e = line_edit;
  if (!e.running) return;
  if (e.caret_shown) {
    edit_redraw();
    return;
  }
  // Set even when the field is off the desktop, so the blink keeps alternating there.
  e.caret_shown = true;
  if (off_desktop(e)) return;
  push_field_clip(e);
  vline_clipped(e.caret_x, e.caret_y, e.caret_y + caret_height - 1, 0);
  pop_field_clip();
  update_rect(e.caret_x, e.caret_y, e.caret_x, e.caret_y + caret_height - 1);
}

void edit_paint_at_rest(const tlineedit& e, std::string_view text) {
  if (off_desktop(e)) return;
  current_face = face_of(e);
  std::string shown(text);
  if (e.flags & edit_flag_password) {
    shown.clear();
    // One star per character rather than per byte, as in the running edit; the step of at least 1
    // keeps the loop moving on a broken sequence.
    for (size_t at = 0; at < text.size();) {
      int32_t length = 0;
      utf8_decode(text.substr(at), length);
      at += static_cast<size_t>(std::max(1, length));
      shown += '*';
    }
  }
  push_field_clip(e);
  fill_rect_clipped(e.x1 - 1, e.y1, e.x2 + 1, e.y2, e.background);
  // The scroll offsets are ignored here, so the text returns to its start however far the edit had
  // scrolled.
  draw_text_clipped(e.x1 + 1, e.y2 - e.y1 < 15 ? e.y1 + 2 : e.y1 + 1, shown, e.text_color);
  pop_field_clip();
  update_field(e);
  current_face = 0;
}
