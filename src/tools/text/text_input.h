// Changing the characters of the text being edited: inserting at the caret through the keyboard
// layout, deleting, giving a range the current font, placing the caret and the selection with the
// mouse, the nearest character to a point and the selection test. Layout and drawing
// of the changed range stay with the caller. GUI thread only.
#pragma once
#include <cstdint>

// Inserts one character at the caret (clamped to 0..count) in font entry font and the current
// colour, and moves the caret after it. map -1 runs the code through the keyboard layout in use
// (a dead key waits for the next key that carries a character).
void textchar_insert(int32_t image, int32_t layer, int32_t code, int32_t font, int32_t map);
// Removes character index (1..count); nothing outside. An emptied text clears its box; every
// remaining character is drawn again.
void textchar_delete(int32_t image, int32_t layer, int32_t index);
// The character whose box centre is nearest to (x, y) in image pixels by the sum of the axis
// distances (the first of equal ones; a character without a box counts at -1, -1); the caret
// (clamped) when nothing is nearer than 65535.
int32_t text_nearest_char(int32_t x, int32_t y);
// True when a selection exists (start > 0 and start <= end).
bool text_has_selection();

// Gives characters first..last (clamped to 1..count; nothing when last < 1 or first > count) the
// current font (text_font, text_style, text_font_size, opened with image_text_addfont) and colour;
// nothing when that font cannot be opened. Line metrics and drawing stay with the caller.
void textchars_refont(int32_t image, int32_t layer, int32_t first, int32_t last);
// The character nearest to (x, y) in image pixels. With the left button up the selection is
// cleared; while it is held the drag from there selects (in either direction) up to the character
// nearest to the pointer, redrawing the canvas as it changes, and the last one is returned.
int32_t text_pick_caret(int32_t image, int32_t x, int32_t y);
// Drops the selection and redraws the image's canvas.
void text_selection_clear(int32_t image);
// Redraws the canvas of the image's window (nothing without one).
void text_redraw_canvas(int32_t image);
