// Crop image and Crop layer (see crop.h). Row by row: one pixel row, one selection row and one
// mask row in memory.
#include "commands/crop.h"

#include <algorithm>
#include <vector>

#include "app/ui/message.h"
#include "commands/geometry_common.h"
#include "gui/surface/colors.h"
#include "image/records/bounds.h"
#include "image/records/record_lists.h"
#include "image/records/rows.h"
#include "image/undo/undo_store.h"
#include "layers/selection/selection.h"
#include "layers/stack/layer_stack.h"
#include "layers/stack/merge.h"
#include "os/hooks.h"
#include "os/translation.h"
#include "render/canvas/image_window_hooks.h"

namespace {

// 255 - round(s x (255 - v) / 255): what is left of a pixel's opacity (or a mask's showing) where
// the selection byte is s.
inline uint8_t keep_share(uint8_t v, uint8_t s) { return static_cast<uint8_t>(255 - alpha_entry(255 - s, 255 - v)); }

// The selection bytes of x1..x2 on row y, read with the has-selection flag set.
void selection_span(timagerecord& r, int32_t image, int32_t x1, int32_t y, int32_t x2, uint8_t* s) {
  const int32_t had = r.has_selection;
  r.has_selection = -1;
  selection_get_row(image, x1, y, x2, s);
  // The old flag goes back at once, so the change lasts for this one read only.
  r.has_selection = had;
}

}  // namespace

// Cuts every layer and mask to the selection box and turns the selection's soft edges into
// transparency. All new planes are allocated and filled while the layers still hold their old
// ones, so running out of memory or cancelling only drops the undo step. After the swap, each
// layer with pixels fills the new image from 0, 0.
void crop_image(int32_t image) {
  timagerecord* r = image_record(image);
  tpixellayout lay{};
  if (!r || r->layer_count < 1 || !pixel_layout(r->color_model, r->bytes_per_channel, lay)) return;
  int32_t x1 = 0, y1 = 0, x2 = -1, y2 = -1;
  selection_box(image, x1, y1, x2, y2);
  const int32_t w = x2 - x1 + 1, h = y2 - y1 + 1;
  // The start values describe an empty box (0 to -1 gives a width of 0), so a box left unset ends
  // here too.
  if (w < 1 || h < 1) {
    message(tr("Selection is too small to crop image."));
    return;
  }
  if (!undo_add(image, 0, undo_kind_whole_image, tr("crop"))) return;
  const int32_t bpp = lay.bytes_per_pixel, t_at = lay.transparency_offset, count = r->layer_count;
  uint8_t pattern[16];
  const int32_t pattern_size = transparent_pattern(image, pattern);
  tnewplanes planes(count);
  for (int32_t n = 1; n <= count; ++n) {
    const tlayerrecord& l = r->layers[n - 1];
    const size_t i = size_t(n - 1);
    if ((l.pixels && !alloc_plane(planes.pixels[i], w, h, bpp, pattern, pattern_size)) ||
        (l.mask && !alloc_plane(planes.masks[i], w, h, 1)))
      return undo_free_step(image, undo_history[image].step_count);
  }
  tgeometryprogress progress;
  // The rows are walked once per layer, so the total is h times the layer count: 3 layers of 200
  // rows make 600 steps.
  geometry_progress_begin(progress, "Cropping", int64_t{h} * count);
  std::vector<uint8_t> row(static_cast<size_t>(int64_t{w} * bpp)), s(static_cast<size_t>(w)), mask(static_cast<size_t>(w));
  for (int32_t n = 1; n <= count; ++n) {
    const tlayerrecord& l = r->layers[n - 1];
    const size_t i = size_t(n - 1);
    for (int32_t y = 0; y < h; ++y) {
      if (l.pixels) {
        read_layer_span(image, n, x1, y1 + y, x2, row.data());
        selection_span(*r, image, x1, y1 + y, x2, s.data());
        for (int32_t x = 0; x < w; ++x) {
          uint8_t& t = row[size_t(int64_t{x} * bpp + t_at)];
          // A selection byte of 255 leaves the transparency alone and 0 makes the pixel fully
          // transparent. An opaque pixel (0) under 128 gets 127.
          t = keep_share(t, s[size_t(x)]);
        }
        vbuffer_write(row.data(), int64_t{w} * bpp, planes.pixels[i], int64_t{y} * w * bpp);
      }
      if (l.mask) {
        // The mask is copied without weighting, because the selection is already worked into the
        // pixels' transparency. Applying it here as well would count it twice.
        read_mask_span(image, n, x1, y1 + y, x2, mask.data());
        vbuffer_write(mask.data(), w, planes.masks[i], int64_t{y} * w);
      }
      if (geometry_progress_row(progress)) {
        geometry_progress_end(progress);
        return undo_free_step(image, undo_history[image].step_count);
      }
    }
  }
  geometry_progress_end(progress);

  move_guides(image, -x1, -y1);
  for (int32_t n = 1; n <= count; ++n) {
    swap_planes(image, n, planes.pixels[size_t(n - 1)], planes.masks[size_t(n - 1)]);
    tlayerrecord& l = r->layers[n - 1];
    // A layer without pixels has only its mask exchanged and keeps its position and size fields.
    if (!l.pixels) continue;
    l.x = l.y = 0;
    l.width = w;
    l.height = h;
  }
  // The selection can go only now, as the copy loop read it for each row. It is kept as the last
  // selection before being dropped.
  keep_last_selection(image);
  selection_drop(image);
  r->selection_x = r->selection_y = 0;
  free_composites(image);
  r->width = w;
  r->height = h;
  call_hook(drop_selectionoutline_hook);
  // This needs a loop of its own after the size change: effects are prepared for the full new
  // area, when all layers and the image already have their final size.
  for (int32_t n = 1; n <= count; ++n) {
    tlayerrecord& l = r->layers[n - 1];
    for (int32_t e = 1; e <= l.effect_count && l.effects; ++e)
      if (l.effects[e - 1].prepare) l.effects[e - 1].prepare(image, n, e, 0, 0, w - 1, h - 1);
  }
  refit_image_window(image);
  geometry_changed(image, true);
}

// Cuts only the current layer to the tight box of the selection, leaving the image size and the
// other layers as they are. An empty box ends it without a message or an undo step.
void crop_layer(int32_t image) {
  timagerecord* r = image_record(image);
  tlayerrecord* l = current_layer_of(image);
  tpixellayout lay{};
  if (!r || !l || !l->pixels || !pixel_layout(r->color_model, r->bytes_per_channel, lay)) return;
  const int32_t layer = r->current_layer;
  int32_t x1 = 0, y1 = 0, x2 = -1, y2 = -1;
  selection_tight_box(image, x1, y1, x2, y2);
  const int32_t w = x2 - x1 + 1, h = y2 - y1 + 1;
  if (w < 1 || h < 1) return;
  if (!undo_add(image, layer, undo_kind_layer_replaced, tr("crop"))) return;
  const int32_t bpp = lay.bytes_per_pixel, t_at = lay.transparency_offset;
  uint8_t pattern[16];
  const int32_t pattern_size = transparent_pattern(image, pattern);
  tnewplanes planes(1);
  if (!alloc_plane(planes.pixels[0], w, h, bpp, pattern, pattern_size) ||
      (l->mask && !alloc_plane(planes.masks[0], w, h, 1)))
    return undo_free_step(image, undo_history[image].step_count);
  std::vector<uint8_t> row(static_cast<size_t>(int64_t{w} * bpp)), s(static_cast<size_t>(w)), mask(static_cast<size_t>(w));
  for (int32_t y = 0; y < h; ++y) {
    read_layer_span(image, layer, x1, y1 + y, x2, row.data());
    selection_span(*r, image, x1, y1 + y, x2, s.data());
    for (int32_t x = 0; x < w; ++x) {
      uint8_t& t = row[size_t(int64_t{x} * bpp + t_at)];
      // The unselected share is added here, not scaled as in crop_image. Transparency 100 under a
      // selection byte of 200 gives 155, and under 55 the sum of 300 is held at 255.
      t = static_cast<uint8_t>(std::min(255, t + 255 - s[size_t(x)]));
    }
    vbuffer_write(row.data(), int64_t{w} * bpp, planes.pixels[0], int64_t{y} * w * bpp);
    if (l->mask) {
      read_mask_span(image, layer, x1, y1 + y, x2, mask.data());
      // Unlike in crop_image, the mask is weighted by the selection too, using the selection bytes
      // already read for this row.
      for (int32_t x = 0; x < w; ++x) mask[size_t(x)] = keep_share(mask[size_t(x)], s[size_t(x)]);
      vbuffer_write(mask.data(), w, planes.masks[0], int64_t{y} * w);
    }
  }
  swap_planes(image, layer, planes.pixels[0], planes.masks[0]);
  l = image_layer(image, layer);
  // The image keeps its size, so the smaller layer has to sit where the box was for its pixels to
  // stay in place.
  l->x = x1;
  l->y = y1;
  l->width = w;
  l->height = h;
  // The remembered content box belongs to the old plane, so it is dropped before the layer is
  // optimised.
  forget_content_box(image, layer);
  layer_optimize(image, layer);
  // Taken before deselecting so the test below can tell whether a step was added: 7 before and 8
  // after joins the two, while 7 and 7 leaves the crop on its own.
  const int32_t steps = undo_history[image].step_count;
  deselect(image);
  // The crop and the deselection are one undo, when the deselection could be recorded.
  if (undo_history[image].step_count == steps + 1) undo_newest_step(image)->span = 2;
  geometry_changed(image, false);
}
