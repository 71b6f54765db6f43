// Display-row zoom routines: scale one row of 4-byte display pixels to an image window's zoom. The
// canvas painter, the quick repaint and the magnifiers call them once per output row; repeating or
// skipping rows is the caller's. All four bytes of a pixel are treated alike; nothing allocates.
#pragma once
#include <cstdint>

// Writes each of the n source pixels factor times in a row: n x factor destination pixels (n >= 1).
void row_zoom_in(int32_t n, int32_t factor, const void* source, void* destination);
// Destination pixel k = source pixel k x step, k = 0..count - 1 (nearest pixel, no filtering).
void row_zoom_out(int32_t count, int32_t step, const void* source, void* destination);
// Destination pixel k = per byte (a + b + c + d) div 4 of the pixels k x step and k x step + step / 2
// of row 1 and of row 2 (the caller passes as row 2 the row step / 2 below row 1). Four samples
// whatever the step, so a deep reduction costs no more than a shallow one.
void row_zoom_out_smooth(int32_t count, int32_t step, const void* row1, const void* row2,
                         void* destination);

// The working rows of the canvas painter and the quick repaint, sized from the screen and the zoom
// (never fixed buffers that a wide window or a deep reduction could overrun). Each call returns a
// row of at least the given number of pixels (4 bytes each), kept for the program's life and grown
// when a wider one is asked for. GUI thread only.
uint32_t* canvas_source_row(int64_t pixels);
uint32_t* canvas_second_row(int64_t pixels);
uint32_t* canvas_zoomed_row(int64_t pixels);
