// Quick repaint of a changed rectangle of an image: puts the part of the display composite that
// the window shows, at the current zoom, on the screen at once without redrawing the window, and
// leaves alone what other windows cover (drawing through a back buffer then). It paints exactly
// what paint_canvas would paint there (pixels, grid, guides and overlays), relying on the picture
// rectangle, scroll position and zoom of the last full paint. GUI thread only.
#pragma once
#include <cstdint>

#include "gui/surface/screen_clip.h"

// The screen rectangle of the last repaint that drew (the adjustment previews read it).
extern tpixelrect last_repaint_rect;

// The changed rectangle in image pixels (inclusive, corners in any order); the caller has rendered
// it into the display composite. Nothing for a rectangle outside the image or the shown picture.
void image_repaint_rect(int32_t image, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
