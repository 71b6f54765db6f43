// "Flatten layers" and "Merge visible" (see merge.h). The new layer is a copy of the composite made
// right after a full render and before any layer is freed: the composite may be layer 1's own
// buffer, and a failed copy must leave every layer in place.
#include <algorithm>

#include "app/ui/message.h"
#include "gui/shell/question.h"
#include "image/memory/vbuffer.h"
#include "image/records/blend_codes.h"
#include "image/undo/undo_store.h"
#include "layers/stack/layer_stack.h"
#include "layers/stack/merge.h"
#include "os/translation.h"
#include "render/compositor/render_road.h"
#include "render/compositor/render_state.h"

namespace {

// A copy of the image's native composite as rendered now; 0, with the memory message, when there
// is none or the tiled memory cannot give one.
tvbufferhandle composite_copy(int32_t image) {
  invalidate_image(image);
  waitwhilerender(image);
  const timagerecord& r = image_table[image];
  const tvbufferhandle copy = r.native_composite ? vbuffer_clone(r.native_composite) : 0;
  if (copy == 0) {
    const int64_t needed = int64_t{r.width} * r.height * r.bytes_per_pixel;
    memory_message(needed);
  }
  return copy;
}

// Keeps the layers that stay (the hidden ones for merge visible, none for flatten) in their order
// and frees the others; the current layer becomes the top one kept.
void drop_merged_layers(int32_t image, bool visible_only) {
  tvbufferlock g;
  timagerecord& r = image_table[image];
  int32_t kept = 0;
  for (int32_t n = 1; n <= r.layer_count; ++n) {
    if (visible_only && r.layers[n - 1].visible == 0) {
      r.layers[kept++] = r.layers[n - 1];
      continue;
    }
    free_layer_data(image, n);
  }
  r.layer_count = kept;
  r.current_layer = kept;
}

}  // namespace

void flattenlayers(int32_t image, bool visible_only) {
  timagerecord* r = image_record(image);
  if (!r || !r->layers || r->layer_count < 1) return;
  const int32_t hidden = static_cast<int32_t>(
      std::count_if(r->layers, r->layers + r->layer_count, [](const tlayerrecord& l) { return l.visible == 0; }));
  if (visible_only && hidden == r->layer_count) {
    message(tr("Atleast one layer must be visible."));
    return;
  }
  if (visible_only) {
    if (!ask_yes_no(tr("Do you really want to merge all visible layers?;Areas outside the image will be lost.")))
      return;
  } else if (hidden > 0 && !ask_yes_no(tr("Flatten layers and discard hidden?"))) {
    return;
  }
  tvbufferhandle merged = composite_copy(image);
  if (merged == 0) return;
  if (!undo_add(image, 0, undo_kind_whole_image, tr("flatten layers"))) {
    vbuffer_free(merged);
    return;
  }
  drop_merged_layers(image, visible_only);
  const int32_t n = add_layer(image, r->width, r->height, 255, 255, 255, 255);
  tlayerrecord* l = image_layer(image, n);
  if (!l) {
    vbuffer_free(merged);
    return;
  }
  {
    tvbufferlock g;
    vbuffer_free(l->pixels);
    l->pixels = merged;
  }
  l->name = visible_only ? "Merged" : "Background";
  l->visible = -1;
  l->blend_mode = blend_normal;
  l->kind = layer_kind_raster;
  l->transparency = 0;
  l->x = 0;
  l->y = 0;
  l->width = r->width;
  l->height = r->height;
  layer_changed(image, true);
}
