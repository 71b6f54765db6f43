// The other plug-in's noise effects: Add noise (8-bit RGB, greyscale and HDR), Remove noise and
// Diffusion. Add noise and Diffusion draw from the plug-in's one random source in the order of the
// pixels, so they keep to one thread; Diffusion moves pixels inside a write-back row cache, so a
// source may already hold a moved pixel.
#include <algorithm>
#include <cstring>

#include "effects/frame/row_transform.h"
#include "effects/other/other_effects.h"

namespace {

struct tnoise {
  int32_t amount, channel;
};

void noise_rgb8(const tnoise& s, uint8_t* row, int32_t width) {
  for (int32_t i = 0; i < width; ++i) {
    uint8_t* p = row + int64_t(i) * 4;
    const int32_t v = int32_t(frame_random(other_frame, uint32_t(s.amount + 1))) - s.amount / 2;
    for (int32_t c = 0; c < 3; ++c)
      if (s.channel == 1 || s.channel == c + 2) p[c] = uint8_t(std::clamp(p[c] + v, 0, 255));
  }
}

void noise_gray8(const tnoise& s, uint8_t* row, int32_t width) {
  for (int32_t i = 0; i < width; ++i) {
    const int32_t v = int32_t(frame_random(other_frame, uint32_t(s.amount + 1))) - s.amount / 2;
    row[int64_t(i) * 2] = uint8_t(std::clamp(row[int64_t(i) * 2] + v, 0, 255));
  }
}

// Floats without an upper limit, never below 0.
void noise_hdr(const tnoise& s, uint8_t* row, int32_t width) {
  const float q = float(s.amount) / 255.0f;
  for (int32_t i = 0; i < width; ++i) {
    float rgb[3];
    std::memcpy(rgb, row + int64_t(i) * 16, 12);
    const uint32_t r = frame_random(other_frame, uint32_t(s.amount));
    const float v = float(double(r) / 255.0 - double(q) / 2.0);
    for (float& c : rgb) c = std::max(c + v, 0.0f);
    std::memcpy(row + int64_t(i) * 16, rgb, 12);
  }
}

void add_noise_rows(teffectrun& run) {
  const timagerecord& image = *run.record;
  void (*change)(const tnoise&, uint8_t*, int32_t) = nullptr;
  if (image.color_model == color_model_rgb && image.bytes_per_channel == 1 && run.bpp == 4) change = noise_rgb8;
  if (image.color_model == color_model_gray && image.bytes_per_channel == 1 && run.bpp == 2) change = noise_gray8;
  if (image.color_model == color_model_hdr && run.bpp == 16) change = noise_hdr;
  tnoise s;
  s.amount = int32_t(std::clamp<intptr_t>(frame_option(run.api, 0, 32), 1, 128));
  s.channel = change == noise_rgb8 ? int32_t(std::clamp<intptr_t>(frame_option(run.api, 1, 1), 1, 4)) : 1;
  thostblock<uint8_t> row(run.api, int64_t(run.width) * run.bpp);
  if (!row) return;
  for (int32_t y = run.y1; y <= run.y2; ++y) {
    if (effect_step(run, y - run.y1, run.y2 - run.y1)) return;
    run.api->layer_get_row(run.image, run.layer, run.x1, y, run.x2, row.get());
    if (change) change(s, row.get(), run.width);
    run.api->layer_put_row(run.image, run.layer, run.x1, y, run.x2, row.get());
  }
}

// Neighbouring values more than 16 apart move 8 towards each other.
void smooth_pair(uint8_t& a, uint8_t& b) {
  if (a > b + 16) {
    a = uint8_t(a - 8);
    b = uint8_t(b + 8);
  } else if (b > a + 16) {
    b = uint8_t(b - 8);
    a = uint8_t(a + 8);
  }
}

bool remove_noise_row(const void*, const teffectrun& run, int32_t, uint8_t* row) {
  for (int32_t i = 0; i + 1 < run.width; ++i)
    for (int32_t c = 0; c < 3; ++c) smooth_pair(row[int64_t(i) * 4 + c], row[int64_t(i + 1) * 4 + c]);
  return true;
}

void remove_noise_rows(teffectrun& run) {
  if (effect_is_rgb8(run)) transform_rows(run, remove_noise_row, nullptr, true);
}

void diffusion_rows(teffectrun& run) {
  if (!effect_is_rgb8(run)) return;
  const int32_t dx = int32_t(std::clamp<intptr_t>(frame_option(run.api, 0, 8), 1, 64));
  const int32_t dy = int32_t(std::clamp<intptr_t>(frame_option(run.api, 1, 8), 1, 64));
  tsdkrowcache cache;
  if (!sdk_cache_open(cache, run.api, run.image, run.layer, 2 * dy + 1, run.width, false)) return;
  for (int32_t y = run.y1; y <= run.y2; ++y) {
    if (effect_step(run, y - run.y1, run.y2 - run.y1)) break;
    for (int32_t j = 0; j < run.width; ++j) {
      const int32_t sx =
          std::clamp(j - (dx >> 1) + int32_t(frame_random(other_frame, uint32_t(dx + 1))), 0, run.width - 1);
      const int32_t sy =
          std::clamp(y - (dy >> 1) + int32_t(frame_random(other_frame, uint32_t(dy + 1))), run.y1, run.y2);
      // The destination row is looked up after the source: fetching a source may have replaced it
      // (written back first, so it is read again as left).
      uint8_t pixel[4];
      const uint8_t* source = sdk_cache_row(cache, sy, run.x1, run.x2);
      if (!source) break;
      std::memcpy(pixel, source + int64_t(sx) * 4, 4);
      std::memcpy(sdk_cache_row(cache, y, run.x1, run.x2) + int64_t(j) * 4, pixel, 4);
    }
  }
  sdk_cache_close(cache);
}

}  // namespace

void worker_add_noise(intptr_t n) { other_worker<add_noise_rows>(n); }
void worker_remove_noise(intptr_t n) { other_worker<remove_noise_rows>(n); }
void worker_diffusion(intptr_t n) { other_worker<diffusion_rows>(n); }
