// What the Colors window's files share among themselves and with the custom colour picker, beyond
// colors_window.h: the redraws that follow a colour change and the HDR sliders' mirror.
#pragma once
#include <cstdint>
#include <string_view>

#include "gui/controls/object_stream.h"

// The HDR sliders move in hundredths; this sets them from the floats of color_components.
void sync_hdr_sliders();
// A colour set in RGB writes the sliders in RGB units; while the window shows another model they
// are loaded again in its units.
void sliders_follow_foreground();
// Queues redraws of the Tools and Tool options windows, which show the active colours.
void redraw_colour_users();
// The flags of add_image that leave the pictures' key colour transparent and clip them.
constexpr int32_t picture_keyed = 0x21;
// The swatch list's row height and the number of icon cells in a row of the area's width.
constexpr int32_t swatch_row_height = 13;
constexpr int32_t picker_swatch_row_height = 26;
inline int32_t swatch_cells_per_row(int32_t area_width) { return area_width / swatch_row_height > 0 ? area_width / swatch_row_height : 1; }
// The skin's scroll-bar piece width (14 without one) and the width of the swatch list and style
// grid left of their scroll bars, (3 .. 190 - that width).
int32_t colors_scrollbar_width();
inline int32_t colors_list_width() { return 188 - colors_scrollbar_width(); }
// The warning picture at its place with its click area, the pointing-hand shape and the tip: the
// web-safe hint of both windows and the histogram's out-of-date hint.
void add_warning_area(int32_t picture_x, int32_t picture_y, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                      tmouseareaproc proc, std::string_view tip);
