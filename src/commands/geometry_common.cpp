// The shared ends and helpers of the geometry commands (see geometry_common.h).
#include "commands/geometry_common.h"

#include <algorithm>
#include <cstring>

#include "app/ui/progress.h"
#include "commands/layer_cutnpaste.h"
#include "gui/windows/desktop.h"
#include "gui/windows/window_table.h"
#include "image/records/images.h"
#include "image/undo/undo_store.h"
#include "layers/stack/layer_stack.h"
#include "os/translation.h"
#include "render/canvas/view_zoom.h"
#include "render/compositor/render_road.h"
#include "render/compositor/render_state.h"

// Holds the steps that geometry commands have in common: fitting the window, ending a change,
// folding undo steps, counting progress, and reading and replacing layer planes. New planes can be
// gathered in a tnewplanes while the old ones are still read through the span readers. swap_planes
// then moves them into the layer and zeroes the handles, so that the destructor frees only what
// was not used. geometry_changed belongs after the swap, since it drops the remembered content
// boxes and renders again.
void refit_image_window(int32_t image) {
  timagerecord* r = image_record(image);
  if (!r) return;
  r->scroll_x = r->scroll_y = 0;
  if (!window_in_use(r->window)) return;
  r->zoom = zoom_fittoscreen(image);
  twinrecord& w = window_table[r->window];
  // A maximized window keeps its rectangle; only its zoom and scroll position change.
  if (window_is_maximized(r->window)) return;
  int32_t width = 0, height = 0;
  image_viewsize(image, width, height);
  place_window(width, height, w.x1, w.y1, w.x2, w.y2, tplacefit::inside_free_area);
  keep_on_desktop(w.x1, w.y1, w.x2, w.y2);
}

void geometry_changed(int32_t image, bool whole_window) {
  timagerecord* r = image_record(image);
  if (!r) return;
  layer_changed(image, false);
  // The remembered boxes describe the old geometry, so those of all layers go before the render
  // below.
  for (int32_t n = 1; n <= r->layer_count; ++n) forget_content_box(image, n);
  if (!window_in_use(r->window)) return;
  invalidate_image(image);
  waitwhilerender(image);
  if (whole_window) redraw_desktop();
}

// The lift is recognised by the history growing by exactly three steps. From 10 steps it reaches
// 13, and a transform that records one makes 14, so the newest step gets span 4. The transform
// also runs when nothing was lifted, and its steps then stay as recorded.
void lift_and_transform(int32_t image, void (*transform)(int32_t image)) {
  if (!image_record(image)) return;
  const int32_t steps = undo_history[image].step_count;
  layer_cutnpaste(image);
  const bool lifted = undo_history[image].step_count == steps + 3;
  transform(image);
  if (!lifted) return;
  const int32_t recorded = undo_history[image].step_count - steps;
  tundostep* newest = undo_newest_step(image);
  // Any other count means the transform recorded more than one step or removed some, and no span
  // is set.
  if (newest && (recorded == 3 || recorded == 4)) newest->span = recorded;
}

void geometry_progress_begin(tgeometryprogress& p, const char* text, int64_t total) {
  p.done = 0;
  // An empty job counts as one row, so the total passed on is never 0.
  p.total = total > 0 ? total : 1;
  p.stopped = false;
  if (p.show) progress_begin(tr(text));
}

bool geometry_progress_row(tgeometryprogress& p) {
  ++p.done;
  // Hidden progress still counts rows but never asks for Esc, so it cannot be stopped.
  if (!p.show) return false;
  // The progress routine takes int32 counts: scale a huge total down.
  const int64_t scale = p.total / 1000000000 + 1;
  // With a total of 5000000000 the scale is 6 and the total passed is 833333333, which fits int32.
  // Done and total shrink alike, so the proportion holds.
  progress_step(static_cast<int32_t>(p.done / scale), static_cast<int32_t>(p.total / scale));
  // Once set, stopped stays set until the next begin, so later rows report it too.
  if (p.cancellable && p.done % 32 == 0 && progress_cancelled()) p.stopped = true;
  return p.stopped;
}

void geometry_progress_end(const tgeometryprogress& p) {
  if (p.show) progress_end();
}

// The row number is ignored and each call counts as one row, so it has to be called once per row.
bool geometry_progress_proc(void* context, int32_t) { return geometry_progress_row(*static_cast<tgeometryprogress*>(context)); }

tnewplanes::~tnewplanes() {
  for (tvbufferhandle& h : pixels) vbuffer_free(h);
  for (tvbufferhandle& h : masks) vbuffer_free(h);
}

bool alloc_plane(tvbufferhandle& plane, int32_t width, int32_t height, int32_t unit, const uint8_t* pattern,
                 int32_t pattern_size) {
  // Widened before multiplying: 50000 x 50000 x 4 bytes is 10000000000, beyond int32.
  const int64_t bytes = int64_t{width} * height * unit;
  if (!vbuffer_alloc(plane, bytes, width * unit)) {
    memory_message(bytes);
    return false;
  }
  if (pattern && pattern_size > 0) {
    tvbufferlock g;
    // All 16 bytes are copied whatever pattern_size is, so the caller's array must be that long.
    std::memcpy(vbuffer_table[plane]->fill_pattern, pattern, 16);
    vbuffer_table[plane]->pattern_size = pattern_size;
  }
  return true;
}

void swap_planes(int32_t image, int32_t layer, tvbufferhandle& pixels, tvbufferhandle& mask) {
  tvbufferlock g;
  timagerecord* r = image_record(image);
  tlayerrecord* l = image_layer(image, layer);
  // When the layer is gone the handles are left untouched and still belong to the caller.
  if (!l) return;
  if (pixels) {
    // A native composite that is the layer's own buffer would be read after the free.
    if (r->native_composite != 0 && r->native_composite == l->pixels) r->native_composite = 0;
    vbuffer_free(l->pixels);
    l->pixels = pixels;
    pixels = 0;
  }
  if (mask) {
    vbuffer_free(l->mask);
    l->mask = mask;
    mask = 0;
  }
}

namespace {

// A plane of a layer in image coordinates: its rectangle and bytes per pixel.
struct tplanespan {
  tvbufferhandle plane;
  int32_t x, y, width, height, unit;
};

// Copies the part of x1..x2 on row y that the plane covers into out (unit bytes a pixel); the rest
// is left as it is.
void copy_span(const tplanespan& p, int32_t x1, int32_t y, int32_t x2, uint8_t* out) {
  if (!p.plane || y < p.y || y >= p.y + p.height) return;
  // For a plane at x 10 with width 5, a request for 8..12 is cut to 10..12: three pixels are read
  // from the row's start and land two pixels into out.
  const int32_t cx1 = std::max(x1, p.x), cx2 = std::min(x2, p.x + p.width - 1);
  if (cx1 > cx2) return;
  const int64_t row = int64_t{p.width} * p.unit;
  vbuffer_read(p.plane, int64_t{y - p.y} * row + int64_t{cx1 - p.x} * p.unit, out + int64_t{cx1 - x1} * p.unit,
               int64_t{cx2 - cx1 + 1} * p.unit);
}

}  // namespace

int32_t transparent_pattern(int32_t image, uint8_t pattern[16]) {
  const timagerecord* r = image_record(image);
  if (!r) return 0;
  return layer_fill_pattern(r->color_model, r->bytes_per_channel, 255, 255, 255, 255, pattern);
}

void read_layer_span(int32_t image, int32_t layer, int32_t x1, int32_t y, int32_t x2, uint8_t* out) {
  const timagerecord* r = image_record(image);
  const tlayerrecord* l = image_layer(image, layer);
  if (!r || x1 > x2) return;
  uint8_t pattern[16] = {};
  transparent_pattern(image, pattern);
  const int32_t bpp = r->bytes_per_pixel;
  // The whole span is made transparent first, because copy_span writes only where the plane covers
  // it.
  for (int64_t x = 0; x <= int64_t{x2} - x1; ++x) std::memcpy(out + x * bpp, pattern, size_t(bpp));
  if (l && l->pixels) copy_span({l->pixels, l->x, l->y, l->width, l->height, bpp}, x1, y, x2, out);
}

void read_mask_span(int32_t image, int32_t layer, int32_t x1, int32_t y, int32_t x2, uint8_t* out) {
  const timagerecord* r = image_record(image);
  const tlayerrecord* l = image_layer(image, layer);
  if (!r || x1 > x2) return;
  std::memset(out, 255, size_t(int64_t{x2} - x1 + 1));
  if (!l || !l->mask) return;
  if (l->pixels) copy_span({l->mask, l->x, l->y, l->width, l->height, 1}, x1, y, x2, out);
  else copy_span({l->mask, 0, 0, r->width, r->height, 1}, x1, y, x2, out);
}

void move_guides(int32_t image, int32_t dx, int32_t dy) {
  timagerecord* r = image_record(image);
  if (!r || !r->guides) return;
  for (int32_t g = 0; g < r->guide_count; ++g) {
    // Positions are not limited to the image, and guides of other kinds stay where they are.
    if (r->guides[g].kind == 2) r->guides[g].position += dy;
    if (r->guides[g].kind == 3) r->guides[g].position += dx;
  }
}
