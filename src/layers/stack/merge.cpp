// Laying a layer onto the one below it over a rectangle (see merge.h). The pixel rule is the
// compositor's own: the blend kernel of the layout rewrites the upper colours, then the compose row
// lays the upper row over the lower one with the upper layer's transparency and no mask. So a merged
// pair composites exactly as it did before the merge, in every layout (Lab a and b as signed values).
#include "layers/stack/merge.h"

#include <algorithm>
#include <vector>

#include "app/ui/message.h"
#include "image/records/blend_codes.h"
#include "image/records/rows.h"
#include "image/undo/undo_store.h"
#include "layers/stack/layer_stack.h"
#include "layers/stack/layers_hooks.h"
#include "os/hooks.h"
#include "os/translation.h"
#include "render/kernels/blend_kernels.h"
#include "render/compositor/render_road.h"
#include "render/compositor/render_state.h"
#include "render/kernels/compose_rows.h"

namespace {

// Rows x1..x2 of y1..y2 of layer n laid onto layer n - 1, both rows sized for this call.
void merge_rows(int32_t image, int32_t n, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  const timagerecord& r = image_table[image];
  const tcomposecore compose = compose_row_for(r.color_model, r.bytes_per_channel);
  if (!compose) return;
  const tlayerrecord& upper = r.layers[n - 1];
  const tblendkernel kernel = upper.blend_mode != blend_normal ? blend_kernel_for(r.color_model, r.bytes_per_channel)
                                                               : nullptr;
  const int32_t count = x2 - x1 + 1;
  std::vector<uint8_t> lower_row(size_t(count) * size_t(r.bytes_per_pixel));
  std::vector<uint8_t> upper_row(lower_row.size());
  for (int32_t y = y1; y <= y2; ++y) {
    layer_get_row(image, n - 1, x1, y, x2, lower_row.data());
    layer_get_row(image, n, x1, y, x2, upper_row.data());
    if (kernel) kernel(image, upper_row.data(), lower_row.data(), x1, y, count, upper.blend_mode);
    compose(lower_row.data(), upper_row.data(), nullptr, count, upper.transparency, false);
    layer_put_row(image, n - 1, x1, y, x2, lower_row.data());
  }
}

}  // namespace

bool mergelayer_rect(int32_t image, int32_t layer, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  timagerecord* r = image_record(image);
  if (!r || !r->layers || layer < 2 || layer > r->layer_count || r->layers[layer - 2].pixels == 0) return false;
  tpixeltarget target(*r);
  call_hook(render_liveeffect_hook, image, layer, false);
  // Only the lower layer's block can take pixels: the rows are cut to it, whatever the caller asked.
  const tlayerrecord& lower = r->layers[layer - 2];
  const int32_t cx1 = std::max(x1, lower.x), cx2 = std::min(x2, lower.x + lower.width - 1);
  const int32_t cy1 = std::max(y1, lower.y), cy2 = std::min(y2, lower.y + lower.height - 1);
  if (cx1 <= cx2 && cy1 <= cy2) merge_rows(image, layer, cx1, cy1, cx2, cy2);
  remove_layer_record(image, layer);
  r->current_layer = layer - 1;
  layer_changed(image, false);
  return true;
}

void mergedown(int32_t image) {
  timagerecord* r = image_record(image);
  if (!r || !r->layers || r->current_layer < 2 || r->current_layer > r->layer_count) return;
  const int32_t upper = r->current_layer;
  if (r->layers[upper - 2].pixels == 0) {
    message(tr("The layer below has no pixels to merge with."));
    return;
  }
  {
    // The pixel step keeps the lower layer's pixels, also while its mask is being edited.
    tpixeltarget target(*r);
    const std::string_view description = tr("merge down");
    if (!undo_add_rect(image, upper - 1, undo_kind_pixels, 0, 0, r->width - 1, r->height - 1, description)) return;
    if (!undo_add(image, upper, undo_kind_layer_removed, description)) {
      undo_free_step(image, undo_history[image].step_count);
      return;
    }
    undo_newest_step(image)->span = 2;
    mergelayer_rect(image, upper, 0, 0, r->width - 1, r->height - 1);
  }
  invalidate_image(image);
  waitwhilerender(image);
}
