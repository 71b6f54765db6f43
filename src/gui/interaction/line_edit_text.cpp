// The line editor's text operations: stepping, deleting and inserting whole UTF-8 characters,
// the character filter, integer stepping, and the layout of the characters in the field that both
// the painting and the caret search use, so that the caret always falls between drawn characters.
#include <algorithm>

#include "gui/interaction/line_edit.h"
#include "gui/interaction/line_edit_internal.h"
#include "gui/text/font.h"
#include "gui/text/text_codes.h"
#include "os/rounding.h"
#include "os/text_numbers.h"
#include "os/utf8.h"

namespace {

// Continuation bytes have the form 10xxxxxx: in C3 A9 the second byte matches and the first does
// not.
bool is_continuation(char c) { return (static_cast<uint8_t>(c) & 0xC0) == 0x80; }

// The advance of the character as the field shows it: control codes and characters the face
// lacks count as the space.
float character_advance(uint32_t code_point, bool password) {
  // A masked character is measured as the star that is drawn for it, so clicks and the caret line
  // up with the stars.
  if (password) code_point = '*';
  if (code_point < 32) code_point = 32;
  const tfontface* face;
  int32_t index;
  const tfontglyph* g = find_glyph(code_point, face, index);
  if (!g) g = find_glyph(32, face, index);
  return g ? g->advance : 0.0f;
}

}  // namespace

int32_t edit_text_length(const string255& text) { return static_cast<int32_t>(text.size()); }

int32_t edit_next_position(const string255& text, int32_t pos) {
  const int32_t n = edit_text_length(text);
  if (pos > n) return n + 1;
  if (pos < 1) return 1;
  int32_t length = 0;
  utf8_decode(text.view().substr(static_cast<size_t>(pos - 1)), length);
  // Moving at least one byte guarantees progress, which the loops built on this function need in
  // order to end.
  return pos + std::max(1, length);
}

int32_t edit_previous_position(const string255& text, int32_t pos) {
  if (pos <= 1) return 1;
  // A position beyond the text counts as its end, so the result is then the last character.
  pos = std::min(pos, edit_text_length(text) + 1);
  // Walk the characters from a start no more than four bytes back, so that a broken sequence is
  // stepped over exactly as the forward walk takes it.
  int32_t p = std::max(1, pos - 4);
  while (p > 1 && is_continuation(text[static_cast<size_t>(p - 1)])) --p;
  // In the bytes 61 C3 A9 with pos = 4 the walk visits 1, then 2, then reaches 4, and returns 2.
  int32_t last = p;
  while (p < pos) {
    last = p;
    p = edit_next_position(text, p);
  }
  return last;
}

// Positions outside the text give n + 1 or 1. Inside it, the walk goes forward until the next
// start lies beyond pos: for 61 C3 A9 and pos = 3 it passes 1 and stops at 2.
int32_t edit_character_start(const string255& text, int32_t pos) {
  const int32_t n = edit_text_length(text);
  if (pos > n) return n + 1;
  if (pos < 1) return 1;
  int32_t p = std::max(1, pos - 4);
  while (p > 1 && is_continuation(text[static_cast<size_t>(p - 1)])) --p;
  for (;;) {
    const int32_t q = edit_next_position(text, p);
    if (q > pos) return p;
    p = q;
  }
}

int32_t edit_character_end(const string255& text, int32_t pos) {
  // Past the end the start is n + 1, where edit_next_position stays put, so the result is n, the
  // last byte.
  const int32_t start = edit_character_start(text, pos);
  return edit_next_position(text, start) - 1;
}

// Widths come from the current face, so the caller must set current_face first. Line breaks in the
// text start no new line; like other control codes they take the width of a space.
std::vector<tcharbox> edit_layout_characters(const tlineedit& e) {
  std::vector<tcharbox> boxes;
  const bool password = (e.flags & edit_flag_password) != 0;
  const bool multiline = (e.flags & edit_flag_multiline) != 0;
  const std::string_view text = e.text.view();
  float pen = 0.0f;
  int32_t line = 0;
  bool line_empty = true;
  for (size_t at = 0; at < text.size();) {
    int32_t length = 0;
    const uint32_t cp = utf8_decode(text.substr(at), length);
    length = std::max(1, length);
    const float advance = character_advance(cp, password);
    if (multiline && !line_empty &&
        int64_t(e.x1) + e.hscroll + round_int(pen + advance) - 1 > e.x2) {
      ++line;
      pen = 0.0f;
    }
    tcharbox box;
    box.start = static_cast<int32_t>(at) + 1;
    box.length = length;
    box.x = round_int(pen);
    // The width is the difference of two rounded pen positions, so boxes meet without gaps and
    // rounding does not add up: advances of 6.4 give x = 0, 6, 13 and widths 6, 7, 6.
    box.width = round_int(pen + advance) - box.x;
    box.line = line;
    boxes.push_back(box);
    pen = pen + advance;
    line_empty = false;
    at += static_cast<size_t>(length);
  }
  return boxes;
}

int32_t edit_caret_from_x(const tlineedit& e, int32_t x) {
  const int32_t relative = x - (e.x1 + e.hscroll);
  if (relative < 0) return 1;
  const std::vector<tcharbox> boxes = edit_layout_characters(e);
  int32_t end_of_line = 1;
  for (const tcharbox& b : boxes) {
    if (b.line != 0) break;
    const int32_t right = b.x + b.width;
    // For a box at x = 12 with width 6, relative 14 compares 2 with 4 and goes before the
    // character; 15 compares 3 with 3 and goes after it.
    if (right > relative) return relative - b.x < right - relative ? b.start : b.start + b.length;
    end_of_line = b.start + b.length;
  }
  // A click right of the first line's text puts the caret behind that line's last character.
  return boxes.empty() ? 1 : end_of_line;
}

void edit_normalise_selection(tlineedit& e) {
  if (e.sel_last < e.sel_first) std::swap(e.sel_first, e.sel_last);
  const int32_t n = edit_text_length(e.text);
  e.sel_first = std::max(1, e.sel_first);
  e.sel_last = std::min(n, e.sel_last);
  // Both ends widen to whole characters: in 61 C3 A9 a selection of byte 3 alone becomes 2..3.
  if (e.sel_first <= n) e.sel_first = edit_character_start(e.text, e.sel_first);
  if (e.sel_last >= 1) e.sel_last = edit_character_end(e.text, e.sel_last);
  if (e.sel_last < e.sel_first) e.sel_active = false;
}

void edit_delete_selection(tlineedit& e) {
  if (!e.sel_active) return;
  edit_normalise_selection(e);
  // Tested again because normalising switches the selection off when no byte is left in it.
  if (e.sel_active) {
    std::string rest = e.text.str();
    // Both ends are inclusive and 1-based: 2..3 in "abcd" erases two bytes from index 1 and leaves
    // "ad" with the caret at 2.
    rest.erase(static_cast<size_t>(e.sel_first - 1), static_cast<size_t>(e.sel_last - e.sel_first + 1));
    e.text = rest;
    e.caret = e.sel_first;
  }
  e.sel_active = false;
  e.caret = std::clamp(e.caret, 1, edit_text_length(e.text) + 1);
}

// Neither the selection nor allowed_characters is looked at here; the caller deals with both.
int32_t edit_insert_at_caret(tlineedit& e, std::string_view bytes) {
  const size_t room = 255 - e.text.size();
  // Take whole characters only, as many as fit.
  size_t take = 0;
  while (take < bytes.size()) {
    int32_t length = 0;
    utf8_decode(bytes.substr(take), length);
    const size_t step = static_cast<size_t>(std::max(1, length));
    // With 253 bytes in the text there is room for 2, so of the bytes 61 C3 A9 only the first goes
    // in and the result is 1.
    if (take + step > room) break;
    take += step;
  }
  if (take == 0) return 0;
  std::string out = e.text.str();
  // The clamp keeps the index within the string, as std::string::insert throws beyond its end.
  const size_t at = static_cast<size_t>(std::clamp(e.caret, 1, edit_text_length(e.text) + 1) - 1);
  out.insert(at, bytes.substr(0, take));
  e.text = out;
  e.caret = static_cast<int32_t>(at + take) + 1;
  return static_cast<int32_t>(take);
}

bool edit_character_allowed(std::string_view bytes) {
  if (bytes.empty()) return false;
  const std::string_view allowed = allowed_characters.view();
  // A zero byte is refused whatever the set holds, and one unlisted byte rejects the whole
  // character.
  for (char c : bytes)
    if (c == 0 || allowed.find(c) == std::string_view::npos) return false;
  return true;
}

bool edit_step_integer(tlineedit& e, int32_t delta) {
  int32_t value = 0;
  if (!text_to_int_checked(e.text.view(), value)) return false;
  // The sum is taken in 64 bits and clamped, so stepping 2147483647 by 1 stays there instead of
  // overflowing.
  const int64_t stepped = std::clamp<int64_t>(int64_t(value) + delta, INT32_MIN, INT32_MAX);
  e.text = int_to_text(static_cast<int32_t>(stepped)).view();
  // The new text can be shorter: stepping "10" by -1 gives "9", and a caret at 3 moves back to 2.
  e.caret = std::min(e.caret, edit_text_length(e.text) + 1);
  edit_normalise_selection(e);
  return true;
}

// There is a single undo level, overwritten by each call. The text operations above do not call
// this themselves, so it has to run before the change.
void edit_remember_undo(tlineedit& e) {
  e.undo_text = e.text;
  e.undo_caret = e.caret;
}
