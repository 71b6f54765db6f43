// The running edit's state and the pieces of the line editor shared by its files: text
// operations on whole UTF-8 characters, the layout of the characters in the field, repainting and
// the caret. Internal to the line editor.
#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include "os/shortstr.h"

// The state of one edit. Positions are 1-based byte indices on character boundaries.
struct tlineedit {
  bool running = false;
  int32_t x1 = 0, x2 = 0, y1 = 0, y2 = 0;
  int32_t text_color = 0, background = 0, flags = 0;
  string255 text;        // the working copy
  string255 undo_text;   // the text before the last change
  int32_t undo_caret = 1;
  int32_t caret = 1;     // 1 .. length + 1
  int32_t sel_first = 1, sel_last = 0;  // bytes first..last, inclusive
  bool sel_active = false;
  int32_t hscroll = 1, vscroll = 0;     // pixels
  int32_t caret_x = 0, caret_y = 0;     // where the caret was noted at the last repaint
  int32_t click_x = -1, click_y = -1, click_count = 0;
  bool caret_shown = false;
};

extern tlineedit line_edit;

// One character as the field lays it out: its bytes and its box relative to the field's origin
// (x1 + horizontal scroll, first line's top + vertical scroll).
struct tcharbox {
  int32_t start, length;  // 1-based byte index, bytes
  int32_t x, line, width;
};

// ---- Text on whole characters (line_edit_text.cpp) ----
int32_t edit_text_length(const string255& text);
// The position after the character at pos (pos itself at the end of the text).
int32_t edit_next_position(const string255& text, int32_t pos);
// The position of the character before pos (1 at the start).
int32_t edit_previous_position(const string255& text, int32_t pos);
// The start of the character that holds byte pos, and its last byte.
int32_t edit_character_start(const string255& text, int32_t pos);
int32_t edit_character_end(const string255& text, int32_t pos);
// The characters laid out in the current face; multi-line fields break before a character that
// would pass the right edge.
std::vector<tcharbox> edit_layout_characters(const tlineedit& e);
// The caret position nearest to a screen x on the first line (ties go after the character).
int32_t edit_caret_from_x(const tlineedit& e, int32_t x);
// Orders the selection and keeps it inside the text on character boundaries.
void edit_normalise_selection(tlineedit& e);
// Removes the active selection: the caret goes to its first character, the selection is off.
void edit_delete_selection(tlineedit& e);
// Inserts bytes at the caret as far as the text's 255 bytes allow (never cutting a character);
// the caret moves past what went in. The number of bytes inserted.
int32_t edit_insert_at_caret(tlineedit& e, std::string_view bytes);
// True when every byte of the character is in allowed_characters.
bool edit_character_allowed(std::string_view bytes);
// The text as an integer stepped by delta, when it is a valid integer; false otherwise.
bool edit_step_integer(tlineedit& e, int32_t delta);
// undo_text := text, with the caret.
void edit_remember_undo(tlineedit& e);

// ---- Painting (line_edit_draw.cpp) ----
// Scrolls until the caret lies inside the field, repaints and shows the caret.
void show_edit();
// Draws the caret line (or repaints the field without it) for the blink.
void edit_draw_caret();
// The field without caret and selection, the text at its resting place.
void edit_paint_at_rest(const tlineedit& e, std::string_view text);
