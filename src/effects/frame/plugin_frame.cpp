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
    next = from * frame_random_multiplier + frame_random_increment;
  } while (!frame.random_state.compare_exchange_weak(state, next, std::memory_order_relaxed));
  return frame_random_pick(next, n);
}

// count steps of x := a x + c are again such a map: squaring the map doubles the steps.
uint32_t frame_random_jump(uint32_t state, uint64_t count) {
  uint32_t a = frame_random_multiplier, c = frame_random_increment;
  for (; count != 0; count >>= 1) {
    if (count & 1) state = state * a + c;
    c = (a + 1) * c;
    a = a * a;
  }
  return state;
}

// Bit by bit from the lowest: 2^b steps keep the state's lower b bits (the low bits of this
// generator repeat with period 2^b) and flip bit b, so bit b of the distance is set exactly where
// the state and the target still differ there.
uint32_t frame_random_distance(uint32_t state, uint32_t target) {
  uint32_t a = frame_random_multiplier, c = frame_random_increment, distance = 0;
  for (uint32_t bit = 1; bit != 0 && state != target; bit <<= 1) {
    if ((state ^ target) & bit) {
      state = state * a + c;
      distance |= bit;
    }
    c = (a + 1) * c;
    a = a * a;
  }
  return distance;
}

bool frame_random_take(tpluginframe& frame, uint64_t count, uint32_t& start) {
  if (count == 0) return true;
  uint32_t state = frame.random_state.load(std::memory_order_relaxed);
  uint32_t next = 0;
  do {
    start = state;
    if (start == 0) start = call_hook_else(clock_seed, plugin_random_seed_hook);
    // The states drawn from after the first are 1 .. count - 1 steps past start.
    const uint32_t to_zero = frame_random_distance(start, 0);
    if (to_zero >= 1 && to_zero < count) return false;
    next = frame_random_jump(start, count);
  } while (!frame.random_state.compare_exchange_weak(state, next, std::memory_order_relaxed));
  return true;
}

int32_t frame_preview_scale(const tpluginapi* api) { return api && api->preview_scale > 1 ? api->preview_scale : 1; }

intptr_t frame_option(const tpluginapi* api, int32_t index, intptr_t fallback) {
  if (!api || !api->options || index < 0 || index >= api->option_count) return fallback;
  const toptionitem& item = api->options[index];
  return item.values && item.value_count > 0 ? item.values[0] : fallback;
}
