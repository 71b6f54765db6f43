// render_image: one step of an image's band, row by row: the layers laid bottom up into the
// composite row, the row stored in the native composite, prepared for display and converted into
// the display composite; the band's bookkeeping at its end.
#include "render/compositor/compositor.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <utility>
#include <vector>

#include "gui/windows/redraw.h"
#include "image/records/blend_codes.h"
#include "image/records/rows.h"
#include "image/memory/vbuffer.h"
#include "os/event_pump.h"
#include "os/hooks.h"
#include "render/compositor/compositor_hooks.h"
#include "render/compositor/compositor_internal.h"
#include "render/compositor/render_crew.h"
#include "render/compositor/render_state.h"
#include "render/kernels/blend_kernels.h"
#include "render/kernels/compose_rows.h"
#include "render/kernels/display_rows.h"

namespace {

// A composite of the image's current size: a buffer of another size (the image was resized and
// nobody freed it) is replaced.
bool ensure_plane(tvbufferhandle& handle, int64_t row_width, int32_t height) {
  if (handle) {
    tvbufferlock g;
    const tvbufferrecord* b = handle >= 1 && handle <= vbuffer_handle_count ? vbuffer_table[handle] : nullptr;
    if (b && b->row_width == row_width && b->total_size == row_width * height) return true;
    vbuffer_free(handle);
    handle = 0;
  }
  return row_width <= INT32_MAX && vbuffer_alloc(handle, row_width * height, static_cast<int32_t>(row_width));
}

bool ensure_histograms(timagerecord& r) {
  if (!r.histograms) {
    r.histograms = static_cast<thistogramblock*>(std::calloc(1, sizeof(thistogramblock)));
    if (!r.histograms) return false;
  }
  if (!r.histograms->counts) {
    r.histograms->counts = static_cast<int32_t*>(std::calloc(static_cast<size_t>(std::max(r.channels - 1, 1)) * 257, 4));
    if (!r.histograms->counts) return false;
  }
  return true;
}

// Everything one call needs for its rows.
struct tcall {
  int32_t image;
  timagerecord* r;
  int32_t x1, x2, count, bpp;
  int32_t transparency_offset;  // of the layout's T byte
  tcomposecore compose;
  tblendkernel kernel;
  tthumbplan plan;
  std::vector<uint8_t> rows[2], mask;
  uint8_t* composite;
  uint8_t* layer;
};

void fill_row(const tcall& c, uint8_t* row) { std::memset(row, 255, static_cast<size_t>(c.count) * c.bpp); }

// A layer without pixels starts fully transparent: its effects paint it from the rows below, and
// one whose effects write nothing (no row procedure for its kind or this layout) changes nothing.
void clear_row(const tcall& c, uint8_t* row) {
  for (int32_t i = 0; i < c.count; ++i) row[static_cast<size_t>(i) * c.bpp + c.transparency_offset] = 255;
}

// Lays every visible layer of row y into c.composite.
void compose_layers(tcall& c, int32_t y) {
  // The fill is what a first layer that takes the row over would replace at once; its effects
  // would read it, so only a plain first layer goes without.
  const tlayerrecord* first = c.r->layer_count > 0 ? &c.r->layers[0] : nullptr;
  if (!first || first->visible == 0 || first->kind == layer_kind_set || !first->pixels || first->effect_count > 0 ||
      first->blend_mode != blend_normal || first->transparency != 0 ||
      (first->has_mask != 0 && first->mask_enabled != 0))
    fill_row(c, c.composite);
  const bool thumbs_here = thumbnail_row_sampled(c.plan, y);
  for (int32_t l = 1; l <= c.r->layer_count; ++l) {
    tlayerrecord& layer = c.r->layers[l - 1];
    if (layer.visible == 0 || layer.kind == layer_kind_set) {
      if (l == 1) fill_row(c, c.composite);
      continue;
    }
    if (layer.pixels) layer_get_row(c.image, l, c.x1, y, c.x2, c.layer);
    else clear_row(c, c.layer);
    const bool use_mask = layer.has_mask != 0 && layer.mask_enabled != 0;
    const bool mask_thumb = thumbs_here && layer.has_mask != 0 && layer.mask_thumbnail;
    if (use_mask || mask_thumb) mask_get_row(c.image, l, c.x1, y, c.x2, c.mask.data());
    if (thumbs_here) {
      // A layer without pixels has no row of its own to show (its effects make it from what lies
      // under it), so its thumbnail keeps its cells.
      if (layer.pixels) sample_thumbnail_row(layer.thumbnail, c.plan, y, c.x1, c.x2, c.layer, c.bpp, c.bpp);
      if (mask_thumb) sample_thumbnail_row(layer.mask_thumbnail, c.plan, y, c.x1, c.x2, c.mask.data(), 1, c.bpp);
    }
    if (layer.effect_count > 0) apply_liveeffects_row(c.image, l, c.x1, y, c.count, c.layer, c.composite);
    if (l == 1 && layer.blend_mode == blend_normal && layer.transparency == 0 && !use_mask) {
      std::swap(c.layer, c.composite);  // over a fully transparent row a layer is its own row
      continue;
    }
    if (layer.blend_mode != blend_normal && c.kernel)
      c.kernel(c.image, c.layer, c.composite, c.x1, y, c.count, layer.blend_mode);
    c.compose(c.composite, c.layer, c.mask.data(), c.count, layer.transparency, use_mask);
  }
}

// The end of a band: the next kept rectangle, or done; the window and the layer windows learn of it.
void finish_band(int32_t image, timagerecord& r) {
  trenderstate& s = render_state[image];
  if (!render_next_band(image)) {
    s.done = -1;
    s.composite_ready = -1;
  }
  if (render_full == -1) {
    if (!call_hook_or(false, bubble_redraw_image_hook, image)) redraw_window(r.window);
    call_hook(layers_changed_hook);
  }
}

// Points the call's composite and layer rows at its own buffers (after a copy of the call).
void own_rows(tcall& c) {
  c.composite = c.rows[0].data();
  c.layer = c.rows[1].data();
}

// Whether a step's rows may be shared among threads: every row depends only on the layers' rows,
// so they can, unless a layer runs live effects (they keep prepared planes) or a plug-in blend
// mode (code of another library), or the display goes through a colour transform or the selection
// tint; and only when the step holds enough pixels to pay for the threads.
int32_t step_threads(const tcall& c, int32_t steps, bool shared_display) {
  if (shared_display || int64_t{steps} * c.count < 65536) return 1;
  // Asked only for steps that could use them: the question is a system call, and a paint stroke
  // renders a small step for every segment.
  const int32_t wanted = render_thread_count > 0 ? render_thread_count : crew_processors();
  if (wanted <= 1) return 1;
  for (int32_t l = 1; l <= c.r->layer_count; ++l) {
    const tlayerrecord& layer = c.r->layers[l - 1];
    if (layer.visible == 0) continue;
    if (layer.effect_count > 0 || layer.blend_mode > blend_builtin_slots) return 1;
  }
  return std::clamp(std::min(wanted, steps / 16), 1, 16);
}

// Rows y0 .. y0 + steps - 1 on threads threads, each with its own rows and histogram counters, added
// into prep's counters after all have ended, so the composites, counts and thumbnails are those of
// one thread row by row.
void render_rows_shared(const tcall& c, const tdisplayprep& prep, const tdisplayrow& display, bool fast,
                        int32_t y0, int32_t steps, int32_t threads, bool& transparent) {
  struct tpart {
    tcall c;
    tdisplayprep prep;
    std::vector<int32_t> counts, lanes;
  };
  std::vector<tpart> parts(static_cast<size_t>(threads));
  const int32_t channels = std::max(c.r->channels - 1, 1);
  for (tpart& part : parts) {
    part.c = c;
    own_rows(part.c);
    part.prep = prep;
    if (prep.counts) {
      part.counts.assign(static_cast<size_t>(channels) * 257, 0);
      part.prep.counts = part.counts.data();
    }
    if (prep.lanes) {
      part.lanes.assign(3 * display_lane_stride, 0);
      part.prep.lanes = part.lanes.data();
    }
  }
  const int32_t order = display.order;
  auto run = [&](int32_t k) {
    // One shared hold of the store for the thread's rows: every row call inside only counts it,
    // instead of taking the lock's shared word, which the threads would pass between processors.
    tvbuffersharedlock store;
    tpart& part = parts[static_cast<size_t>(k)];
    const int32_t first = y0 + static_cast<int32_t>(int64_t{steps} * k / threads);
    const int32_t end = y0 + static_cast<int32_t>(int64_t{steps} * (k + 1) / threads);
    for (int32_t y = first; y < end; ++y) {
      compose_layers(part.c, y);
      vbuffer_write_row(c.x1 * c.bpp, y, c.x2 * c.bpp + c.bpp - 1, c.r->native_composite, part.c.composite);
      part.prep.y = y;
      if (fast) {
        display_fast_row(part.prep, order, part.c.count, part.c.composite, c.r->display_composite);
      } else {
        display_prepared_row(part.prep, display, c.r->color_model, c.r->bytes_per_channel, part.c.count,
                             part.c.composite, c.r->display_composite);
      }
    }
  };
  run_on_crew(threads, run);
  for (tpart& part : parts) {
    if (part.prep.lanes) display_add_lanes(part.prep.counts, part.prep.lanes, channels);
    if (prep.counts)
      for (size_t j = 0; j < part.counts.size(); ++j) prep.counts[j] += part.counts[j];
    transparent = transparent || part.prep.transparent;
  }
}

}  // namespace

int32_t render_thread_count = 0;
int64_t render_shared_steps = 0;

void render_image(int32_t image) {
  timagerecord* r = image_record(image);
  if (!r) return;
  trenderstate& s = render_state[image];
  if (s.done != 0) return;
  tpixeltarget target(*r);

  tpixellayout layout;
  const int32_t x1 = std::max(s.first_column, 0), x2 = std::min(s.last_column, r->width - 1);
  const int32_t y0 = std::max(s.next_row, 0), last = std::min(s.last_row, r->height - 1);
  if (x1 > x2 || y0 > last || !pixel_layout(r->color_model, r->bytes_per_channel, layout) ||
      layout.bytes_per_pixel != r->bytes_per_pixel || (!r->layers && r->layer_count > 0)) {
    s.next_row = s.last_row + 1;
    finish_band(image, *r);
    return;
  }
  const int32_t bpp = r->bytes_per_pixel;
  if (!ensure_plane(r->display_composite, int64_t{r->width} * 4, r->height) ||
      !ensure_plane(r->native_composite, int64_t{r->width} * bpp, r->height)) {
    // Without memory for the composites there is nothing to show; the band is given up.
    s.next_row = s.last_row + 1;
    finish_band(image, *r);
    return;
  }

  tdisplayprep prep;
  std::vector<int32_t> lanes;
  const bool whole = x1 == 0 && s.first_row == 0 && x2 == r->width - 1 && last == r->height - 1;
  if (ensure_histograms(*r)) {
    if (whole && render_full == -1) {
      r->histograms->valid = -1;
      if (y0 == 0) std::memset(r->histograms->counts, 0, static_cast<size_t>(std::max(r->channels - 1, 1)) * 257 * 4);
      prep.counts = r->histograms->counts;
      lanes.assign(3 * display_lane_stride, 0);
      prep.lanes = lanes.data();
    } else {
      r->histograms->valid = 0;
    }
  }
  const bool fast = r->color_model == color_model_rgb && r->bytes_per_channel == 1 &&
                    (r->color_management == 0 || r->color_management == 4) && target.saved != edit_target_selection;
  prep.checker = checker_pair_for(r->color_model, r->bytes_per_channel);
  prep.x1 = x1;
  for (int ch = 0; ch < 4; ++ch) prep.hidden[ch] = r->channel_shown[ch] == 0;

  tcall c;
  c.image = image;
  c.r = r;
  c.x1 = x1;
  c.x2 = x2;
  c.count = x2 - x1 + 1;
  c.bpp = bpp;
  c.transparency_offset = layout.transparency_offset;
  c.compose = compose_row_for(r->color_model, r->bytes_per_channel);
  c.kernel = blend_kernel_for(r->color_model, r->bytes_per_channel);
  thumbnail_plan(r->width, r->height, c.plan);
  prepare_thumbnails(*r, c.plan);
  for (auto& row : c.rows) row.resize(static_cast<size_t>(c.count) * bpp);
  c.mask.resize(static_cast<size_t>(c.count));
  own_rows(c);

  // The display conversion of the general path.
  tdisplayrow display{};
  display.convert = display_convert_for(r->color_model, r->bytes_per_channel);
  display.source_bytes = bpp;
  display.tone = hdr_tone_of(*r);
  display.order = screen_display_order();
  void* transform = r->color_management == 1                                  ? r->display_transform
                    : r->color_management == 2 || r->color_management == 3 ? r->proofing_transform
                                                                            : nullptr;
  if (transform && cms_do_transform_hook && r->color_model != color_model_hdr) {
    display.convert = display_convert_cms;
    display.transform = transform;
  }
  const bool tint_composite = target.saved == edit_target_selection && r->color_model == color_model_rgb &&
                              r->bytes_per_channel == 1;
  const bool tint_display = target.saved == edit_target_selection && !tint_composite;
  std::vector<uint8_t> selection;
  if (tint_display) selection.resize(static_cast<size_t>(c.count));

  // The step: at most rows_per_step rows, never past the band (the global itself is left as set).
  const int32_t steps = std::min(std::max(rows_per_step, 1), last - y0 + 1);
  // The threads take the store's lock shared, so the step lets go of its exclusive hold meanwhile;
  // only while the edit target is the layer, so no other thread can meet a changed one.
  int32_t threads = target.saved == edit_target_layer
                        ? step_threads(c, steps, display.transform != nullptr || tint_composite || tint_display)
                        : 1;
  if (threads > 1 && stroke_row_mode.load(std::memory_order_relaxed) == 0) poll_messages();
  if (threads > 1 && !vbuffer_suspend_exclusive()) threads = 1;
  if (threads > 1) {
    render_rows_shared(c, prep, display, fast, y0, steps, threads, prep.transparent);
    vbuffer_resume_exclusive();
    ++render_shared_steps;
    s.next_row = y0 + steps;
    if (y0 + steps > last) {
      s.next_row = s.last_row + 1;
      if (prep.lanes) display_add_lanes(prep.counts, prep.lanes, std::max(r->channels - 1, 1));
      finish_band(image, *r);
    }
  }
  for (int32_t k = 0; k < steps && threads <= 1; ++k) {
    const int32_t y = y0 + k;
    if (stroke_row_mode.load(std::memory_order_relaxed) == 0) poll_messages();  // pen samples keep coming
    compose_layers(c, y);
    vbuffer_write_row(x1 * bpp, y, x2 * bpp + bpp - 1, r->native_composite, c.composite);
    prep.y = y;
    if (fast) {
      display_fast_row(prep, display.order, c.count, c.composite, r->display_composite);
    } else {
      if (tint_display) selection_get_row(image, x1, y, x2, selection.data());
      display.tint = tint_display ? selection.data() : nullptr;
      if (tint_composite) {  // the tint goes between the preparation and the conversion
        display_prepare_row(prep, r->color_model, r->bytes_per_channel, c.count, c.composite);
        selection_tint(image, x1, y, c.count, c.composite);
        write_display_row(display, x1, y, x2, r->display_composite, c.composite);
      } else {
        display_prepared_row(prep, display, r->color_model, r->bytes_per_channel, c.count, c.composite,
                             r->display_composite);
      }
    }
    s.next_row = y + 1;
    if (y + 1 > last) {
      s.next_row = s.last_row + 1;
      // The counts are whole before the band's end tells anyone.
      if (prep.lanes) display_add_lanes(prep.counts, prep.lanes, std::max(r->channels - 1, 1));
      finish_band(image, *r);
      break;
    }
  }

  if (prep.lanes) display_add_lanes(prep.counts, prep.lanes, std::max(r->channels - 1, 1));
  if (prep.transparent)
    r->flags |= 1;
  else if (whole)
    r->flags &= ~1;
}

void render_whole_image_now(int32_t image) {
  const timagerecord* r = image_record(image);
  if (!r) return;
  invalidate_image_rect(image, 0, 0, r->width - 1, r->height - 1, r->height);
  const int32_t saved_full = render_full;
  render_full = 0;
  if (render_band_valid == -1) render_image(image);
  rows_per_step = 256;
  render_full = saved_full;
}
