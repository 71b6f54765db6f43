// The line editor: the modal editor that runs over an edit field when the user clicks into it. It
// edits a counted string in place with a caret, a selection, the system clipboard, a context menu
// and keyboard navigation, and returns when the user leaves the field. The numeric fields
// (gui/interaction/numeric_field.h) run it on a text made from their number. GUI thread only.
//
// Positions in the text are 1-based byte indices of the UTF-8 text that always fall on character
// boundaries: the caret moves, selects and deletes whole characters, never a part of one.
#pragma once
#include <cstdint>

#include "os/shortstr.h"

// Object flags the editor reads (the edit field's own flags).
constexpr int32_t edit_flag_password = 0x800;   // every character shown as '*'
constexpr int32_t edit_flag_multiline = 0x1000; // word-wrapped lines, 14 pixels apart
constexpr int32_t edit_flag_small = 0x4000;     // face 6, else face 0

// The bytes that typing may insert. Every byte 1..255 until the numeric fields narrow it for the
// length of their edit (and put it back afterwards). A typed character goes in only when each of
// its UTF-8 bytes is listed, so the default admits every character and the digit sets admit no
// character beyond ASCII.
extern string255 allowed_characters;
// allowed_characters := every byte 1..255 (the desktop's defaults call it).
void reset_allowed_characters();

// Edits text over the text area x1..x2 by y1..y2 in text_color on background (flags: the three
// above). The edit starts with the whole text selected and the caret at the mouse. Return, keypad
// Enter, Tab, Shift+Tab, a click outside the first line and a quit request store the edited text;
// Esc leaves the variable as it was. edit_exit_key (gui/interaction/dispatch.h) tells how it ended: 1 Tab,
// 2 Shift+Tab, else 0.
void edit_line(int32_t x1, int32_t x2, int32_t y1, int32_t y2, string255& text, int32_t text_color,
               int32_t background, int32_t flags);

// -1 while an edit runs with an active selection whose last character is not before its first,
// else 0.
int32_t edit_selection_valid();
// Repaints the running edit's field with its text, selection and caret (nothing outside an edit).
void edit_redraw();

// Fills the line-editor hooks of the window objects (gui/controls/object_hooks.h); gui_setup calls
// it.
void line_edit_setup();

// ---- Hooks into units above ----

// The menu bar's shortcut words: the name of the Ctrl key and the joiner between a key's parts.
// Nil gives "Ctrl" and "+". Filled by the program entry's hand-over (hand_over_to_startup,
// program/composition_root.cpp) with menubar_shortcut_words (menu/menubar.h).
extern void (*shortcut_words_hook)(string15& ctrl_name, string15& joiner);
