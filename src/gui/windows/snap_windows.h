// Tool windows that are being moved snap to the other tool windows: an edge that comes within 4
// pixels of another tool window's edge is laid against it, and edges of windows that touch line up.
// GUI thread only.
#pragma once
#include <cstdint>

// The distance below which edges snap (4 pixels snap, 5 do not).
constexpr int32_t snap_distance = 5;

// Adjusts the proposed outer rectangle of the moving tool window against every other tool window
// in use, not minimised and on the current workspace (or on all), in window-number order. The
// rectangle keeps its size. Hidden windows count too.
void snap_tool_window(int32_t window, int32_t& x1, int32_t& y1, int32_t& x2, int32_t& y2);
