// The numeric fields: each runs the line editor on its number's text with the typed characters
// narrowed to those of a number, and reads the text back. Also the set-up that hands the editor
// and these wrappers to the window objects.
#include "gui/interaction/numeric_field.h"

#include "gui/controls/object_hooks.h"
#include "gui/interaction/line_edit.h"
#include "os/text_numbers.h"

namespace {

// Runs the editor on text with only the given characters typeable; true when the text changed.
bool edit_number_text(int32_t x1, int32_t x2, int32_t y1, int32_t y2, string255& text,
                      const char* characters, int32_t text_color, int32_t background,
                      int32_t flags) {
  const string255 before = text;
  const string255 saved = allowed_characters;
  allowed_characters = characters;
  edit_line(x1, x2, y1, y2, text, text_color, background, flags);
  allowed_characters = saved;
  return !(text == before);
}

float text_to_single(const string255& text) {
  float value = 0.0f;
  if (!text_to_real_checked(text.view(), value)) value = 0.0f;
  return value;
}

}  // namespace

void edit_integer(int32_t x1, int32_t x2, int32_t y1, int32_t y2, int32_t& value,
                  int32_t text_color, int32_t background, int32_t flags) {
  string255 text = int_to_text(value).view();
  if (edit_number_text(x1, x2, y1, y2, text, integer_characters, text_color, background, flags))
    value = text_to_int(text.view());
}

void edit_real_1(int32_t x1, int32_t x2, int32_t y1, int32_t y2, float& value, int32_t text_color,
                 int32_t background, int32_t flags) {
  string255 text = float_to_text1(value).view();
  if (edit_number_text(x1, x2, y1, y2, text, real_characters, text_color, background, flags))
    value = text_to_single(text);
}

void edit_real_n(int32_t x1, int32_t x2, int32_t y1, int32_t y2, int32_t decimals, float& value,
                 int32_t text_color, int32_t background, int32_t flags) {
  string255 text = float_to_text_trim(decimals, value).view();
  if (edit_number_text(x1, x2, y1, y2, text, real_characters, text_color, background, flags))
    value = text_to_single(text);
}

void line_edit_setup() {
  edit_line_hook = edit_line;
  edit_integer_hook = edit_integer;
  edit_real_1_hook = edit_real_1;
  edit_real_n_hook = edit_real_n;
}
