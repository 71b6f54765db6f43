// The hooks of window objects into units that are not built yet: all nil at start.
#include "gui/controls/object_hooks.h"

// Holds the storage of the pointers through which window objects call the editors, lists,
// choosers, menus and window routines. The null values are set before any code runs, so they
// cannot overwrite a routine stored by a set-up, and a caller must test a pointer before calling
// through it.
void (*edit_line_hook)(int32_t, int32_t, int32_t, int32_t, string255&, int32_t, int32_t,
                       int32_t) = nullptr;
void (*edit_integer_hook)(int32_t, int32_t, int32_t, int32_t, int32_t&, int32_t, int32_t,
                          int32_t) = nullptr;
void (*edit_real_1_hook)(int32_t, int32_t, int32_t, int32_t, float&, int32_t, int32_t,
                         int32_t) = nullptr;
// Takes the number of decimals ahead of the value, so it cannot share a type with
// edit_real_1_hook.
void (*edit_real_n_hook)(int32_t, int32_t, int32_t, int32_t, int32_t, float&, int32_t, int32_t,
                         int32_t) = nullptr;

void (*draw_text_block_hook)(int32_t, int32_t, int32_t, int32_t, const char*, int32_t,
                             int32_t) = nullptr;
// The two references are the scroll offset and its maximum, for which add_listbox leaves two ints
// in the record.
void (*draw_listbox_hook)(int32_t, int32_t, int32_t, int32_t, int32_t, trowpainter, int32_t,
                          int32_t&, int32_t&, int32_t) = nullptr;
void (*click_listbox_hook)(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t&, int32_t,
                           int32_t, int32_t&, int32_t&, int32_t, int32_t) = nullptr;
void (*choosecolor_hook)(int32_t, int32_t, const uint8_t*, int32_t, int32_t&, int32_t&, int32_t&,
                         int32_t) = nullptr;
void (*choose_from_grid_hook)(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t&,
                              int32_t&, tcellpainter, int32_t) = nullptr;

void (*executemenu_hook)(int32_t, int32_t, tmenurecord*, int32_t&, int32_t) = nullptr;
void (*menu_caption_hook)(int32_t, tmenurecord*, string255&) = nullptr;

void (*move_window_hook)(int32_t, int32_t) = nullptr;
void (*resize_window_hook)(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) = nullptr;
void (*miniwinmenu_hook)(int32_t, int32_t, int32_t) = nullptr;

// Returns a value, so the caller needs a result of its own while this is null.
int32_t (*check_bubble_help_hook)() = nullptr;
void (*track_hover_hook)(int32_t) = nullptr;

void (*gui_message_hook)(std::string_view) = nullptr;
