// The interface font: nine faces of anti-aliased glyphs in which every caption, label, menu, list
// and message of the interface is drawn, read at start-up from "unicx86.dat" in the program
// folder, which stays mapped read-only: the faces point into it. Glyph i of a face is the code point i + 32 (glyph 0 is the space). The text routines
// (gui/text/text_draw.h) read these tables; nothing else writes them. GUI thread only.
//
// The file, little-endian: a face table of nine 16-byte entries (int32 ignored, int32 glyph count,
// int32 ignored, int32 coverage-block size in bytes), then for face 0 .. 8 in order its glyph
// records (32 bytes each, the layout of tfontglyph) followed by its coverage block.
#pragma once
#include <cstdint>
#include <string_view>

// One glyph; the same 32 bytes in memory and in the file.
struct tfontglyph {
  int32_t width;         // pixels
  int32_t height;        // rows
  int32_t offset;        // of the first coverage byte within the face's coverage block
  int32_t y_offset;      // the glyph's top row relative to the baseline (negative above it)
  float advance;         // how far the pen moves after the glyph, in pixels
  float x_offset;        // added to the pen position before it is rounded
  uint8_t unused[8];
};
static_assert(sizeof(tfontglyph) == 32, "tfontglyph: the 32-byte glyph record of the font file");

// One face. Coverage: width x height bytes a glyph, rows from the top, 255 full ink, 0 none.
struct tfontface {
  const tfontglyph* glyphs;
  int32_t glyph_count;
  const uint8_t* coverage;
  int32_t coverage_size;
};

constexpr int32_t font_face_count = 9;
// The baseline lies this many rows below a line's top; wrapped and listed texts take
// text_line_pitch rows a line.
constexpr int32_t font_baseline = 9;
constexpr int32_t text_line_pitch = 15;

// Faces 0 .. 8: 0 text, 1 bold, 2 italic, 3 headings, 5 fixed pitch, 6 small labels, 7 titles and
// tabs (4 and 8 are further text faces). Empty until the font is loaded.
extern tfontface font_faces[font_face_count];
// The face the text routines use (0..8). Face codes inside a text change it and it stays as the
// last code left it, also after text_width; callers set it before they draw.
extern int32_t current_face;
// While true, the '~' mark in a text underlines the glyph before it. The object painter turns it
// off for windows that hide their marks.
extern bool underline_marks;

// Reads the font file (mapped, its glyphs used in place): true when all nine faces were read. current_face becomes 0 either way. Every
// count and size is checked against the file's length before anything is allocated; on failure
// the faces already in force (none at start-up) stay as they were, so nothing half-read is ever
// drawn. The start-up shows "Cannot load unicode data from %s" and ends the program on false.
bool load_interface_font(std::string_view file_name);
