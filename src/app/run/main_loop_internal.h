// What the parts of the main loop share: how a piece of handled input goes on, the pointer copy
// that buttons and keys use, and small helpers over the image and window tables.
#pragma once
#include <cstdint>

// What follows a piece of handled input.
enum tpassnext : int32_t {
  next_outer,  // an outer pass (which ends with the tail)
  next_tail,   // the tail: tick reset, tool cursor, hover, then the wait pass
  next_wait,   // straight back to the start of the wait pass
  next_exit,   // the exit request was accepted and the shutdown has run
};

// The pointer as taken by the last pass that found no key or wheel input; for a left click, the
// point where the button went down.
extern int32_t button_x, button_y;

// The modifiers of a key as one set: exactly these held (Shift, Ctrl, Alt; either side).
constexpr int32_t key_shift = 1;
constexpr int32_t key_ctrl = 2;
constexpr int32_t key_alt = 4;
// The set for modifier_word.
int32_t held_modifiers();

// Key handling (main_loop_keys.cpp): reads one key and runs it through the steps and tables.
tpassnext handle_key();
// The global shortcut tables (main_loop_shortcuts.cpp); true when an action said stop. A repeat
// (SDL's key repeat of a key still held) is no new press for a row whose action lasts while its key
// is held.
bool run_shortcuts(int32_t key, int32_t modifiers, bool repeat = false);
// True when a row of those tables matches the key with these modifiers.
bool shortcut_row_matches(int32_t key, int32_t modifiers);
// The tool letters and the digit keys (main_loop_tools.cpp); no modifiers.
void run_tool_keys(int32_t key);
// Button handling (main_loop_buttons.cpp): the left, right or middle button at the pointer copy.
void handle_left_button();
void handle_right_button();
void handle_middle_button();

// The current image's window, 0 without a current image.
int32_t current_image_window();
// True while the active window is modal.
bool modal_window_active();
// Repaints the panel when it is open and not docked.
void redraw_panel(int32_t panel);
// The panel's window number, 0 when it is closed (or unknown).
int32_t panel_window(int32_t panel);
// The canvas centre of the image's window, in screen pixels.
void canvas_centre(int32_t image, int32_t& x, int32_t& y);
