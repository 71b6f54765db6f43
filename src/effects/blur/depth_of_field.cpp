// Depth of field of the blur plug-in: a Gaussian blur whose strength each pixel takes from its own
// mask value (the layer's mask as a depth map: 255 sharp, 0 the strongest blur), through a ladder
// of kernels. After a run the mask is switched off; that happens on the GUI thread (the poll that
// sees the run done), so the compositor never reads the flag while a worker writes it, and a step
// recorded before the run gives the flag back on Undo.
#include <algorithm>
#include <atomic>
#include <cmath>

#include "effects/blur/blur_effects.h"
#include "image/undo/undo_store.h"
#include "os/translation.h"

namespace {

constexpr int32_t dof_px = 4;

// The layer whose mask a finished run switches off (image and layer; 0 none), handed from the
// worker to the GUI thread.
std::atomic<int64_t> mask_to_disable{0};

tlayerrecord* current_layer(const tpluginapi* api) {
  const timagerecord* image = sdk_image(api, api->image);
  if (!image) return nullptr;
  const int32_t layer = api->layer >= 1 && api->layer <= image->layer_count ? api->layer : image->current_layer;
  return sdk_layer(api, api->image, layer);
}

bool has_depth_map(const tlayerrecord* layer) { return layer && layer->has_mask != 0 && layer->mask != 0; }

// One level of the ladder: its reach and taps k[-100 .. 100].
struct tlevel {
  int32_t u;
  float k[blur_kernel_taps];
};

// A line of n pixels convolved pixel by pixel with the level its own mask value selects.
void convolve_levels(const uint8_t* in, const uint8_t* mask, int32_t n, const tlevel* levels,
                     const uint8_t* level_of, uint8_t* out) {
  for (int32_t i = 0; i < n; ++i) {
    const tlevel& level = levels[level_of[mask[i]]];
    float sum[dof_px] = {0.0f, 0.0f, 0.0f, 0.0f};
    for (int32_t j = -level.u; j <= level.u; ++j) {
      const uint8_t* p = in + int64_t(std::clamp(i + j, 0, n - 1)) * dof_px;
      const float w = level.k[blur_kernel_centre + j];
      for (int32_t c = 0; c < 3; ++c) sum[c] += w * float(p[c]);
      sum[3] += w * float(255 - p[3]);
    }
    uint8_t* o = out + int64_t(i) * dof_px;
    for (int32_t c = 0; c < 3; ++c) o[c] = sum[c] > 255.0f ? 255 : uint8_t(std::lrintf(sum[c]));
    o[3] = sum[3] > 255.0f ? 0 : uint8_t(255 - std::lrintf(sum[3]));
  }
}

void depth_rows(teffectrun& run) {
  if (!effect_is_rgb8(run) || !has_depth_map(current_layer(run.api))) return;
  const int32_t strength = static_cast<int32_t>(std::clamp<intptr_t>(frame_option(run.api, 0, 40), 1, 200));
  const int32_t quality = static_cast<int32_t>(std::clamp<intptr_t>(frame_option(run.api, 1, 50), 1, 100));
  const int32_t longest = std::max(run.width, run.height);
  thostblock<tlevel> levels(run.api, quality);
  thostblock<uint8_t> level_of(run.api, 256), in(run.api, int64_t(longest) * dof_px), out(run.api, int64_t(longest) * dof_px),
      mask(run.api, longest);
  thostbuffer work(run.api, int64_t(run.height) * run.width * dof_px, run.width * dof_px);
  thostbuffer work_mask(run.api, int64_t(run.height) * run.width, run.width);
  if (!levels || !level_of || !in || !out || !mask || !work || !work_mask) return;

  const float s0 = float(strength) / 10.0f, step = s0 / float(quality);
  float s = s0;
  for (int32_t o = 0; o < quality; ++o) {
    levels[o].u = build_blur_kernel_sigma(s, levels[o].k);
    s -= step;
  }
  // A mask value's level: round(m / d) with d = 255 / (Q - 1); one level takes every value.
  const float divisor = quality > 1 ? 255.0f / float(quality - 1) : 0.0f;
  for (int32_t m = 0; m < 256; ++m)
    level_of[m] = uint8_t(quality > 1 ? std::clamp<long>(std::lrintf(float(m) / divisor), 0, quality - 1) : 0);

  const int32_t total = run.width + run.height;
  const tpluginapi& api = *run.api;
  const int64_t row_bytes = int64_t(run.width) * dof_px;
  int32_t counter = 0;
  for (int32_t y = run.y1; y <= run.y2; ++y) {
    if (effect_step(run, counter++, total)) return;
    api.layer_get_row(run.image, run.layer, run.x1, y, run.x2, in.get());
    api.mask_get_row(run.image, run.layer, run.x1, y, run.x2, mask.get());
    convolve_levels(in.get(), mask.get(), run.width, levels.get(), level_of.get(), out.get());
    if (!api.buffer_write(out.get(), row_bytes, work.handle(), int64_t(y - run.y1) * row_bytes) ||
        !api.buffer_write(mask.get(), run.width, work_mask.handle(), int64_t(y - run.y1) * run.width))
      return;
  }
  for (int32_t c = 0; c < run.width; ++c) {
    if (effect_step(run, counter++, total)) return;
    if (!api.column_read32(work.handle(), int64_t(c) * dof_px, in.get(), run.height) ||
        !api.column_read8(work_mask.handle(), c, mask.get(), run.height))
      return;
    convolve_levels(in.get(), mask.get(), run.height, levels.get(), level_of.get(), out.get());
    if (!api.column_write32(out.get(), run.height, work.handle(), int64_t(c) * dof_px)) return;
  }
  for (int32_t y = run.y1; y <= run.y2; ++y) {
    api.buffer_read(work.handle(), int64_t(y - run.y1) * row_bytes, out.get(), row_bytes);
    api.layer_put_row(run.image, run.layer, run.x1, y, run.x2, out.get());
  }
  // Previews leave the image as it was: only a real run switches the depth map off.
  if (api.synchronous == 0) mask_to_disable.store(int64_t(run.image) << 32 | uint32_t(run.layer));
}

}  // namespace

void worker_depth_of_field(intptr_t n) {
  mask_to_disable.store(0);
  blur_worker<depth_rows>(n);
}

void depth_of_field_options(tpluginapi* api) {
  if (!has_depth_map(current_layer(api))) {
    sdk_set_error(api, tr("Please add depth map (layer mask) to this layer to proceed."));
    return;
  }
  sdk_clear_items(api);
  insert_slider(api, tr("Strength:"), 40, 1, 200);
  insert_slider(api, tr("Quality:"), 50, 1, 100);
}

void depth_of_field_prepare(tpluginapi* api) {
  // The run's own pixel step is the newest: the mask and its flags go on a step above it under the
  // same name, and one Undo takes both back.
  const tlayerrecord* layer = current_layer(api);
  if (api->synchronous != 0 || !has_depth_map(layer) || layer->mask_enabled == 0) return;
  tundostep* run_step = undo_newest_step(api->image);
  if (!run_step) return;
  const string255 name = run_step->description;
  const timagerecord* image = sdk_image(api, api->image);
  const int32_t number = static_cast<int32_t>(layer - image->layers) + 1;
  if (!undo_add(api->image, number, undo_kind_mask_removed, name.view())) return;
  if (tundostep* step = undo_newest_step(api->image)) step->span = 2;
}

void depth_of_field_finished(int32_t n) {
  const int64_t target = mask_to_disable.exchange(0);
  if (!target) return;
  const int32_t image = int32_t(target >> 32), layer = int32_t(uint32_t(target));
  const tpluginapi* api = frame_api(blur_frame, n);
  if (tlayerrecord* l = sdk_layer(api, image, layer)) l->mask_enabled = 0;
}
