// Small helpers many dialogs share: cutting a text to a pixel width with "...", reading a whole
// file into one memory block, and painting a scrolling multi-line text view over such a block.
// GUI thread only.
#pragma once
#include <cstdint>
#include <string_view>

#include "os/shortstr.h"

// A file read whole: an int32 with the block's total size in bytes (the file's length plus 4),
// followed by the file's bytes. Lines of a text end with a line feed; carriage returns are ignored.
struct tfileblock {
  int32_t size;
  int32_t length() const { return size - static_cast<int32_t>(sizeof(tfileblock)); }
  const uint8_t* bytes() const { return reinterpret_cast<const uint8_t*>(this) + sizeof(tfileblock); }
  uint8_t* bytes() { return reinterpret_cast<uint8_t*>(this) + sizeof(tfileblock); }
};
static_assert(sizeof(tfileblock) == 4, "tfileblock: one int32 before the bytes");

// The text when it is taken whole, or its longest beginning (whole UTF-8 characters) that, followed
// by "...", stays narrower than width in the current face, followed by "...". The measuring stops at
// the first character whose beginning and "..." reach the width; at most 255 bytes.
void fit_text_to_width(std::string_view text, int32_t width, string255& result);

// Reads a whole regular file into a new block. False, with block nil, when the file cannot be opened
// or read, is not a regular file, or does not fit an int32 size.
bool load_file_block(std::string_view file_name, tfileblock*& block);
// Frees the block (nil allowed) and sets the reference to nil.
void free_file_block(tfileblock*& block);

// Paints the text view control: a sunken field with 16 pixels at the right for the scroll bar, and
// the block's lines from (x1 + 7, y1 + 5) down, 15 pixels apart, scrolled up by position pixels.
// The position is kept within the text (never below 0); maximum receives the largest position that
// still leaves no gap under the last line (negative when the text is shorter than the view).
void draw_text_view(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const tfileblock* block,
                    int32_t& position, int32_t& maximum);
