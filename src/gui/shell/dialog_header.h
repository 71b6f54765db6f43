// The band at the top of a question box's client area: the background lightened and a dotted
// line along its bottom row. GUI thread only.
#pragma once
#include <cstdint>

void draw_dialog_header(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
