// The edited text and the system clipboard (see text_clipboard.h).
#include "tools/text/text_clipboard.h"

#include <algorithm>
#include <string>

#include "app/config/settings_tools.h"
#include "app/ui/message.h"
#include "image/records/images.h"
#include "os/clipboard.h"
#include "os/text_strings.h"
#include "os/translation.h"
#include "tools/text/text_faces.h"
#include "tools/text/text_input.h"
#include "tools/text/text_layer.h"
#include "tools/text/text_layout.h"
#include "tools/text/text_spellmarks.h"
#include "tools/text/text_state.h"
#include "tools/text/text_transfer.h"

namespace {

// Moves text between the edited characters and the system clipboard, working on the shared caret,
// selection and character count. Characters count from 1, and caret 0 lies before the first.
// Cutting is a copy followed by text_delete_selection; pasting also deletes the selection, then
// inserts code by code, checks spelling and redraws the affected range.
int32_t current_layer_of(int32_t image) {
  const timagerecord* r = image_record(image);
  return r ? r->current_layer : 0;
}

}  // namespace

int32_t text_open_current_font(int32_t image) {
  const int32_t font = image_text_addfont(image, text_font.view(), text_style, text_font_size);
  if (font == 0)
    message(format_ansi(tr("Error loading font %s, it has either the wrong format or it is not correctly installed."),
                        "\x07" + text_font.str() + "\x06"));
  return font;
}

void text_delete_selection(int32_t image, int32_t layer) {
  if (!text_has_selection()) return;
  // The end is capped at the character count, so a selection reaching past the text removes only
  // what exists.
  const int32_t start = text_sel_start, end = std::min(text_sel_end, text_charcount);
  // The caret stays on the text that remains: behind the removed range it moves down with it, within
  // it it goes to where the range was.
  const int32_t removed = std::max(0, end - start + 1);
  int32_t caret = text_caret;
  // Removing 3..5 takes caret 7 to 4, and carets 3 to 5 all to 2.
  if (caret >= end) caret -= removed;
  else if (caret >= start) caret = start - 1;
  // The same position is deleted each time, because the following characters move down into it.
  for (int32_t i = 0; i < removed; ++i) textchar_delete(image, layer, start);
  text_caret = std::clamp(caret, 0, text_charcount);
  text_selection_clear(image);
  text_render(image, layer, start, text_charcount);
}

void text_copy(int32_t image, int32_t cut) {
  if (!text_has_selection()) return;
  const int32_t last = std::min(text_sel_end, text_charcount);
  // Must run before the deletion, which removes the characters being copied.
  put_clipboard_text(text_clipboard_bytes(text_chars, text_sel_start, last));
  if (cut == -1) text_delete_selection(image, current_layer_of(image));
}

void text_paste_text(int32_t image, std::string_view text) {
  if (text.empty()) return;
  // Opened before the selection is deleted, so a font that fails leaves the text unchanged.
  const int32_t font = text_open_current_font(image);
  if (font == 0) return;
  const int32_t layer = current_layer_of(image);
  text_delete_selection(image, layer);
  const int32_t c0 = text_caret;
  for (uint16_t code : text_paste_codes(text)) textchar_insert(image, layer, code, font, -1);
  text_spellcheck();
  // Starts at the character before the old caret, or at 1 when the caret stood at 0.
  int32_t first = std::max(c0, 1), last = text_caret;
  text_affected_range(image, layer, first, last);
  // Clearing and drawing use the same range, in this order, or the new characters would be wiped.
  textchars_clear(image, layer, first, last);
  text_render(image, layer, first, last);
}

void text_paste(int32_t image) {
  std::string text;
  get_clipboard_string(text);
  text_paste_text(image, text);
}
