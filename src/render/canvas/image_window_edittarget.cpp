// Switching an image's edit target (see image_window_edittarget.h).
#include "render/canvas/image_window_edittarget.h"

#include "gui/windows/redraw.h"
#include "image/records/images.h"
#include "render/canvas/image_window_hooks.h"
#include "render/compositor/render_road.h"
#include "render/compositor/render_state.h"

// Settles the requested target against what the image offers, stores it, then redraws what depends
// on it, comparing the old target with the new to choose between a full render and a window
// redraw.
void image_set_edittarget(int32_t image, int32_t target) {
  timagerecord* r = image_record(image);
  if (!r) return;
  if (target == edit_target_selection && !r->has_selection) target = edit_target_layer;
  const tlayerrecord* layer = image_layer(image, r->current_layer);
  if (layer && layer->has_mask &&
      (layer->kind == layer_kind_adjustment || layer->kind == layer_kind_fill ||
       layer->kind == layer_kind_text))
    target = edit_target_mask;

  const int32_t old = r->edit_target;
  // Masks and the selection are edited in grey; the layer in the image's own model.
  if (target == edit_target_layer && (old == edit_target_mask || old == edit_target_selection)) {
    // Only a switch back from grey editing restores the image's model; going from layer to layer
    // leaves the colour panel alone.
    color_panel_model = r->color_model;
    redraw_window(colors_window);
  } else if (target == edit_target_mask || target == edit_target_selection) {
    color_panel_model = color_model_gray;
    redraw_window(colors_window);
  }

  // Stored before the redraws, so that the panels show the new target.
  r->edit_target = target;
  redraw_window(tools_window);
  redraw_window(layers_window);
  if (old == edit_target_selection || target == edit_target_selection) {
    invalidate_image(image);
    waitwhilerender(image);
  } else {
    redraw_window(r->window);
  }
}
