// Layer flips and alignment (see flips.h). Pixels move as whole units of the image's bytes per
// pixel, mask bytes one by one, one buffer row at a time.
#include "layers/stack/flips.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "app/ui/progress.h"
#include "image/memory/vbuffer.h"
#include "image/records/bounds.h"
#include "image/undo/undo_store.h"
#include "layers/stack/layer_stack.h"
#include "layers/stack/layers_hooks.h"
#include "layers/stack/merge.h"
#include "os/hooks.h"
#include "os/translation.h"

namespace {

// Mirrors a plane of width x height units of unit bytes: each row reversed, or the rows exchanged
// top for bottom.
void flip_plane(tvbufferhandle plane, int32_t width, int32_t height, int32_t unit, bool horizontal) {
  // A layer without pixels or without a size passes through here unchanged.
  if (!plane || width < 1 || height < 1) return;
  const int64_t row = int64_t{width} * unit;
  std::vector<uint8_t> a(static_cast<size_t>(row)), b(static_cast<size_t>(row));
  if (horizontal) {
    for (int32_t y = 0; y < height; ++y) {
      vbuffer_read(plane, y * row, a.data(), row);
      // Units swap whole, so the bytes inside a pixel keep their order. With an odd width the
      // middle unit stays: width 5 swaps 0 with 4 and 1 with 3.
      for (int32_t i = 0; i < width / 2; ++i) {
        uint8_t* left = a.data() + int64_t{i} * unit;
        uint8_t* right = a.data() + int64_t{width - 1 - i} * unit;
        std::swap_ranges(left, left + unit, right);
      }
      vbuffer_write(a.data(), row, plane, y * row);
    }
    return;
  }
  // Both rows of a pair are read before either is written, and going past half the height would
  // swap them back.
  for (int32_t y = 0; y < height / 2; ++y) {
    const int64_t top = y * row, bottom = int64_t{height - 1 - y} * row;
    vbuffer_read(plane, top, a.data(), row);
    vbuffer_read(plane, bottom, b.data(), row);
    vbuffer_write(b.data(), row, plane, top);
    vbuffer_write(a.data(), row, plane, bottom);
  }
}

// The layer's pixels (when it has any) and mask mirrored, and its position mirrored about the
// image's middle.
void flip_layer(int32_t image, int32_t layer, bool horizontal) {
  const timagerecord& r = image_table[image];
  tlayerrecord& l = r.layers[layer - 1];
  flip_plane(l.pixels, l.width, l.height, r.bytes_per_pixel, horizontal);
  if (l.has_mask) flip_plane(l.mask, l.width, l.height, 1, horizontal);
  // The gap on one side becomes the gap on the other: image width 100, layer width 30 and x = 10
  // give 60, and a second flip gives 10 again.
  if (horizontal) l.x = r.width - l.width - l.x;
  else l.y = r.height - l.height - l.y;
  forget_content_box(image, layer);
}

void flip_image(int32_t image, bool all, bool horizontal) {
  timagerecord* r = image_record(image);
  if (!current_layer_of(image)) return;
  // With a single layer, all makes no difference: the flip takes the path with a history step.
  // Flipping several layers records no step and clears the history instead.
  const bool every = all && r->layer_count > 1;
  if (every) {
    undo_clear(image);
  } else if (!undo_add(image, r->current_layer, undo_kind_layer_replaced,
                       horizontal ? tr("horizontal flip") : tr("vertical flip"))) {
    return;
  }
  progress_begin(tr("Flipping"));
  const int32_t first = every ? 1 : r->current_layer, last = every ? r->layer_count : r->current_layer;
  for (int32_t n = first; n <= last; ++n) {
    flip_layer(image, n, horizontal);
    progress_step(n - first + 1, last - first + 1);
  }
  progress_end();
  if (!every) layer_optimize(image, r->current_layer);
  layer_changed(image, true);
}

// Tells from the step count whether the hook did its work: exactly three new steps count as a
// lift. With 7 steps before, the hook brings 10 and the flip 11, and the newest step gets span 4
// to cover steps 8 to 11. A refused flip leaves the count at 10, so no span is set.
void transform_flip(int32_t image, bool horizontal) {
  if (!image_record(image)) return;
  const int32_t steps = undo_history[image].step_count;
  call_hook(layer_cutnpaste_hook, image);
  const bool lifted = undo_history[image].step_count == steps + 3;
  flip_image(image, false, horizontal);
  tundostep* newest = undo_newest_step(image);
  if (lifted && newest && undo_history[image].step_count == steps + 4) newest->span = 4;
}

}  // namespace

void image_flip_horiz(bool all) { flip_image(current_image, all, true); }
void image_flip_vert(bool all) { flip_image(current_image, all, false); }
void transform_flip_horiz(int32_t image) { transform_flip(image, true); }
void transform_flip_vert(int32_t image) { transform_flip(image, false); }

// Places the box of the layer's content, not the layer's own rectangle, against the image, and
// then shifts the layer by the distance that box has to travel.
void layer_align(int32_t mode) {
  const int32_t image = current_image;
  timagerecord* r = image_record(image);
  tlayerrecord* l = current_layer_of(image);
  if (!l || mode < 1 || mode > 7) return;
  const int32_t layer = r->current_layer;
  int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  layer_content_box(image, layer, x1, y1, x2, y2, true);
  const int32_t w = x2 - x1 + 1, h = y2 - y1 + 1;
  // Starting from the present corner gives an axis the mode does not touch a distance of 0.
  int32_t x = x1, y = y1;
  // With image width 100 and content from 10 to 29, w is 20 and x becomes 40, a move of 30.
  if (mode == 1 || mode == 2) x = (r->width - w) / 2;
  if (mode == 1 || mode == 3) y = (r->height - h) / 2;
  if (mode == 4) x = 0;
  if (mode == 5) x = r->width - w;
  if (mode == 6) y = 0;
  if (mode == 7) y = r->height - h;
  if (!undo_add(image, layer, undo_kind_layer_moved, tr("align"))) return;
  // The step keeps the distance; undoing subtracts it.
  tlayerrecord& moved = undo_newest_step(image)->snapshot->layers[0];
  moved.x = x - x1;
  moved.y = y - y1;
  l = image_layer(image, layer);
  // The distance is added rather than x assigned, because the content may begin inside the layer,
  // away from its corner.
  l->x += x - x1;
  l->y += y - y1;
  layer_changed(image, true);
}
