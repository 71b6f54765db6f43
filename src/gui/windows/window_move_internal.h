// What the moving and resizing loops share: the end of a drag, the pointer's steps, the title-click
// memory and the solid feedback (the desktop captured without the window, the strips a step
// uncovers put back from it). GUI thread only.
#pragma once
#include <SDL.h>

#include <cstdint>

#include "gui/surface/screen_clip.h"

// hold -1: the left button is up; hold 0: a left click (throttled, as modal loops see clicks).
bool drag_ended(int32_t hold);
// The pointer position when it lies in the program's window and differs from (last_x, last_y),
// which then take it; false otherwise (positions outside the window are ignored).
bool pointer_moved(int32_t& last_x, int32_t& last_y);

// Moves a dragged window's rectangle (its size kept) so that a piece of its title bar stays on the
// desktop to take hold of: the top edge at least a title bar's height above the desktop bottom,
// and at least title_hold_width columns across on the desktop. The pointer can leave the program's
// window while it drags; a modal window dropped below the desktop, behind the status bar, could
// never be reached again. (The top is the caller's: the pointer itself holds the title there.)
constexpr int32_t title_hold_width = 40;
void keep_title_on_desktop(tpixelrect& rect);

// A title press at (x, y) that left its window in place: the first of a pair is remembered, the
// second at the same point acts as a double click on the title.
void title_press(int32_t window, int32_t x, int32_t y);

// The desktop area as it looks without the window: the window is taken out of the table for a
// moment, its area repainted without showing it, and the whole desktop area grabbed. Nil when the
// desktop area is empty. Free it with free_surface.
SDL_Surface* capture_desktop_without(int32_t window);
// Puts back from the captured desktop the parts of the old rectangle that the new one does not
// cover (on the drawing target only).
void restore_uncovered(SDL_Surface* background, const tpixelrect& old_rect,
                       const tpixelrect& new_rect);
// Shows the union of the two rectangles on the display.
void show_union(const tpixelrect& a, const tpixelrect& b);
