// The mouse pointer: shows one of the built-in shapes by number, or the system arrow, and keeps a
// lock so that a wait cursor survives nested code that would change it. GUI thread only.
#pragma once
#include <cstdint>

// Shape numbers the callers use most; the others (the tool shapes) are chosen by number.
constexpr int32_t cursor_arrow = 1;       // the system arrow
constexpr int32_t cursor_text = 2;        // I-beam
constexpr int32_t cursor_busy = 3;        // hourglass
constexpr int32_t cursor_cross = 5;       // thin cross-hair
constexpr int32_t cursor_move = 8;        // four-way arrow
constexpr int32_t cursor_size_we = 9;     // left-right
constexpr int32_t cursor_size_ns = 10;    // up-down
constexpr int32_t cursor_size_nesw = 11;  // lower left to upper right
constexpr int32_t cursor_size_nwse = 12;  // upper left to lower right
constexpr int32_t cursor_pan = 13;        // open hand
constexpr int32_t cursor_link = 20;       // pointing hand

// The shape last shown; 0 before the first one. Numbers without a shape are recorded as asked.
extern int32_t current_cursor;
// Lock count: while above 0, set_cursor changes nothing.
extern int32_t cursor_lock;
// The setting "UseCustomCursors": when false the program never changes the pointer.
extern bool use_custom_cursors;

// Shows the shape (the system arrow for 1 and for numbers without a shape). Does nothing when custom
// cursors are off, the lock is held, the number is already shown, or no video is up.
void set_cursor(int32_t shape);
// Forgets the cursor objects without releasing them: the media layer frees the cursor shown and its
// own arrow when it shuts down. The GUI library calls it before SDL_Quit; after it the next request
// creates a new cursor whatever number was shown.
void forget_cursor_objects();
void lock_cursor();
// Never takes the count below 0.
void unlock_cursor();
