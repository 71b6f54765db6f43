// Changing the characters of the edited text (see text_input.h).
#include "tools/text/text_input.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "app/config/settings_tools.h"
#include "app/resources/freetype_binding.h"
#include "gui/windows/redraw.h"
#include "image/records/images.h"
#include "os/event_pump.h"
#include "os/input_state.h"
#include "os/memory.h"
#include "render/canvas/view_coords.h"
#include "tools/text/text_faces.h"
#include "tools/text/text_keymap.h"
#include "tools/text/text_layer.h"
#include "tools/text/text_layout.h"
#include "tools/text/text_state.h"

namespace {

// The modal wait of a dead key: keys without a character (Shift, arrows) are dropped. Gives 0 when
// the program is asked to quit meanwhile, so the wait can never outlive the event loop.
int32_t next_character_key() {
  for (;;) {
    while (key_pending()) {
      int32_t symbol = 0, unicode = 0, modifiers = 0;
      uint8_t character = 0;
      pop_key(symbol, unicode, modifiers, character);
      if (unicode != 0) return unicode;
    }
    if (quit_requested) return 0;
    processmessages();
  }
}

// The face's own glyph for the code (a mark's glyph is its code); 0 when the face maps none.
int32_t face_glyph(int32_t font, int32_t code) {
  if (text_is_mark(static_cast<uint16_t>(code))) return code;
  const ttextfont* f = text_font_entry(font);
  if (!f || !f->face || !freetype_table.FT_Get_Char_Index) return 0;
  return static_cast<int32_t>(
      freetype_table.FT_Get_Char_Index(static_cast<FT_Face>(f->face), static_cast<FT_ULong>(code)));
}

// A typed character the face does not map still gets metrics: the glyph whose index is its code.
int32_t glyph_for(int32_t font, int32_t code) {
  const int32_t glyph = face_glyph(font, code);
  return glyph != 0 ? glyph : code;
}

}  // namespace

void textchar_insert(int32_t image, int32_t layer, int32_t code, int32_t font, int32_t map) {
  text_caret = std::clamp(text_caret, 0, text_charcount);
  if (map == -1) code = keyboard_translate(code, next_character_key);
  const int32_t glyph = glyph_for(font, code);
  const int32_t old_count = text_charcount;
  mem_resize(text_chars, int64_t{old_count} * int64_t{sizeof(ttextchar)},
             int64_t{old_count + 1} * int64_t{sizeof(ttextchar)});
  ++text_caret;
  ++text_charcount;
  ttextchar* at = text_chars + (text_caret - 1);
  std::memmove(at + 1, at, static_cast<size_t>(old_count - (text_caret - 1)) * sizeof(ttextchar));
  std::memset(at, 0, sizeof(ttextchar));
  textchar_set(image, layer, text_caret, code, glyph, font, -1);
  text_line_metrics(image, layer);
}

void textchar_delete(int32_t image, int32_t layer, int32_t index) {
  if (index < 1 || index > text_charcount) return;
  ttextchar* at = text_chars + (index - 1);
  std::memmove(at, at + 1, static_cast<size_t>(text_charcount - index) * sizeof(ttextchar));
  --text_charcount;
  mem_resize(text_chars, int64_t{text_charcount + 1} * int64_t{sizeof(ttextchar)},
             int64_t{text_charcount} * int64_t{sizeof(ttextchar)});
  if (text_caret > text_charcount) text_caret = text_charcount;
  if (text_charcount == 0) {
    // The drawing below draws nothing, so the cleared box (with what its live effects spread) is
    // re-composited here.
    textbox_clear(image, layer, text_box.y1, text_box.y2);
    text_refresh_area(image, layer, text_box.x1, text_box.y1, text_box.x2, text_box.y2);
  }
  text_render(image, layer, 1, text_charcount);
}

int32_t text_nearest_char(int32_t x, int32_t y) {
  int32_t result = std::clamp(text_caret, 0, text_charcount);
  int32_t best = 65535;
  for (int32_t i = 1; i <= text_charcount; ++i) {
    const ttextchar& c = text_chars[i - 1];
    // An unplaced character's box is -1 on every side, which puts its centre at -1, -1.
    const int32_t cx = c.x1 + (c.x2 - c.x1) / 2, cy = c.y1 + (c.y2 - c.y1) / 2;
    const int32_t d = std::abs(x - cx) + std::abs(y - cy);
    if (d < best) best = d, result = i;
  }
  return result;
}

bool text_has_selection() { return text_sel_start > 0 && text_sel_start <= text_sel_end; }

void textchars_refont(int32_t image, int32_t layer, int32_t first, int32_t last) {
  if (last < 1 || first > text_charcount) return;
  first = std::max(first, 1);
  last = std::min(last, text_charcount);
  const int32_t font = image_text_addfont(image, text_font.view(), text_style, text_font_size);
  if (font == 0) return;
  for (int32_t i = first; i <= last; ++i) {
    const int32_t code = text_chars[i - 1].code;
    const int32_t glyph = face_glyph(font, code);
    textchar_set(image, layer, i, code, glyph, font, -1);
  }
}

void text_redraw_canvas(int32_t image) {
  const timagerecord* r = image_record(image);
  if (r && r->window != 0) redraw_window_client(r->window);
}

void text_selection_clear(int32_t image) {
  text_sel_start = -1;
  text_sel_end = -1;
  text_redraw_canvas(image);
}

int32_t text_pick_caret(int32_t image, int32_t x, int32_t y) {
  const int32_t c = text_nearest_char(x, y);
  if (!mouse_left) {
    text_selection_clear(image);
    return c;
  }
  int32_t last = c;
  int32_t seen_x = mouse_x, seen_y = mouse_y;
  while (mouse_left && !quit_requested) {
    processmessages_for_pointer();
    int32_t ix = x, iy = y;
    screen_to_image(image, mouse_x, mouse_y, ix, iy);
    last = text_nearest_char(ix, iy);
    if (mouse_x != seen_x || mouse_y != seen_y) {
      seen_x = mouse_x, seen_y = mouse_y;
      text_sel_start = std::min(c, last);
      text_sel_end = std::max(c, last);
      text_redraw_canvas(image);
    }
  }
  return last;
}
