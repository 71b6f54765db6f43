// The text unit's state (see text_state.h).
#include "tools/text/text_state.h"

#include "image/records/images.h"
#include "render/canvas/view_coords.h"

// Holds the one text being edited as plain globals, with range-checked access to its fonts and
// characters and the conversion of the caret line to the screen. Each table pointer belongs with
// its count, and both must change together, since the accessors trust the pair.
ttextfont* text_fonts = nullptr;
int32_t text_fontcount = 0;
ttextchar* text_chars = nullptr;
int32_t text_charcount = 0;
int32_t text_caret = 0;
int32_t text_sel_start = -1, text_sel_end = -1;
ttextbox text_box{};
int32_t text_frame_flag = 0;
int32_t text_state = 0;
int32_t text_editing = 0;
int32_t text_style = 1;
int32_t text_ink[3] = {0, 0, 0};
string255 text_applied_family;
int32_t text_applied_style = 0, text_applied_size = 0;
int32_t text_applied_ink[3] = {0, 0, 0};
int32_t text_caret_x = 0, text_caret_top = 0, text_caret_bottom = 0;
int32_t text_caret_sx = 0, text_caret_sy1 = 0, text_caret_sy2 = 0, text_caret_valid = 0;

int32_t text_rotate = 0;
int32_t text_baseline = 0;
int32_t text_kerning = 0;
int32_t text_leading = 1;
int32_t text_autokern = 0;

// Entry numbers start at 1, so 0 can stand for no entry and gives null.
ttextfont* text_font_entry(int32_t n) {
  if (!text_fonts || n < 1 || n > text_fontcount) return nullptr;
  return &text_fonts[n - 1];
}

ttextchar* text_char_at(int32_t n) {
  if (!text_chars || n < 1 || n > text_charcount) return nullptr;
  return &text_chars[n - 1];
}

// Works as a cache: whoever moves the caret or the view must set text_caret_valid to 0, or the old
// screen line stays.
void text_caret_screen(int32_t image) {
  const timagerecord* r = image_record(image);
  if (text_caret_valid != 0 || !r) return;
  int32_t column = 0;
  image_to_screen(image, text_caret_x, text_caret_top, text_caret_sx, text_caret_sy1);
  image_to_screen(image, text_caret_x, text_caret_bottom, column, text_caret_sy2);
  // At zoom 8 the column moves 4 right and the bottom 7 down.
  if (r->zoom > 0) {
    text_caret_sx += r->zoom / 2;
    text_caret_sy2 += r->zoom - 1;
  }
  text_caret_valid = -1;
}
