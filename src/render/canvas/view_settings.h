// View switches of the image windows that no other unit keeps yet, and the hooks through which the
// canvas painter and the quick repaint reach the overlays and units of higher subsystems. The
// settings that the configuration file keeps (rulers, grid, guides, snapping, frame bar, border)
// are in app/config/settings_render.h. Flags are -1 (on) and 0 (off); hooks are nil until their owner's
// set-up fills them, and a nil hook draws nothing.
#pragma once
#include <cstdint>

#include "app/config/settings_render.h"
#include "os/shortstr.h"

// Settings menu toggles, not saved: "Snap to grid" (the grid and slices shown are show_grid and
// show_slices of app/config/settings_render.h, which the main loop's shortcuts toggle).
extern int32_t snap_to_grid;
// "Show layer boundaries" of the move tool's options (not saved) and the notes tool's "Show
// notes"/"Hide notes" (on at start-up).
extern int32_t show_layer_bounds;
extern int32_t show_notes;

// Gives the switches above their start values (the start-up calls it before the configuration).
void view_settings_defaults();

// An overlay: draws into the picture rectangle (x1, y1, x2, y2 on the drawing target) at the view's
// zoom, with the given scroll position, clipped to the current clip rectangle; changes nothing.
using toverlayproc = void (*)(int32_t image, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                              int32_t scroll_x, int32_t scroll_y);
// The current layer's bounds with handles (drawn while show_layer_bounds is on), the boxes of the
// layers marked as selected objects (always), vector paths (path count > 0), the text frame (the
// hook draws only while the text tool edits), notes (show_notes, note count > 0). Filled by the
// overlays' set-up (overlays_setup, render/overlays/overlays_setup.cpp).
extern toverlayproc draw_layer_bounds_hook;
extern toverlayproc draw_object_boxes_hook;
extern toverlayproc draw_paths_hook;
extern toverlayproc draw_text_frame_hook;
extern toverlayproc draw_notes_hook;
// The crop tool's frame over the picture: the shading outside it, its marching edges and corner
// handles; drawn last, and only while the tool's frame is up on that image. Filled by the canvas
// tools' set-up (tools_setup, tools/dispatch/tools_setup.cpp).
extern toverlayproc draw_crop_frame_hook;
// Slices (show_slices, slice count > 0) and image maps (show_maps, map count > 0). Filled by the
// web output's set-up (web_output_setup, services/web/web_setup.cpp).
extern toverlayproc draw_slices_hook;
extern toverlayproc draw_image_maps_hook;
// Guide lines in a style ("GuideStyle") and screen pixel: a row x1..x2 at y, a column y1..y2 at x.
// Filled by the overlays' set-up (overlays_setup, render/overlays/overlays_setup.cpp).
extern void (*draw_hguide_hook)(int32_t x1, int32_t x2, int32_t y, int32_t style, int32_t pixel);
extern void (*draw_vguide_hook)(int32_t x, int32_t y1, int32_t y2, int32_t style, int32_t pixel);

// Measuring unit n (n >= 2, "RulerUnits") of the units library: its first sign and its factor
// (units per inch). False, or a nil hook, when the unit is not known: labels are then in pixels.
// Filled by the program entry's hand-over (hand_over_to_startup,
// program/composition_root.cpp) with the units library's unit_info (app/resources/units.h).
extern bool (*unit_info_hook)(int32_t unit, shortstr<2>& sign, float& factor);
