// What the three library pop-ups share: their window under the tool options bar, the redraws after
// a pick and the list geometry. GUI thread only.
#pragma once
#include <cstdint>
#include <string_view>

// The pop-ups' client area spans x1..x2 and starts 14 pixels above the bottom edge of the tool
// options bar (the desktop's top while the bar is closed), reaching depth pixels below that edge.
// Flags: close button, modal, fixed, closed by a click outside. Returns the window, 0 when none.
int32_t create_library_popup(int32_t x1, int32_t x2, int32_t depth, std::string_view title,
                             void (*close_proc)(), void (*key_proc)(int32_t window, int32_t key));
// True while the window number still names the pop-up (a number left behind by a window closed
// some other way may meanwhile name another window).
bool library_popup_open(int32_t window, void (*close_proc)());
// Redraws the pop-up and the tool options bar after a pick, waits for the left button's release.
void after_library_pick(int32_t popup);
// The cell under (x, y) of a list of cells of the given size, per_row a row, scrolled by scroll
// pixels: 1-based, 0 outside the columns.
int32_t popup_list_cell(int32_t x, int32_t y, int32_t scroll, int32_t cell, int32_t per_row);
// The largest scroll of a list of count cells, per_row a row, rows of cell pixels, in a view of
// height pixels.
int32_t popup_list_max(int32_t count, int32_t per_row, int32_t cell, int32_t height);
// A list of count square cells of the given size on the window colour, scrolled by scroll pixels
// (kept within 0 and the maximum, which is set from the list's height): paint_cell draws entry n
// (1-based) with its cell's top-left corner at (x, y), and cells wholly outside the list are left
// out.
void paint_popup_cells(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t count, int32_t cell,
                       int32_t per_row, int32_t& scroll, int32_t& maximum, void (*paint_cell)(int32_t n, int32_t x, int32_t y));
// Redraws the tool options bar when it is open.
void redraw_tool_options_bar();
