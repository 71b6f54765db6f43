// The common end of an adjustment (see adjust_apply.h).
#include "adjust/tones/adjust_apply.h"

#include "app/run/main_loop.h"
#include "app/ui/progress.h"
#include "image/records/images.h"
#include "image/undo/undo_store.h"
#include "render/compositor/render_road.h"
#include "render/compositor/render_state.h"

// Applies an adjustment to an image's current layer and completes the change. adjust_apply_rows
// records the undo step, prepares, runs the row procedure from top to bottom and hands over to
// adjust_finish, which marks the image as changed and has it rendered.
int32_t adjust_raster_layer(int32_t image) {
  const timagerecord* r = image_record(image);
  const tlayerrecord* l = r ? image_layer(image, r->current_layer) : nullptr;
  return l && l->kind == layer_kind_raster ? r->current_layer : 0;
}

void adjust_finish(int32_t image) {
  timagerecord* r = image_record(image);
  if (!r) return;
  r->modified = -1;
  stamp_image_change(*r);
  set_layers_changed();
  invalidate_image(image);
  waitwhilerender(image);
}

bool adjust_apply_rows(int32_t image, tadjustrowproc row_proc, tadjustprepareproc prepare_proc,
                       std::string_view undo_name, std::string_view progress_text) {
  const timagerecord* r = image_record(image);
  if (!r) return false;
  const int32_t layer = r->current_layer;
  const tlayerrecord* l = image_layer(image, layer);
  // An adjustment layer takes this path before the undo call, so no pixel step is recorded and
  // neither procedure runs.
  if (l && l->kind == layer_kind_adjustment) {
    adjust_finish(image);
    return true;
  }
  // The old pixels must be recorded before prepare_proc or row_proc can touch the layer. Corners
  // are inclusive: a width of 100 gives columns 0 to 99.
  if (!undo_add_rect(image, layer, undo_kind_pixels, 0, 0, r->width - 1, r->height - 1, undo_name)) return false;
  if (prepare_proc) prepare_proc(image, layer);
  progress_begin(progress_text);
  for (int32_t y = 0; y < r->height; ++y) {
    row_proc(image, layer, 0, y, r->width - 1);
    progress_step(y, r->height - 1);
  }
  progress_end();
  adjust_finish(image);
  return true;
}
