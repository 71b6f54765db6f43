// The selection outline (marching ants): the edge of the current image's selection, computed once
// per view into a byte mask at screen resolution and drawn as a two-colour dash pattern whose phase
// moves on every timer tick. One cache serves the whole program; it belongs to the current image.
#pragma once
#include <cstdint>

#include "gui/surface/screen_clip.h"

// The cache: one byte per screen pixel of ants_rect, 0 no outline, 1..8 the pattern position.
extern uint8_t* ants_outline;
extern int32_t ants_image;
extern int32_t ants_zoom;
extern tpixelrect ants_rect;
// Dash phase 0, 2, 4 or 6.
extern int32_t ants_phase;

// Brings the cache up to date for the image's view, or drops it (redrawing the window that showed
// ants) when the image shows none: no selection, the selection mask being painted, or the Preview
// and HTML tabs.
void draw_selectionoutline(int32_t image);
// Advances the phase and draws the cached outline into the image's window.
void step_marchingants(int32_t image);
// The after-redraw procedure of image windows: steps the ants of the window's image.
void marchingants_tick(int32_t window);
// The menus' tick: rebuilds and steps the current image's ants, so they march under open menus.
void marchingants_menutick();
// Forgets the cache, so that the next draw_selectionoutline rebuilds it.
void drop_selectionoutline();
// Called by every write into a selection mask (possibly from a worker thread): the next
// draw_selectionoutline rebuilds.
void selection_written();
