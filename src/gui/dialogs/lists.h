// The painters behind two window-object types: word-wrapped text blocks, and owner-drawn lists
// with their scroll bar and clicks. The object painter and the click dispatch reach them through
// the hooks of gui/controls/object_hooks.h, which gui_setup fills. GUI thread only.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "gui/controls/object_stream.h"

// At most this many lines of a text block are drawn; a line holds at most 255 bytes.
constexpr int32_t text_block_max_lines = 64;

// Draws the NUL-terminated UTF-8 text word-wrapped into the rectangle, clipped to it. Flags: 1 bold,
// 2 italic (added to the face), 0x20 face 6, 0x10 centred vertically. A line breaks at its last
// space (the space is dropped); a line without a space breaks before the character that does not
// fit. A nil text draws nothing; current_face is 0 afterwards.
void draw_text_block(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const char* text, int32_t color,
                     int32_t flags);

// The lines draw_text_block makes of the text for the width, in the current face.
std::vector<std::string> text_block_lines(std::string_view text, int32_t width);

// The largest scroll offset of a list of row_count rows in the field from y1 to y2 (may be
// negative when the rows fit).
int32_t listbox_max_scroll(int32_t y1, int32_t y2, int32_t row_count, int32_t row_height);
// True when the list shows its scroll bar: list flag 1, or rows that do not fit.
bool listbox_shows_scrollbar(int32_t maximum_scroll, int32_t flags);

// Paints the list: its scroll bar when shown (13 + 1 pixels at the right), a sunken field, and
// row_painter for every row that overlaps the inside. Stores the largest scroll offset and clamps
// the scroll offset to 0 .. that.
void draw_listbox(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t row_count,
                  trowpainter row_painter, int32_t row_height, int32_t& scroll,
                  int32_t& maximum_scroll, int32_t flags);
// A press on the list at the mouse (screen coordinates): on the scroll bar it is dragged; on a row
// the row's number goes into selected.
void click_listbox(int32_t mouse_x, int32_t mouse_y, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                   int32_t& selected, int32_t row_count, int32_t row_height, int32_t& scroll,
                   int32_t& maximum_scroll, int32_t flags, int32_t window);
