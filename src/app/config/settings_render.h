// Settings of the image windows that the configuration file keeps: rulers, guides, grid, slices
// and image maps as drawn over the picture, the transparency checkerboard and the view options,
// with the view options that only get start values. Flags are -1 (on) and 0 (off).
#pragma once
#include <cstdint>

#include "gui/surface/gui_settings.h"

// "ShowRuler", "RulerUnits" (1 pixels, n >= 2 measuring unit n), "RulerColor", "RulerBackground"
// (the background is read at start-up and written back unchanged).
extern int32_t show_rulers;
extern int32_t ruler_units;
extern tcolorsetting ruler_color;
extern tcolorsetting ruler_background;
// "GuideStyle", "GuideColor"; "GridStyle", "GridColor", the cell "GridXsize", "GridYsize", the
// offset "GridXrel", "GridYrel" and "GridAbsolute"; "SnapPrecision".
extern int32_t guide_style;
extern tcolorsetting guide_color;
extern int32_t grid_style;
extern tcolorsetting grid_color;
extern int32_t grid_x_size, grid_y_size;
extern int32_t grid_x_rel, grid_y_rel;
extern int32_t grid_absolute;
extern int32_t snap_precision;
// Slices and image maps: "SliceColor", "SliceAutoColor", "SliceHilight", "MapColor",
// "MapAutoColor", "MapHilight".
extern tcolorsetting slice_color, slice_auto_color;
extern int32_t slice_hilight;
extern tcolorsetting map_color, map_auto_color;
extern int32_t map_hilight;
// "DisplayFrameNumber", "ZoomFitWindow" (image windows follow the zoom).
extern int32_t display_frame_number;
extern int32_t zoom_fit_window;
// The transparency checkerboard: "ImageBackground" (pattern 1..4) and the two colours of pattern 4,
// "ImageBackgroundColor1" and "ImageBackgroundColor2".
extern int32_t image_background;
extern tcolorsetting image_background_color1, image_background_color2;
// "ImageBorder": the border around the picture; set on at every start and only written.
extern int32_t image_border;

// Not kept in the file: guides and image maps shown, snapping to guides and to slices; the grid
// and slices shown (the main loop's Ctrl+G and Ctrl+Alt+E toggle them).
extern int32_t show_guides, show_maps;
extern int32_t show_grid, show_slices;
extern int32_t snap_to_guides, snap_to_slices;
