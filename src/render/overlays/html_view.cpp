// The HTML tab (see html_view.h): painting the numbered lines, and the edit loop with its keys.
#include "render/overlays/html_view.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "gui/controls/object_painter.h"
#include "gui/draw/panel.h"
#include "gui/draw/skin_values.h"
#include "gui/interaction/dispatch.h"
#include "gui/surface/primitives.h"
#include "gui/surface/screen_clip.h"
#include "gui/text/font.h"
#include "gui/text/text_draw.h"
#include "gui/windows/redraw.h"
#include "gui/windows/window_table.h"
#include "image/records/images.h"
#include "image/undo/undo_store.h"
#include "os/event_pump.h"
#include "os/memory.h"
#include "os/ready_report.h"
#include "os/translation.h"
#include "render/canvas/image_window_hooks.h"
#include "render/canvas/undo_history.h"

int32_t html_edit_result = 0;
int32_t html_caret_line = 1, html_caret_column = 0;

namespace {

constexpr int32_t key_backspace = 8, key_return = 13, key_escape = 27, key_delete = 127, key_up = 273,
                  key_down = 274, key_right = 275, key_left = 276, key_home = 278, key_end = 279;
constexpr int32_t kind_page = 1;

// The caret's screen place; whether it is drawn, where, the pixels under it and the rectangle it
// was drawn in, which its hiding takes again, wherever the caret's place has moved meanwhile.
int32_t caret_x = 0, caret_y = 0;
bool caret_shown = false;
int32_t drawn_x = 0, drawn_y = 0;
int32_t caret_saved[html_line_height];
tpixelrect caret_clip{};

int32_t length_of(const thtmlline& l) { return std::min<int32_t>(l.length, html_max_line); }
std::string text_of(const thtmlline& l) { return std::string(l.text, static_cast<size_t>(length_of(l))); }
void set_text(thtmlline& l, const std::string& text) {
  const size_t n = std::min<size_t>(text.size(), html_max_line);
  std::memset(l.text, 0, sizeof(l.text));
  std::memcpy(l.text, text.data(), n);
  l.length = static_cast<uint8_t>(n);
}
thtmlline& line_at(thtmltextrecord& h, int32_t k) { return h.lines[k - 1]; }

int32_t kind_colour(int32_t kind) {
  switch (kind) {
    case 1: return pack_color(0, 0, 64);
    case 2: return pack_color(64, 64, 128);
    case 3: return pack_color(128, 128, 128);
    default: return pack_color(0, 0, 0);
  }
}

// The text area of the HTML tab of the window on the screen.
tpixelrect text_area(int32_t window) {
  const tpixelrect a = object_area(window);
  tpixelrect t{};
  int32_t x = 33, y = 23;
  decode_object_rect(window, a.x1, a.y1, a.x2, a.y2, x, y);
  t.x1 = x;
  t.y1 = y;
  x = -19;
  y = -19;
  decode_object_rect(window, a.x1, a.y1, a.x2, a.y2, x, y);
  t.x2 = x;
  t.y2 = y;
  return t;
}

// Each showing and hiding of the caret is one drawing step inside the rectangle (tclipstep): the loop
// pumps events between them, where a window repainted through the back buffer empties the clip
// stack, so it keeps no clip pushed. The hiding takes the rectangle its showing took.
void caret_step(bool show) {
  if (show) drawn_x = caret_x, drawn_y = caret_y;
  const tclipstep in(caret_clip);
  for (int32_t i = 0; i < html_line_height; ++i) {
    const int32_t y = drawn_y + i;
    if (drawn_x < clip_x1 || drawn_x > clip_x2 || y < clip_y1 || y > clip_y2) continue;
    if (show) {
      caret_saved[i] = get_pixel(drawn_x, y);
      put_pixel(drawn_x, y, pack_color(0, 0, 0));
    } else {
      put_pixel(drawn_x, y, caret_saved[i]);
    }
  }
  caret_shown = show;
  update_rect(drawn_x, drawn_y, drawn_x, drawn_y + html_line_height - 1);
}

void show_caret(const tpixelrect& clip) {
  if (caret_shown) return;
  caret_clip = clip;
  caret_step(true);
}

void hide_caret() {
  if (caret_shown) caret_step(false);
}

void html_toggle_caret(const tpixelrect& clip) {
  if (caret_shown) hide_caret();
  else show_caret(clip);
}

// Stores the caret line as the selected line, hides the caret and redraws the window.
void html_refresh(thtmltextrecord& h, int32_t window) {
  h.selected_line = html_caret_line;
  hide_caret();
  redraw_window(window);
  flush_redraws();
  current_face = 5;
}

// The rectangle the caret is drawn in: the text area grown by 6 pixels left, 4 above, 7 right and 4
// below.
tpixelrect caret_rect(const tpixelrect& t) { return {t.x1 - 6, t.y1 - 4, t.x2 + 7, t.y2 + 4}; }

// Where the caret stands on the screen; scrolls so that it stays inside the text area. True when
// the view moved.
bool html_caret_position(thtmltextrecord& h, const tpixelrect& t) {
  const std::string text = text_of(line_at(h, html_caret_line));
  current_face = 5;
  const int32_t width = text_width(std::string_view(text).substr(0, static_cast<size_t>(html_caret_column)));
  bool moved = false;
  for (;;) {
    caret_y = t.y1 + html_line_height * html_caret_line - h.vertical_position - 11;
    caret_x = t.x1 + width - h.horizontal_position + 6;
    if (caret_y + 14 > t.y2 - 4 && h.vertical_position < h.vertical_maximum) ++h.vertical_position;
    else if (caret_y + 2 < t.y1 + 4 && h.vertical_position > 0) --h.vertical_position;
    else if (caret_x + 6 > t.x2 && h.horizontal_position < h.horizontal_maximum) ++h.horizontal_position;
    else if (caret_x - 6 < t.x1 && h.horizontal_position > 0) --h.horizontal_position;
    else return moved;
    moved = true;
  }
}

int32_t image_of(int32_t window) { return window_in_use(window) ? window_table[window].image : 0; }

}  // namespace

void html_delete_line(thtmltextrecord& h, int32_t k) {
  if (k < 1 || k > h.line_count) return;
  std::memmove(h.lines + k - 1, h.lines + k, static_cast<size_t>(h.line_count - k) * sizeof(thtmlline));
  --h.line_count;
  mem_resize(h.lines, int64_t{h.line_count} * sizeof(thtmlline), int64_t{h.line_count} * sizeof(thtmlline));
}

void html_insert_line(thtmltextrecord& h, int32_t k, int32_t kind, std::string_view text) {
  k = std::clamp(k, 1, h.line_count + 1);
  mem_resize(h.lines, int64_t{h.line_count} * sizeof(thtmlline), int64_t{h.line_count + 1} * sizeof(thtmlline));
  std::memmove(h.lines + k, h.lines + k - 1, static_cast<size_t>(h.line_count - k + 1) * sizeof(thtmlline));
  ++h.line_count;
  thtmlline& l = line_at(h, k);
  std::memset(&l, 0, sizeof(l));
  l.kind = kind;
  set_text(l, std::string(text));
}

bool html_edit_key(thtmltextrecord& h, int32_t symbol, uint8_t character) {
  if (h.line_count < 1) return false;
  int32_t& line = html_caret_line;
  int32_t& column = html_caret_column;
  line = std::clamp(line, 1, h.line_count);
  thtmlline& l = line_at(h, line);
  std::string text = text_of(l);
  column = std::clamp(column, 0, static_cast<int32_t>(text.size()));
  const bool editable = l.kind == kind_page;
  switch (symbol) {
    case key_up:
      if (line > 1) --line;
      return false;
    case key_down:
      if (line < h.line_count) ++line;
      return false;
    case key_right:
      if (++column > static_cast<int32_t>(text.size())) {
        if (line < h.line_count) {
          ++line;
          column = 0;
        } else {
          column = static_cast<int32_t>(text.size());
        }
      }
      return false;
    case key_left:
      if (--column < 0) {
        if (line > 1) {
          --line;
          column = length_of(line_at(h, line));
        } else {
          column = 0;
        }
      }
      return false;
    case key_home: column = 0; return false;
    case key_end: column = static_cast<int32_t>(text.size()); return false;
    default: break;
  }
  if (!editable) return false;
  switch (symbol) {
    case key_backspace: {
      if (column > 0) {
        text.erase(static_cast<size_t>(column - 1), 1);
        set_text(l, text);
        --column;
        return true;
      }
      if (line < 2 || line_at(h, line - 1).kind != kind_page) return false;
      const std::string above = text_of(line_at(h, line - 1));
      if (above.size() + text.size() > html_max_line) return false;
      set_text(line_at(h, line - 1), above + text);
      html_delete_line(h, line);
      --line;
      column = static_cast<int32_t>(above.size());
      return true;
    }
    case key_return: {
      const int32_t kind = l.kind;
      set_text(l, text.substr(0, static_cast<size_t>(column)));
      html_insert_line(h, line + 1, kind, std::string_view(text).substr(static_cast<size_t>(column)));
      ++line;
      column = 0;
      return true;
    }
    case key_delete: {
      if (column < static_cast<int32_t>(text.size())) {
        text.erase(static_cast<size_t>(column), 1);
        set_text(l, text);
        return true;
      }
      if (line >= h.line_count || line_at(h, line + 1).kind != kind_page) return false;
      const std::string below = text_of(line_at(h, line + 1));
      if (text.size() + below.size() > html_max_line) return false;
      set_text(l, text + below);
      html_delete_line(h, line + 1);
      return true;
    }
    default: break;
  }
  if (character < 32 || character == 127 || text.size() >= html_max_line) return false;
  text.insert(static_cast<size_t>(column), 1, static_cast<char>(character));
  set_text(l, text);
  ++column;
  return true;
}

void paint_html_view(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  timagerecord* r = image_record(image_of(callback_window));
  fill_rect_clipped(x2 - 14, y1, x2, y2, window_color);
  fill_rect_clipped(x1, y2 - 14, x2 - 15, y2, window_color);
  draw_sunken_field(x1, y1, x2 - 15, y2 - 15);
  fill_rect_clipped(x1 + 2, y1 + 2, x1 + 30, y2 - 17, pack_color(216, 216, 216));
  vline_clipped(x1 + 31, y1 + 2, y2 - 17, pack_color(192, 192, 192));
  if (!r || !r->html_view) return;
  thtmltextrecord& h = *r->html_view;
  current_face = 5;
  const int32_t tx1 = x1 + 32, ty1 = y1 + 2, tx2 = x2 - 17, ty2 = y2 - 17;
  int32_t longest = 0;
  for (int32_t k = 1; k <= h.line_count; ++k) longest = std::max(longest, length_of(line_at(h, k)));
  h.vertical_maximum = std::max(0, h.line_count * html_line_height + y1 - y2 + 26);
  h.vertical_position = std::clamp(h.vertical_position, 0, h.vertical_maximum);
  h.horizontal_maximum = std::max(0, longest * html_char_width + tx1 - tx2 + 11);
  h.horizontal_position = std::clamp(h.horizontal_position, 0, h.horizontal_maximum);
  const auto row_of = [&](int32_t k) { return ty1 - h.vertical_position + 4 + html_line_height * (k - 1); };
  push_clip(tx1 - 28, ty1, tx2, ty2);
  for (int32_t k = 1; k <= h.line_count; ++k) {
    const int32_t y = row_of(k);
    if (y >= ty1 - 12 && y <= ty2) draw_text_right(tx1 - 6, y, std::to_string(k), pack_color(0, 0, 0));
  }
  pop_clip();
  push_clip(tx1, ty1, tx2, ty2);
  const int32_t x = tx1 - h.horizontal_position + 6;
  for (int32_t k = 1; k <= h.line_count; ++k) {
    const int32_t y = row_of(k);
    if (y < ty1 - 12 || y > ty2) continue;
    if (k == h.selected_line) fill_rect_clipped(tx1, y - 2, tx2, y + 11, pack_color(240, 240, 240));
    draw_text_clipped(x, y, text_of(line_at(h, k)), kind_colour(line_at(h, k).kind));
  }
  pop_clip();
  current_face = 0;
}

void clickedimage_html(int32_t x, int32_t y) {
  if (html_editing == 1) return;
  // The window whose text area was pressed, as the click dispatch names it for a mouse area's
  // procedure: callback_window names the window painted or hovered last, which by the time of a
  // click is seldom this one.
  const int32_t window = event_window;
  const int32_t image = image_of(window);
  timagerecord* r = image_record(image);
  if (!r || !r->html_view || r->html_view->line_count < 1) return;
  thtmltextrecord* h = r->html_view;
  // A click below the last line lands on the last line.
  html_caret_line = std::clamp((y + h->vertical_position) / html_line_height + 1, 1, h->line_count);
  html_caret_column = std::max(0, (x + h->horizontal_position) / html_char_width);
  // The step keeps the record as it stands outside an edit: its undo must not bring back a line
  // marked as being edited.
  if (!undo_add(image, r->current_layer, undo_kind_html, tr("Edit HTML"))) return;
  h->selected_line = html_caret_line;
  html_editing = 1;
  html_edit_result = 0;
  redraw_window(window);
  flush_redraws();
  current_face = 5;
  bool changed = false;
  caret_shown = false;
  // The caret blinks with the ticks; it is drawn anew, shown, at the start, after each key and
  // whenever its place, its window or the view moved.
  bool caret_anew = true;
  const tpumploop pumping("html");
  while (html_edit_result == 0) {
    r = image_record(image);
    if (!r || !r->html_view || !window_in_use(window)) break;
    h = r->html_view;
    if (h->line_count < 1) break;
    html_caret_line = std::clamp(html_caret_line, 1, h->line_count);
    html_caret_column = std::min(html_caret_column, length_of(line_at(*h, html_caret_line)));
    // Where the window lies now: a click handed to it may have moved it.
    const tpixelrect t = text_area(window), clip = caret_rect(t);
    const int32_t old_x = caret_x, old_y = caret_y;
    if (html_caret_position(*h, t)) {
      html_refresh(*h, window);
      caret_anew = true;
    }
    if (caret_x != old_x || caret_y != old_y || clip.x1 != caret_clip.x1 || clip.y1 != caret_clip.y1 ||
        clip.x2 != caret_clip.x2 || clip.y2 != caret_clip.y2)
      caret_anew = true;
    if (caret_anew) {
      hide_caret();
      show_caret(clip);
      caret_anew = false;
    }
    processmessages();
    if (timer_tick) {
      timer_tick = 0;
      html_toggle_caret(clip);
    }
    if (read_button_state(1)) {
      hide_caret();
      click_window(window);
      current_face = 5;
      caret_anew = true;
      continue;
    }
    if (key_queue_count > 0) caret_anew = true;
    while (key_queue_count > 0 && html_edit_result == 0) {
      int32_t symbol = 0, unicode = 0, modifiers = 0;
      uint8_t character = 0;
      pop_key(symbol, unicode, modifiers, character);
      if (symbol == key_escape) {
        html_edit_result = 1;
        break;
      }
      const int32_t old_line = html_caret_line, old_column = html_caret_column;
      const bool edited = html_edit_key(*h, symbol, character);
      changed = changed || edited;
      if (edited || old_line != html_caret_line || old_column != html_caret_column) html_refresh(*h, window);
    }
  }
  hide_caret();
  current_face = 0;
  r = image_record(image);
  if (!r) return;
  if (changed && html_edit_result != 2) {
    r->modified = -1;
    stamp_image_change(*r);
  } else {
    image_undo(image);
  }
  r = image_record(image);
  if (r && r->html_view) r->html_view->selected_line = 0;
  html_editing = 0;
  if (window_in_use(window)) redraw_window(window);
}

void html_ok() { html_edit_result = 1; }
void html_cancel() { html_edit_result = 2; }

void html_sanitise(thtmltextrecord& h, int64_t block_bytes) {
  const int64_t fits = block_bytes / static_cast<int64_t>(sizeof(thtmlline));
  h.line_count = static_cast<int32_t>(std::clamp<int64_t>(h.line_count, 0, h.lines ? fits : 0));
  for (int32_t k = 1; k <= h.line_count; ++k)
    if (line_at(h, k).length > html_max_line) line_at(h, k).length = html_max_line;
}
