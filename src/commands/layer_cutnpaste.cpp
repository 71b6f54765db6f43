// The lift of the selected pixels into a layer of their own (see layer_cutnpaste.h).
#include "commands/layer_cutnpaste.h"

#include <algorithm>
#include <cstring>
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
#include "layers/layer_stack.h"
#include "layers/merge.h"
#include "layers/selection.h"
#include "liveeffects/liveeffects.h"
#include "os/clock.h"
#include "os/rounding.h"
#include "os/translation.h"
#include "render/compositor/render_road.h"
#include "render/compositor/render_state.h"

namespace {

// Channel c of a 16-bit or HDR pixel, as a number.
double channel(const uint8_t* p, const tpixellayout& lay, int32_t c) {
  const uint8_t* v = p + int64_t{c} * lay.bytes_per_channel;
  if (lay.bytes_per_channel == 1) return *v;
  if (lay.bytes_per_channel == 2) return uint16_t(v[0] | (v[1] << 8));
  float f;
  std::memcpy(&f, v, 4);
  return f;
}
void set_channel(uint8_t* p, const tpixellayout& lay, int32_t c, double value) {
  uint8_t* v = p + int64_t{c} * lay.bytes_per_channel;
  if (lay.bytes_per_channel == 2) {
    const uint16_t w = static_cast<uint16_t>(round_even_clamped(value, 0, 65535));
    v[0] = uint8_t(w), v[1] = uint8_t(w >> 8);
  } else {
    const float f = static_cast<float>(value);
    std::memcpy(v, &f, 4);
  }
}

// The background colour laid with transparency 255 - s over pixel p of the bottom layer.
void cut_bottom_pixel(uint8_t* p, const uint8_t* bg, int32_t s, const tpixellayout& lay) {
  const int32_t a = 255 - s;
  uint8_t& t = p[lay.transparency_offset];
  const int32_t colours = lay.color_channels;
  if (a == 255) return;
  if (lay.bytes_per_channel == 1) {
    // The shared over rule, three channels at a time.
    int32_t out_t = t;
    for (int32_t c = 0; c < colours; c += 3) {
      int32_t lo[3] = {}, up[3] = {}, res[3] = {};
      const int32_t n = std::min(3, colours - c);
      for (int32_t i = 0; i < n; ++i) lo[i] = p[c + i], up[i] = bg[c + i];
      composite_pixel(lo[0], lo[1], lo[2], t, up[0], up[1], up[2], a, res[0], res[1], res[2], out_t);
      for (int32_t i = 0; i < n; ++i) p[c + i] = uint8_t(res[i]);
    }
    t = uint8_t(out_t);
    return;
  }
  if (t == 0) {
    for (int32_t c = 0; c < colours; ++c) {
      const double v = channel(p, lay, c);
      set_channel(p, lay, c, v + (float(s) / 255.0f) * (channel(bg, lay, c) - v));
    }
    return;
  }
  if (t == 255) {
    for (int32_t c = 0; c < colours; ++c) set_channel(p, lay, c, channel(bg, lay, c));
    t = uint8_t(a);
    return;
  }
  const float ob = float(s) / 255.0f, op = 1.0f - float(t) / 255.0f;
  const float e = ob + op - ob * op;
  for (int32_t c = 0; c < colours; ++c)
    set_channel(p, lay, c, (ob / e) * float(channel(bg, lay, c)) + (op * (1.0f - ob) / e) * float(channel(p, lay, c)));
  t = static_cast<uint8_t>(round_even_clamped(255.0 - 255.0 * double(e), 0, 255));
}

}  // namespace

void layer_cutnpaste(int32_t image) {
  timagerecord* r = image_record(image);
  tpixellayout lay{};
  if (!r || !current_layer_of(image) || !current_layer_of(image)->pixels ||
      !pixel_layout(r->color_model, r->bytes_per_channel, lay))
    return;
  const int32_t source = r->current_layer;
  int32_t x1, y1, x2, y2;
  selection_box(image, x1, y1, x2, y2);
  if (x1 > x2 || y1 > y2) return;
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
    out = row;
    for (int32_t x = 0; x < w; ++x) {
      uint8_t& t = out[size_t(x) * bpp + lay.transparency_offset];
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
      else if (p[lay.transparency_offset] != 255)
        p[lay.transparency_offset] = static_cast<uint8_t>(std::min(255, p[lay.transparency_offset] + sel));
    }
    const int32_t had = r->has_selection;
    r->has_selection = 0;
    layer_put_row_all_channels(image, source, x1, y, x2, row.data());
    r->has_selection = had;
  }

  const int32_t added = add_layer(image, w, h, 255, 255, 255, 255);
  tlayerrecord* l = image_layer(image, added);
  if (!l || !l->pixels) {
    if (added) remove_layer_record(image, added);
    undo_step(image, x1, y1, x2, y2);
    return give_up();
  }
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
  keep_last_selection(image);
  undo_add(image, added, undo_kind_selection, tr("deselect"));
  selection_drop(image);
  r->modified = -1;
  r->change_stamp = static_cast<int32_t>(get_ticks());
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
