// Window redraw: a window is repainted whole (frame, title bar and objects) either straight onto the
// screen or, when other windows or the desktop edge cut it, into a back buffer from which only its
// visible rectangles reach the screen, so that no window ever paints over the windows in front of
// it. Redraws asked for while one runs are queued and done by flush_redraws, once per pass of the
// main loop. New windows appear through show_window, optionally animated. GUI thread only; flags
// are -1 (true) and 0 (false).
#pragma once
#include <SDL.h>

#include <cstdint>

// -1 while redraw_window or show_window runs; requests made meanwhile are queued.
extern int32_t redraw_busy;
// -1 normally; a caller sets 0 to make the next redraw_window skip its screen update and its
// after-redraw procedure. Every redraw_window sets it back to -1, so it acts once.
extern int32_t update_after_redraw;
// -1 while redraw_window_client runs: only the object area reaches the screen.
extern int32_t redraw_client_only;
// The picture of a window captured for the solid move: while move_image_pending is set the next
// redraw of move_image_window captures its painting into move_image; while move_image exists
// that window is put from it instead of being painted.
extern int32_t move_image_pending;
extern SDL_Surface* move_image;
extern int32_t move_image_window;

// The object painter: paints the window (frame, title bar and objects) with its outer rectangle at
// (x1, y1, x2, y2) of the drawing target. Nil until the object painter is installed; meanwhile a
// window is painted as its frame and background only (draw_window_base, gui/windows/frame.h).
// Filled by the object painter (window_objects_setup, gui/controls/object_painter.cpp).
extern void (*draw_objects_hook)(int32_t window, int32_t x1, int32_t y1, int32_t x2, int32_t y2);

// Repaints one window and copies its visible parts to the screen. Ignored for numbers outside
// 1..128, free slots, hidden or minimised windows, windows of another workspace and windows wholly
// outside the desktop.
void redraw_window(int32_t window);
// The same, copying only the object area to the screen (the frame on the screen stays as it is).
void redraw_window_client(int32_t window);
// First display of a window just built: the window settles in its place (settle_new_window,
// gui/windows/window_table.h), then redraw_window, or the opening animation when the setting
// "WindowAnimation" is on (type 1 slides the window down under its title, type 2 fades it in).
void show_window(int32_t window);
// Runs the queued redraws in the order queued, then empties the queue.
void flush_redraws();

// Paints the window with the object painter (or its frame and background) with its outer rectangle
// at (x1, y1) of the drawing target, without any screen update.
void paint_window_at(int32_t window, int32_t x1, int32_t y1);

// ---- Visible parts (shared with the desktop and scrolling code) ----

// Takes from the back buffer's visible list (already reset to the rectangle's size) what the
// desktop's outside and the covering windows hide of the screen rectangle (x1, y1, x2, y2) of the
// window, in coordinates relative to (x1, y1): every window in front of it (window_in_front,
// gui/windows/window_table.h). True when something was taken.
bool subtract_covering_parts(int32_t window, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
