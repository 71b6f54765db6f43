// Arranging the document windows of the current workspace: tiling them over the free part of the
// desktop, cascading them from its top-left corner, and stepping the focus from one to the next.
// A document window is a window in use, not a tool window, that shows an image (`image` not 0);
// only those on the current workspace or on every workspace (0) are touched. Tool windows,
// dialogs and the windows of other workspaces keep their places. GUI thread only.
#pragma once
#include <cstdint>

#include "gui/surface/screen_clip.h"

// True for a document window on the current workspace or on every workspace, minimised and hidden
// ones included.
bool arrangeable_window(int32_t window);

// The area windows are arranged in: what place_window proposes, kept 5 pixels inside the largest
// area free of tool windows, for a window the size of the current clip rectangle.
tpixelrect arranging_area();

// Lays the document windows out in a grid of round(sqrt(n)) columns, row by row in window-number
// order, and repaints the desktop; the window in the last filled cell becomes the active window.
// Nothing happens with fewer than two.
void tile_windows();
// How far each cascaded window stands right of and below the one before.
constexpr int32_t cascade_step = 10;
// Stacks the document windows at their preferred size, each cascade_step pixels right of and below
// the previous one, and repaints the desktop; the last one becomes the active window.
void cascade_windows();
// The outer rectangle of a new document window moved on by the cascade step, right and down, for
// as long as its top-left corner stands on that of a shown document window, so that a new window
// never lies exactly over an open one (a duplicate over its source looks as if nothing happened);
// kept on the desktop.
void cascade_new_window(int32_t& x1, int32_t& y1, int32_t& x2, int32_t& y2);
// Activates the next (previous) document window by number, wrapping around, that is not
// minimised; nothing while no window is active or the active window is modal.
void next_window();
void previous_window();
