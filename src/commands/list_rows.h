// What the owner-drawn lists of the image commands' dialogs share: the highlight behind the
// selected row. GUI thread only.
#pragma once
#include <cstdint>

// The interface highlight colour ("HilightFilesColor") as a screen pixel.
int32_t list_highlight_pixel();
// Fills the row with the highlight when it is the selected one; the text colour to write it in
// (white on the highlight, else the interface text colour).
int32_t begin_list_row(int32_t x1, int32_t y1, int32_t x2, int32_t y2, bool selected);
