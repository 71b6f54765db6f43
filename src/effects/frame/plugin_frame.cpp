// The effect plug-ins' shared frame (see plugin_frame.h).
#include "effects/frame/plugin_frame.h"

#include <chrono>
#include <random>
#include <string>

#include "os/hooks.h"
#include "os/translation.h"
#include "plugins/sdk/plugin_sdk.h"

uint32_t (*plugin_random_seed_hook)() = nullptr;

namespace {

bool has_item(const tpluginframe& frame, int32_t n) { return n >= 1 && n <= frame.count; }

// The seed of a first draw when no test sets one: the run-time's generator, seeded by the clock.
uint32_t clock_seed() {
  static std::minstd_rand generator(
      static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
  return static_cast<uint32_t>(generator() % 2147483647u);
}

void show_about(const tpluginframe& frame, const tpluginapi* api, int32_t n) {
  if (!api->about) return;
  const teffectdef& e = frame.effects[n - 1];
  const std::string title = std::string(tr(e.name)) + " / " + std::string(tr(e.category));
  api->about(title.c_str(), "Built-in effect plug-in of Gavro Atelier", "Copyright: held with the program",
             "Distributed under the same terms as the program.", frame.library_line);
}

// The image of a prepare command: the record's image number names an image in use.
bool image_given(const tpluginapi* api) {
  const timagerecord* image = sdk_image(api, api->image);
  return image && image->in_use != 0;
}

}  // namespace

void frame_init(tpluginframe& frame) {
  for (int32_t n = 1; n <= frame.count && n <= max_frame_items; ++n) {
    const teffectdef& e = frame.effects[n - 1];
    tpluginitem& item = frame.items[n - 1];
    item = tpluginitem{};
    item.kind = pk_effect;
    item.name = tr(e.name);
    item.extensions = tr(e.category);
    item.flags = e.flags;
    item.item = n;
    item.main = frame.main;
    item.poll = frame.poll;
    item.finish = nullptr;
    item.cell = &frame.slots[n];
  }
}

void frame_register(tpluginframe& frame, int32_t* count, tpluginitem** items) {
  frame_init(frame);
  if (count) *count = frame.count;
  if (items) *items = frame.items;
}

tpluginapi* frame_api(tpluginframe& frame, int32_t n) { return has_item(frame, n) ? frame.slots[n] : nullptr; }

void frame_main(tpluginframe& frame, int32_t command, int32_t n) {
  tpluginapi* api = frame_api(frame, n);
  if (!sdkinit(api)) return;
  const teffectdef& e = frame.effects[n - 1];
  switch (command) {
    case pcmd_options:
      if (e.options) e.options(api);
      break;
    case pcmd_prepare:
      if (!image_given(api)) {
        sdk_set_error(api, "Communication with API failed. There was no image specified.");
        return;
      }
      if (e.prepare) e.prepare(api);
      break;
    case pcmd_start:
      frame.done[n].store(0, std::memory_order_release);
      frame.started[n].store(-1, std::memory_order_release);
      if (api->run_worker && e.worker) api->run_worker(e.worker, n);
      else frame_done(frame, n);
      break;
    case pcmd_about:
      show_about(frame, api, n);
      break;
    default:
      break;
  }
}

void frame_poll(tpluginframe& frame, int32_t* done, int32_t n) {
  if (!done) return;
  *done = 0;
  if (!has_item(frame, n) || frame.done[n].load(std::memory_order_acquire) == 0) return;
  if (frame.started[n].exchange(0) != 0 && frame.effects[n - 1].finished) frame.effects[n - 1].finished(n);
  *done = -1;
}

void frame_done(tpluginframe& frame, int32_t n) {
  if (has_item(frame, n)) frame.done[n].store(-1, std::memory_order_release);
}

uint32_t frame_random(tpluginframe& frame, uint32_t n) {
  uint32_t state = frame.random_state.load(std::memory_order_relaxed);
  uint32_t next = 0;
  do {
    uint32_t from = state;
    if (from == 0) from = call_hook_else(clock_seed, plugin_random_seed_hook);
    next = from * 1664525u + 1013904223u;
  } while (!frame.random_state.compare_exchange_weak(state, next, std::memory_order_relaxed));
  return static_cast<uint32_t>((uint64_t(next >> 16) * n) >> 16);
}

int32_t frame_preview_scale(const tpluginapi* api) { return api && api->preview_scale > 1 ? api->preview_scale : 1; }

intptr_t frame_option(const tpluginapi* api, int32_t index, intptr_t fallback) {
  if (!api || !api->options || index < 0 || index >= api->option_count) return fallback;
  const toptionitem& item = api->options[index];
  return item.values && item.value_count > 0 ? item.values[0] : fallback;
}
