// Scrolling the view while a tool drags near or past the edge of an image's picture. GUI thread only.
#pragma once
#include <cstdint>

// Called on every step of a drag with the pointer (x, y) on the screen: within 30 pixels of an edge
// of the picture (or beyond it) the view scrolls by the distance the pointer lies inside that
// margin, within the scroll limits, and the window is redrawn when the view moved.
void autoscroll(int32_t image, int32_t x, int32_t y);
