// The Brushes, Patterns and Texture preview windows: the brush and pattern libraries
// (app/resources/brushes.h, patterns.h) as grids of thumbnails to pick the active entry from, a
// press held on the active entry showing it at its real size over the screen, and the current
// image tiled as a texture. Their numbers are brushes_window, patterns_window and
// texture_preview_window (render/canvas/image_window_hooks.h), their places the "BrushWindow",
// "PatternWindow" and "TextureWindow" placements. GUI thread only.
#pragma once
#include <cstdint>

// The brush grid: the brush in the first cell of the scrolled part (at least 2), the largest useful
// value (recomputed by every paint) and the title-tab variable (1 "Brush", 2 "Pattern",
// 3 "Gradient").
extern int32_t brush_first, brush_scroll_max, brush_tab;
// The pattern grid: the pattern in its first cell (at least 1) and the largest useful value.
extern int32_t pattern_first, pattern_scroll_max;
// The whole 24-pixel rows the last paint of each grid fitted, read by its click procedure.
extern int32_t brush_visible_rows, pattern_visible_rows;

// The grids' cell size and the brush grid's columns to the right of brush 1's fixed cell.
constexpr int32_t resource_cell = 24;
constexpr int32_t brush_columns = 6, pattern_columns = 7;
// A shape wider or taller than this shows at its real size when its active cell is pressed.
constexpr int32_t resource_cell_room = 22;

void openbrushes();
void closebrushes();
void openpatterns();
void closepatterns();
void open_texture_preview();
void close_texture_preview();

// The grids' painters (screen rectangle) and click procedures (relative to the grid's corner).
void paint_brushes(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
void paint_patterns(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
void clickedbrush(int32_t x, int32_t y);
void clickedpattern(int32_t x, int32_t y);

// The real-size views, with their boxes' top-left corners placed about the point and kept on the
// screen; each returns once the left button is up (or the program is asked to quit) with the
// screen as it was.
void brush_real_size(int32_t brush, int32_t x, int32_t y);
void pattern_real_size(int32_t pattern, int32_t x, int32_t y);
// The top-left corner of a box of w x h about the point's offset, moved fully onto the screen where
// it fits.
void real_size_box_corner(int32_t w, int32_t h, int32_t& x, int32_t& y);
