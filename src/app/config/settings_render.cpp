// The image-window settings (see settings_render.h).
#include "app/config/settings_render.h"

// Storage for what the image windows draw over and around the picture; apart from the last line,
// the integers have no initialiser and start at 0.
int32_t show_rulers, ruler_units;
tcolorsetting ruler_color, ruler_background;
int32_t guide_style;
tcolorsetting guide_color;
int32_t grid_style;
tcolorsetting grid_color;
int32_t grid_x_size, grid_y_size, grid_x_rel, grid_y_rel, grid_absolute;
int32_t snap_precision;
tcolorsetting slice_color, slice_auto_color;
int32_t slice_hilight;
tcolorsetting map_color, map_auto_color;
int32_t map_hilight;
int32_t display_frame_number, zoom_fit_window;
int32_t image_background;
tcolorsetting image_background_color1, image_background_color2;
int32_t image_border;
int32_t show_guides, show_maps, snap_to_guides, snap_to_slices;
// Before any code runs the grid is off and slices are on (-1).
int32_t show_grid = 0, show_slices = -1;
