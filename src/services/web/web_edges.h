// The screen boxes and eight handles of a slice or a rectangle map as the tools test them: each a square of +-2 image
// pixels around a corner or an edge's middle, tried in a fixed order, and the edges each moves.
#pragma once
#include <cstdint>

#include <vector>

#include "gui/surface/screen_clip.h"

struct timagerecord;

// The pointer shape while a slice or a map is dragged.
constexpr int32_t web_drag_cursor = 14;

constexpr uint32_t edge_left = 1, edge_top = 2, edge_right = 4, edge_bottom = 8;

// The edges that the first handle of (x1, y1)-(x2, y2) holding (x, y) moves, in the order top-left,
// top-right, bottom-left, bottom-right, top, bottom, left, right; 0 when no handle holds the point.
uint32_t handle_at(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x, int32_t y);

// The middle the handles of an edge sit at: (b - a + 1) div 2 + a.
inline int32_t edge_middle(int32_t a, int32_t b) { return (b - a + 1) / 2 + a; }

// The screen box of the image rectangle (x1, y1)-(x2, y2) in a view at zoom code z whose picture
// starts at (left, top), scrolled by (scroll_x, scroll_y) screen pixels: the first corner where its
// pixel starts, the second at the last screen pixel of its pixel. Divisions truncate toward zero.
tpixelrect web_screen_box(int32_t zoom, int32_t left, int32_t top, int32_t scroll_x, int32_t scroll_y, int32_t x1,
                          int32_t y1, int32_t x2, int32_t y2);

// The cuts of the image's guides of one kind (2 horizontal, 3 vertical) for the slices and maps
// made from them: 0, every guide's position, then end (the width or height); ascending.
std::vector<int32_t> guide_cuts(const timagerecord& image, int32_t kind, int32_t end);
