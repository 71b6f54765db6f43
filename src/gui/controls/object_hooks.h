// The routines that window objects reach in units of the GUI library above them (the line editor,
// lists, the colour and grid choosers, pop-up menus, moving and resizing windows, the window menu,
// bubble help and hover tracking) and the user message routine of the start-up. Each is a plain
// function pointer, nil until its owner's set-up stores the routine; an unset hook does nothing (and
// leaves the caller's variables as they are). GUI thread only.
#pragma once
#include <cstdint>
#include <string_view>

#include "gui/controls/object_stream.h"
#include "os/shortstr.h"

// ---- Line editor ----
// Edit in place over the text area (x1..x2 by y1..y2) in the text colour on the background; the
// flags are the object's. They return when the user leaves the field, with edit_exit_key (gui/
// dispatch.h) set to 1 after Tab, 2 after Shift+Tab, else 0. Filled by the line editor's set-up
// (line_edit_setup, gui/interaction/numeric_field.cpp).
extern void (*edit_line_hook)(int32_t x1, int32_t x2, int32_t y1, int32_t y2, string255& text,
                              int32_t text_color, int32_t background, int32_t flags);
extern void (*edit_integer_hook)(int32_t x1, int32_t x2, int32_t y1, int32_t y2, int32_t& value,
                                 int32_t text_color, int32_t background, int32_t flags);
extern void (*edit_real_1_hook)(int32_t x1, int32_t x2, int32_t y1, int32_t y2, float& value,
                                int32_t text_color, int32_t background, int32_t flags);
extern void (*edit_real_n_hook)(int32_t x1, int32_t x2, int32_t y1, int32_t y2, int32_t decimals,
                                float& value, int32_t text_color, int32_t background,
                                int32_t flags);

// The built-in check-box pictures (put keyed with picture_key_color where the skin has no
// check-box pieces); nil until load_checkbox_pictures (object_painter_controls.cpp) decodes them
// from the GUI library's built-in pictures (gui/draw/gui_pictures.h) at the screen's depth, at the
// start-up's built-in pictures step. free_checkbox_pictures frees them.
extern timagebuffer* checkbox_picture_checked;
extern timagebuffer* checkbox_picture_unchecked;
void load_checkbox_pictures();
void free_checkbox_pictures();

// ---- Lists, text blocks, colour and grid choosers ----
// A NUL-terminated UTF-8 text word-wrapped into the rectangle; an owner-drawn list, its clicks; the
// colour and grid choosers that open under their buttons. Filled by the GUI library's set-up
// (gui_setup, gui/dialogs/gui_setup.cpp) with the text blocks, lists and choosers of gui/dialogs.
extern void (*draw_text_block_hook)(int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                                    const char* text, int32_t color, int32_t flags);
extern void (*draw_listbox_hook)(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t row_count,
                                 trowpainter painter, int32_t row_height, int32_t& scroll,
                                 int32_t& maximum_scroll, int32_t flags);
extern void (*click_listbox_hook)(int32_t mouse_x, int32_t mouse_y, int32_t x1, int32_t y1,
                                  int32_t x2, int32_t y2, int32_t& selected, int32_t row_count,
                                  int32_t row_height, int32_t& scroll, int32_t& maximum_scroll,
                                  int32_t flags, int32_t window);
extern void (*choosecolor_hook)(int32_t x, int32_t y, const uint8_t* palette, int32_t palette_size,
                                int32_t& red, int32_t& green, int32_t& blue, int32_t flags);
extern void (*choose_from_grid_hook)(int32_t x, int32_t y, int32_t cell_width, int32_t cell_height,
                                     int32_t columns, int32_t rows, int32_t& value, int32_t& count,
                                     tcellpainter painter, int32_t flags);

// ---- Pop-up menus ----
// Runs the menu with its top-left corner at (x, y); chosen gets the item id, 0 for nothing, -1
// after Escape, -2 when the menu was torn off. Filled by the pop-up menus' set-up (menus_setup,
// gui/interaction/popup_menu_build.cpp).
extern void (*executemenu_hook)(int32_t x, int32_t y, tmenurecord* menu, int32_t& chosen,
                                int32_t flags);
// The caption of the item with the id (empty when none or a nil menu). Filled by the pop-up menus'
// set-up (menus_setup, gui/interaction/popup_menu_build.cpp).
extern void (*menu_caption_hook)(int32_t id, tmenurecord* menu, string255& caption);

// ---- Moving and resizing windows, the window menu ----
// Filled by the GUI library's set-up (gui_setup, gui/dialogs/gui_setup.cpp) with move_window and
// resize_window.
extern void (*move_window_hook)(int32_t window, int32_t hold);
extern void (*resize_window_hook)(int32_t window, int32_t hold, int32_t left_fixed,
                                  int32_t top_fixed, int32_t right_fixed, int32_t bottom_fixed,
                                  int32_t relative);
// The window menu at the window. Filled by the status bar's set-up (statusbar_setup,
// gui/shell/status_bar_setup.cpp).
extern void (*miniwinmenu_hook)(int32_t mode, int32_t window, int32_t upward);

// ---- Bubble help and hover tracking ----
// -1 when a window object's tip was shown; the hover highlight of the object under the mouse.
// Filled by the status bar's set-up (statusbar_setup, gui/shell/status_bar_setup.cpp).
extern int32_t (*check_bubble_help_hook)();
extern void (*track_hover_hook)(int32_t highlight);

// ---- Messages ----
// The start-up's message routine; the dialog-tip button shows "?" followed by the window's tip.
// Filled by the messages' set-up (messages_setup, app/ui/message_text.cpp).
extern void (*gui_message_hook)(std::string_view text);
