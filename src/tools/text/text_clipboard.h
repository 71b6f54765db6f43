// The edited text and the system clipboard: copying and cutting the selection, pasting, and the
// removal of the selection that cutting, pasting and typing over a selection share. GUI thread only.
#pragma once
#include <cstdint>
#include <string_view>

// The current font entry (text_font, text_style, text_font_size); 0, with "Error loading font
// %s, ..." shown (the family in face 1), when it cannot be opened.
int32_t text_open_current_font(int32_t image);
// Deletes the selected characters of the layer, puts the caret where they were, clears the
// selection and draws from its start to the end. Nothing without a selection.
void text_delete_selection(int32_t image, int32_t layer);
// Puts the selected characters on the clipboard (a line mark as a line feed); cut -1 also deletes
// them from the image's current layer. Nothing without a selection.
void text_copy(int32_t image, int32_t cut);
// Inserts the clipboard's text at the caret (replacing the selection) in the current font, through
// the keyboard layout like typed keys; then the spelling pass and the drawing of what changed.
void text_paste(int32_t image);
// The same for a given text (UTF-8): text_paste after reading the clipboard.
void text_paste_text(int32_t image, std::string_view text);
