// The text unit's state: the one text layer being edited or re-rendered (its font table, its
// characters, the caret, the selection and the text box in image pixels), the font and colour the
// text tool sets new characters in, and the text tool's options that layout reads. The layout
// writes the caret fields. The family and size of the Tool options window are text_font and
// text_font_size of the configuration (app/config/settings_tools.h); the antialiasing mode is
// text_antialias there. GUI thread only.
#pragma once
#include <cstdint>

#include "image/records/image_records.h"
#include "os/shortstr.h"

// Character codes with a meaning of their own: the Return key and the Space key.
constexpr uint16_t text_line_mark = 0xFF13;
constexpr uint16_t text_space_mark = 0xFF32;
inline bool text_is_mark(uint16_t code) { return code == text_line_mark || code == text_space_mark; }

// The newest version of the text record the tool can edit.
constexpr int32_t text_record_version = 256;
// Bytes of one font thumbnail as the native format stores it (32 x 22 grey bytes).
constexpr int32_t text_thumbnail_size = 704;

// The text box, inclusive, in image pixels.
struct ttextbox {
  int32_t x1, y1, x2, y2;
};

// The font table (entries 1..text_fontcount, heap block of mem_alloc) and the characters
// (1..text_charcount) of the text being edited.
extern ttextfont* text_fonts;
extern int32_t text_fontcount;
extern ttextchar* text_chars;
extern int32_t text_charcount;
// Characters before the caret (0..text_charcount); the selected characters, inclusive (both -1:
// none; a selection exists when start > 0 and start <= end).
extern int32_t text_caret;
extern int32_t text_sel_start, text_sel_end;
extern ttextbox text_box;
extern int32_t text_frame_flag;
// 0 idle or cancel requested, 1 editing a new layer, 2 editing an existing layer, 3 accept
// requested; text_editing is -1 while the edit mode runs.
extern int32_t text_state;
extern int32_t text_editing;
// The style index (1-based position in text_style_menu) and the colour (red, green, blue 0..255)
// for new characters; and the font and colour last applied to the text.
extern int32_t text_style;
extern int32_t text_ink[3];
extern string255 text_applied_family;
extern int32_t text_applied_style, text_applied_size;
extern int32_t text_applied_ink[3];
// The caret line in image pixels (set by the layout) and on the screen (valid -1 once computed).
extern int32_t text_caret_x, text_caret_top, text_caret_bottom;
extern int32_t text_caret_sx, text_caret_sy1, text_caret_sy2, text_caret_valid;

// Options of the text tool: "Rotate:" (degrees), "Baseline:", "Kerning:" (pixels added after every
// character), "Leading:" (pixels added between lines, 1 at start), "Auto-kerning" (-1/0). The
// writing direction is text_direction of os/os_startup.h.
extern int32_t text_rotate;
extern int32_t text_baseline;
extern int32_t text_kerning;
extern int32_t text_leading;
extern int32_t text_autokern;

// Font entry n of text_fonts (1-based), nil outside 1..text_fontcount.
ttextfont* text_font_entry(int32_t n);
// Character n of text_chars (1-based), nil outside 1..text_charcount.
ttextchar* text_char_at(int32_t n);

// When text_caret_valid is 0: the caret line on the screen from the one in image pixels (at a
// magnifying zoom z the column moves to the pixel's centre, z div 2, and the bottom to the pixel's
// last row, z - 1); then valid. Nothing for an image not in use.
void text_caret_screen(int32_t image);
