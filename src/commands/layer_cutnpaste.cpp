// The lift of the selected pixels into a layer of their own (see layer_cutnpaste.h).
#include "commands/layer_cutnpaste.h"

#include <algorithm>
#include <vector>

#include "app/config/active_colors.h"
#include "app/config/settings_layers.h"
#include "app/run/main_loop.h"
#include "gui/surface/colors.h"
#include "gui/windows/redraw.h"
#include "image/records/bounds.h"
#include "image/records/images.h"
#include "image/records/rows.h"
#include "image/undo/undo_store.h"
#include "layers/clipboard/cut_pixels.h"
#include "layers/selection/selection.h"
#include "layers/stack/layer_stack.h"
#include "layers/stack/merge.h"
#include "liveeffects/liveeffects.h"
#include "os/translation.h"
#include "render/compositor/render_road.h"
#include "render/compositor/render_state.h"


// Splits the current layer's selected box into two complementary parts, row by row: a weighted
// copy goes to freshly allocated buffers, and the remainder is written back to the source. Both
// buffers and the undo rectangle are obtained before any pixel changes, so an early failure leaves
// the image as it was. The finished buffers then replace the pixels and mask of a newly added
// layer placed at the box's corner. The edit target is forced to the layer meanwhile and restored
// on success and by give_up. History, selection and repainting follow last.
void layer_cutnpaste(int32_t image) {
  timagerecord* r = image_record(image);
  tpixellayout lay{};
  if (!r || !current_layer_of(image) || !current_layer_of(image)->pixels ||
      !pixel_layout(r->color_model, r->bytes_per_channel, lay))
    return;
  // Kept by number because the repaint at the end still needs the layer the pixels came from,
  // after another has been added.
  const int32_t source = r->current_layer;
  int32_t x1, y1, x2, y2;
  selection_box(image, x1, y1, x2, y2);
  if (x1 > x2 || y1 > y2) return;
  // The box includes both ends: x1 = 10 and x2 = 19 give w = 10.
  const int32_t w = x2 - x1 + 1, h = y2 - y1 + 1, bpp = lay.bytes_per_pixel;
  tvbufferhandle lifted = 0, lifted_mask = 0;
  if (!vbuffer_alloc(lifted, int64_t{w} * h * bpp, w * bpp)) {
    memory_message(int64_t{w} * h * bpp);
    return;
  }
  vbuffer_table[lifted]->pattern_size =
      layer_fill_pattern(r->color_model, r->bytes_per_channel, 255, 255, 255, 255, vbuffer_table[lifted]->fill_pattern);
  const bool masked = current_layer_of(image)->has_mask && current_layer_of(image)->mask;
  if (masked && !alloc_byte_plane(lifted_mask, w, h, 255)) {
    vbuffer_free(lifted);
    return;
  }
  const int32_t saved_target = r->edit_target;
  r->edit_target = edit_target_layer;
  auto give_up = [&] {
    vbuffer_free(lifted);
    vbuffer_free(lifted_mask);
    r->edit_target = saved_target;
  };
  if (!undo_add_rect(image, source, undo_kind_pixels, x1, y1, x2, y2, tr("cut"))) return give_up();
  tcolorvalue background{};
  get_active_color(2, r->color_model, r->bytes_per_channel, background);

  std::vector<uint8_t> row(static_cast<size_t>(w) * bpp), out(row.size()), s(static_cast<size_t>(w)),
      mask(static_cast<size_t>(w));
  for (int32_t y = y1; y <= y2; ++y) {
    layer_get_row_all_channels(image, source, x1, y, x2, row.data());
    selection_get_row(image, x1, y, x2, s.data());
    // The copy leaves row unweighted, because the cut below must start from the original pixels.
    out = row;
    for (int32_t x = 0; x < w; ++x) {
      uint8_t& t = out[size_t(x) * bpp + lay.transparency_offset];
      // The selection byte scales only the distance left to full transparency: t = 55 leaves 200
      // to take a share of.
      t = static_cast<uint8_t>(t + alpha_entry(s[size_t(x)], 255 - t));
    }
    vbuffer_write_row(0, y - y1, w * bpp - 1, lifted, out.data());
    if (masked) {
      mask_get_row(image, source, x1, y, x2, mask.data());
      vbuffer_write_row(0, y - y1, w - 1, lifted_mask, mask.data());
    }
    for (int32_t x = 0; x < w; ++x) {
      uint8_t* p = row.data() + size_t(x) * bpp;
      const int32_t sel = s[size_t(x)];
      if (source == 1) cut_bottom_pixel(p, background.bytes, sel, lay);
      else cut_upper_pixel(p, sel, lay);
    }
    // The row already carries the selection's weight, so the flag is off for this write and put
    // back for the rows still to come.
    const int32_t had = r->has_selection;
    r->has_selection = 0;
    layer_put_row_all_channels(image, source, x1, y, x2, row.data());
    r->has_selection = had;
  }

  const int32_t added = add_layer(image, w, h, 255, 255, 255, 255);
  tlayerrecord* l = image_layer(image, added);
  if (!l || !l->pixels) {
    // The source is already cut here, so the added record goes first and the undo step then takes
    // the cut back.
    if (added) remove_layer_record(image, added);
    undo_step(image, x1, y1, x2, y2);
    return give_up();
  }
  // The layer's own buffer makes way for the lifted one; from here the layer owns the handles,
  // hence their zeroing below.
  vbuffer_free(l->pixels);
  l->pixels = lifted;
  l->x = x1;
  l->y = y1;
  if (masked) {
    l->mask = lifted_mask;
    l->has_mask = l->mask_enabled = -1;
  }
  lifted = lifted_mask = 0;
  undo_add(image, added, undo_kind_layer_added, tr("paste"));
  // Both the kept copy and the history step need the selection, so they come before the drop.
  keep_last_selection(image);
  undo_add(image, added, undo_kind_selection, tr("deselect"));
  selection_drop(image);
  r->modified = -1;
  stamp_image_change(*r);
  r->edit_target = saved_target;
  set_layers_changed();

  int32_t ex1, ey1, ex2, ey2;
  liveeffects_extent(image, source, x1, y1, x2, y2, ex1, ey1, ex2, ey2);
  layer_optimize(image, added);
  if (selection_hilight) invalidate_image_rect(image, 0, 0, r->width - 1, r->height - 1, r->height);
  else invalidate_image_rect(image, ex1, ey1, ex2, ey2, ey2 - ey1 + 1);
  render_full = 0;
  render_images();
  render_full = -1;
  if (r->window) redraw_window(r->window);
}
