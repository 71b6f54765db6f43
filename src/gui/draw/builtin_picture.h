// The program's small built-in pictures (tool icons, arrows, check marks) as they are kept in its
// data, and their conversion into screen pictures. Stored form, little-endian: 3 signature bytes
// (not checked), u16 width, u16 height, a kind byte (only kind 8 is a picture this reader
// converts), an int32 transparent colour code, then width x height colour codes, one byte each,
// rows from the top. A colour code holds 2 bits a channel (red bits 0-1, green 2-3, blue 4-5);
// level n stands for 64 n + 63, so no code is pure black. GUI thread only.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "gui/surface/primitives.h"

struct tbmpimage;

// A picture compiled into the program by a build-time generator: its name and its stored bytes,
// in the form its table says (this stored form, or a whole BMP file).
struct tstoredpicture {
  const char* name;
  const uint8_t* data;
  size_t size;
};

constexpr int32_t builtin_picture_kind = 8;
constexpr size_t builtin_picture_header = 12;

// The screen pixel of a colour code (its low 6 bits).
int32_t builtin_code_color(int32_t code);

// Reads the stored picture of size bytes. Returns its kind; for kind 8 buffer becomes a new
// picture at the screen's depth (free it with free_image_buffer) and picture_key_color
// (gui/draw/skin_values.h) the screen pixel of the transparent code. Any other kind converts nothing
// and leaves buffer nil. A header cut short, a side of 0 or pixels missing from the data give 0
// and nil.
int32_t load_builtin_picture(const uint8_t* stored, size_t size, timagebuffer*& buffer);

// ---- Tables of stored pictures ----

// The entry of that name among count entries of the table; nil for another name.
const tstoredpicture* find_stored_picture(const tstoredpicture* table, int32_t count, std::string_view name);
// The named entry converted as load_builtin_picture converts it into slot, after the picture slot
// held was freed; slot stays nil for a name the table lacks or bytes that are no picture.
void load_stored_picture(timagebuffer*& slot, const tstoredpicture* table, int32_t count, std::string_view name);
// The named entry, a whole BMP file, as a picture the bitmap routines draw (gui/surface/bitmap.h):
// nil for a name the table lacks or a file that is not a sound 32-bit picture.
const tbmpimage* stored_bitmap(const tstoredpicture* table, int32_t count, std::string_view name);
