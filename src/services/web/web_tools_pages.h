// The Web tools window's "Color table", "Slice" and "Map" pages (web_tools_window.h), built into
// the window's object stream by open_web_tools. GUI thread only.
#pragma once
#include <cstdint>

void add_color_table_page();
void add_slice_page();
void add_map_page();
// The wheel over the "Color table" page: key -1 up, -2 down, 11 pixels a step.
void web_tools_table_wheel(int32_t key);
// Forgets what the pages saw at their last paint, so the next paint loads the fields again.
void web_tools_pages_reset();
