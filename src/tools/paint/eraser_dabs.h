// The eraser's two dabs: the background erase, which paints the background colour (a fully covered
// pixel becomes the background pixel whole, opaque), and the transparent erase, which multiplies each
// pixel's opacity by what the stamp leaves uncovered and never touches the colour channels. Both
// have the same-point test and the step of dab_counter, and neither fades. On 16-bit Lab, CMYK and
// grey images the background erase changes only fully covered pixels. GUI thread only.
#pragma once
#include <cstdint>

// stroke_color and stroke_color_hdr hold the background colour (the stroke sets them).
void dab_eraser(int32_t x, int32_t y);
void dab_eraser_transparent(int32_t x, int32_t y);
