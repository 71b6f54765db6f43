// The back buffer: an off-screen surface in the screen's format that a partly covered window is
// drawn into, so that only its visible rectangles (visible_rects.h) reach the screen. Every
// begin_back_buffer is undone by one end_back_buffer. GUI thread only.
#pragma once
#include <SDL.h>

#include <cstdint>

// The surface being drawn into, or nil.
extern SDL_Surface* back_buffer;

// Creates the back buffer (the screen's format; a surface that cannot be made ends the program with
// run-time error 80), makes it the drawing target, records the size as the visible list's size and
// returns it. The last three values are not used (the window manager passes the window's left edge,
// -1 and its top edge).
SDL_Surface* begin_back_buffer(int32_t width, int32_t height, int32_t unused_left,
                               int32_t unused_flag, int32_t unused_top);
// Frees the back buffer and makes the primary surface the drawing target again, whatever the target
// was before begin_back_buffer (which also empties the clip stack).
void end_back_buffer();
// Copies every listed visible rectangle from the back buffer to the primary surface, shifted by
// (dx, dy). Showing the result on the display is the caller's.
void flush_back_buffer(int32_t dx, int32_t dy);
