// Image unit set-up: the unit's defaults, the plug-in host callbacks and the undo store's hooks.
// Defaults of globals that higher units own (the New image, Create guides and Save for web dialogs,
// the render and brush defaults, the effect dialog's operation list and preset name, the tool
// cursor, the GUI's menu tick hook and the colour and zoom hooks) are given by those units' own
// set-up procedures, which run in the same start-up step: this unit cannot reach them.
#include "image/documents/image_setup.h"

#include "gui/surface/colors.h"
#include "image/memory/image_hooks.h"
#include "image/records/images.h"
#include "image/records/rows.h"
#include "os/hooks.h"
#include "os/ready_report.h"

thostcallbacks host_callbacks = {};

void image_progress_step(int32_t done, int32_t total) {
  call_hook(progress_step_hook, done, total);
}

void image_init() {
  selection_mix_shift = 1;
  for (int32_t n = 1; n <= image_slot_count; ++n) render_state[n].done = -1;
  host_callbacks.progress = image_progress_step;
  host_callbacks.layer_get_pixel = layer_get_pixel;
  host_callbacks.layer_put_pixel = layer_put_pixel;
  host_callbacks.layer_get_row = layer_get_row;
  host_callbacks.layer_put_row = layer_put_row;
  host_callbacks.composite_pixel = composite_pixel;
  host_callbacks.image_composite_read = image_composite_read;
  host_callbacks.mask_get_row = mask_get_row;
  host_callbacks.mask_put_row = mask_put_row;
  host_callbacks.selection_get_row = selection_get_row;
  host_callbacks.selection_put_row = selection_put_row;
  host_callbacks.add_full_layer = add_full_layer;
  host_callbacks.add_layer = add_layer;
  undo_free_layer_hook = free_layer;
  undo_free_effects_hook = free_layer_effects;
  undo_add_layer_hook = add_layer;
  stroke_row_mode = -1;
  ready_image_hook = current_image_number;
}
