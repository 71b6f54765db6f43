// What the parts of the text tool's edit mode share: the image and layer being edited, the caret
// drawing, the insertion of a typed character, and the handling of keys, clicks and the context
// menu. GUI thread only.
#pragma once
#include <cstdint>

// The image, its window and the layer of the running edit.
extern int32_t edit_image, edit_window, edit_layer;

// The caret: drawn as the inverse of its screen column, taken away again by hiding it.
void text_caret_show();
void text_caret_hide();
bool text_caret_shown();
// Recomputes the caret position without drawing a character.
void text_update_caret();

// After a change of characters: the layer's text record (when it has one) points at the live
// blocks and counts, since every insertion and deletion may move them.
void text_record_follow();

// Inserts a character as a typed key does: the current font (reported when it cannot be opened),
// the selection replaced, the code through the keyboard layout, the spelling pass and the drawing of
// the affected range.
void text_type_char(int32_t code);

// One key of the queue; false when it ends edit mode by accepting.
bool text_edit_key(int32_t symbol, int32_t unicode, int32_t modifiers);
// After a click passed to a tool window: the current font or colour, when changed, goes to the
// selection and the text is drawn anew; else the caret is only updated.
void text_apply_changed_font();
// The context menu at the pointer.
void text_edit_context_menu();
