// The image windows' view switches and overlay hooks (see view_settings.h).
#include "render/canvas/view_settings.h"

int32_t snap_to_grid = 0;
int32_t show_layer_bounds = 0;
int32_t show_notes = -1;

// Also resets show_grid and show_slices, which belong to the configuration's settings, so a call
// after the configuration is read would overwrite loaded values.
void view_settings_defaults() {
  show_grid = 0;
  show_slices = -1;
  // These three repeat the initialisers above; a new start value has to go in both places.
  snap_to_grid = 0;
  show_layer_bounds = 0;
  show_notes = -1;
}

// Null by constant initialisation, before any set-up code can run, so a filled hook is not reset
// by this unit's start-up.
toverlayproc draw_layer_bounds_hook = nullptr;
toverlayproc draw_object_boxes_hook = nullptr;
toverlayproc draw_slices_hook = nullptr;
toverlayproc draw_image_maps_hook = nullptr;
toverlayproc draw_paths_hook = nullptr;
toverlayproc draw_text_frame_hook = nullptr;
toverlayproc draw_notes_hook = nullptr;
toverlayproc draw_crop_frame_hook = nullptr;
void (*draw_hguide_hook)(int32_t x1, int32_t x2, int32_t y, int32_t style, int32_t pixel) = nullptr;
void (*draw_vguide_hook)(int32_t x, int32_t y1, int32_t y2, int32_t style, int32_t pixel) = nullptr;
bool (*unit_info_hook)(int32_t unit, shortstr<2>& sign, float& factor) = nullptr;
