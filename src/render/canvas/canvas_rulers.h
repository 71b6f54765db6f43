// The rulers of an image window's canvas: a band on the left and one along the top, with ticks
// every second display pixel and numbers every hundred, in pixels or the ruler unit.
#pragma once
#include <cstdint>

#include "gui/surface/screen_clip.h"

struct timagerecord;

// The area's left, top and right edge, the bottom of the left ruler and the picture's rectangle,
// on the drawing target.
void draw_canvas_rulers(const timagerecord& image, int32_t x1, int32_t y1, int32_t x2, int32_t bottom,
                        const tpixelrect& picture);
