// Shared parts of every built-in effect plug-in's workers (see effect_run.h).
#include "effects/frame/effect_run.h"

#include <algorithm>

#include "effects/frame/effect_bands.h"
#include "image/memory/vbuffer.h"

// Fills a worker's run from its slot's host record and serves it progress with the cancel test,
// layer pixels and cached snapshot rows. effect_begin has to succeed first, since the other
// functions use run.api and run.record untested. A snapshot is filled by copy_rectangle and then
// read back through tsnapshotrows, whose row numbers count from the rectangle's top.
bool effect_begin(tpluginframe& frame, int32_t n, teffectrun& run) {
  run.api = frame_api(frame, n);
  run.n = n;
  if (!run.api) return false;
  run.image = run.api->image;
  run.record = sdk_image(run.api, run.image);
  if (!run.record || run.record->layer_count < 1 || run.record->width < 1 || run.record->height < 1) return false;
  run.layer = run.api->layer >= 1 && run.api->layer <= run.record->layer_count ? run.api->layer
                                                                                : run.record->current_layer;
  if (!sdk_layer(run.api, run.image, run.layer)) return false;
  run.x1 = run.api->x1;
  run.y1 = run.api->y1;
  run.x2 = run.api->x2;
  run.y2 = run.api->y2;
  if (run.x2 < run.x1 || run.y2 < run.y1) return false;
  // Both corners belong to the rectangle: x1 = 10 and x2 = 19 give a width of 10.
  run.width = run.x2 - run.x1 + 1;
  run.height = run.y2 - run.y1 + 1;
  run.bpp = run.record->bytes_per_pixel;
  return run.bpp > 0 && run.api->layer_get_row && run.api->layer_put_row;
}

bool effect_cancelled(const teffectrun& run) { return plugin_load(run.api->cancel) != 0; }

bool effect_step(const teffectrun& run, int32_t done, int32_t total) {
  // The interface may wait for the store while it shows the progress: a band hold lets it go.
  vbuffer_hold_pause();
  sdk_effect_progress(run.api, done, total);
  return effect_cancelled(run);
}

bool effect_is_rgb8(const teffectrun& run) {
  return run.record->color_model == color_model_rgb && run.record->bytes_per_channel == 1 && run.bpp == 4;
}

void read_pixels(const teffectrun& run, int32_t xa, int32_t xb, int32_t y, uint8_t* destination) {
  const tlayerrecord* l = sdk_layer(run.api, run.image, run.layer);
  const int32_t bpp = run.bpp;
  // Only the layer's own pixels read the same through both readers; outside it (or for another
  // edit target) the one-pixel reader has its own answer.
  int32_t from = xb + 1, to = xb;
  if (l && run.record->edit_target == edit_target_layer && l->pixels && l->width > 0 && l->height > 0 &&
      y >= l->y && y < l->y + l->height) {
    from = std::max(xa, l->x);
    to = std::min(xb, l->x + l->width - 1);
  }
  // For xa = -2, xb = 5 and a layer of width 4 at x = 0, from is 0 and to is 3: the row reader
  // fills these four, starting 2 * bpp bytes in, and the loop below fetches -2, -1, 4 and 5
  // singly. Where the test above failed, from stays past xb and the loop fetches the whole row.
  if (from <= to) run.api->layer_get_row(run.image, run.layer, from, y, to, destination + int64_t(from - xa) * bpp);
  for (int32_t x = xa; x <= xb; ++x)
    if (x < from || x > to) run.api->layer_get_pixel(run.image, run.layer, x, y, destination + int64_t(x - xa) * bpp);
}

// entries_ is held to 1 .. rows and has to stay declared before the blocks, which take their sizes
// from it.
tsnapshotrows::tsnapshotrows(const teffectrun& run, tvbufferhandle handle, int64_t row_bytes, int32_t rows,
                             int32_t entries)
    : run_(run),
      handle_(handle),
      row_bytes_(row_bytes),
      entries_(std::max(1, std::min(entries, rows))),
      data_(run.api, row_bytes * entries_),
      slot_of_row_(run.api, rows),
      row_of_slot_(run.api, entries_),
      stamp_(run.api, entries_) {
  ok_ = data_ && slot_of_row_ && row_of_slot_ && stamp_;
  if (!ok_) return;
  for (int32_t r = 0; r < rows; ++r) slot_of_row_[r] = -1;
  for (int32_t s = 0; s < entries_; ++s) {
    row_of_slot_[s] = -1;
    stamp_[s] = 0;
  }
}

// The pointer is good until its slot is reused: with a single entry, the next call for another row
// overwrites it.
const uint8_t* tsnapshotrows::row(int32_t r) {
  int32_t s = slot_of_row_[r];
  if (s < 0) {
    s = 0;
    // Unused slots keep stamp 0 and the clock's first stamp is 1, so empty slots are taken before
    // a held row is dropped.
    for (int32_t i = 1; i < entries_; ++i)
      if (stamp_[i] < stamp_[s]) s = i;
    // Without this the dropped row would still point at the slot and later be answered with row
    // r's pixels.
    if (row_of_slot_[s] >= 0) slot_of_row_[row_of_slot_[s]] = -1;
    row_of_slot_[s] = r;
    slot_of_row_[r] = s;
    run_.api->buffer_read(handle_, int64_t(r) * row_bytes_, data_.get() + int64_t(s) * row_bytes_, row_bytes_);
  }
  stamp_[s] = ++clock_;
  return data_.get() + int64_t(s) * row_bytes_;
}

bool copy_rectangle(const teffectrun& run, tvbufferhandle handle) {
  return copy_rows_banded(run, handle, run.x1, run.x2, run.y1, run.y2);
}
