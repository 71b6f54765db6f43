// The program's main loop: keeps the shared state current, runs the idle tasks, waits for input and
// hands it to the window, tool or command it belongs to, with the global shortcuts. GUI thread only;
// flags are -1 (true) and 0 (false).
#pragma once
#include <cstdint>

// Runs until the user's exit request has been accepted and the shutdown has run; returns then, and
// the caller ends the program with exit code 0.
void main_loop();

// True when the loop's own keys take the key (an SDL key symbol) held with exactly these modifiers:
// an exit key or a row of the global shortcut tables. Every key a menu shows beside an item is one
// of them.
bool key_bound(int32_t key, bool shift, bool ctrl, bool alt);

// Set by layer, frame and image operations anywhere; the next outer pass refreshes the panels
// that show layers and clears it.
extern int32_t layers_changed;
// Sets layers_changed (the compositor's layers_changed_hook).
void set_layers_changed();
// The image for which the layer panels were last refreshed.
extern int32_t last_panel_image;
// Written by the idle task that supervises background effects while any runs; the loop then polls
// instead of blocking.
extern int32_t effects_pending;

// The canvas of the current image's window in screen pixels; shown 0 without a current image.
// Read by the tablet reader.
struct timageviewrect {
  int32_t shown;
  int32_t x1, y1, x2, y2;
};
extern timageviewrect image_view_rect;

// Ctrl+K: while locked, the magnifier shows the image point recorded here instead of the one
// under the pointer.
extern int32_t quickzoom_locked;
extern int32_t quickzoom_lock_x, quickzoom_lock_y;
