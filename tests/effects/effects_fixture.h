// Shared set-up of the effect runner's tests: the dialogs' desktop (interface font, menus, a script
// of events for the pump), the tiled memory with the image unit and the compositor, the plug-in
// host with the test effects filed as effects 1..3 ("Test effect", "Test other", "Test
// animation"), the runner's globals at their start values, and helpers to make images, read their
// planes as digests and find the messages shown.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "app/config/settings_plugins.h"
#include "app/run/main_loop.h"
#include "app/ui/message.h"
#include "effects/runner/effect_dialog.h"
#include "effects/runner/effect_explorer.h"
#include "effects/runner/effect_globals.h"
#include "effects/runner/effect_preview.h"
#include "effects/runner/effect_runner.h"
#include "effects/runner/effect_runner_internal.h"
#include "effects/runner/preview_picture.h"
#include "effects/runner/effects_setup.h"
#include "gui/dialogs/dialogs_fixture.h"
#include "image/documents/image_close.h"
#include "image/records/images.h"
#include "image/records/rows.h"
#include "image/undo/undo_store.h"
#include "plugins/host/format_run.h"
#include "plugins/host/plugin_api.h"
#include "plugins/host/plugin_registry.h"
#include "plugins/host/plugin_setup.h"
#include "plugins/host/plugin_tables.h"
#include "support/render_fixture.h"
#include "render/compositor/render_road.h"
#include "os/md5.h"
#include "support/test_effects.h"
#include "support/window_objects.h"

// The MD5 digest of a byte string, as md5sum prints it.
inline std::string digest(const std::vector<uint8_t>& bytes) {
  tmd5 md5;
  md5.add(bytes.data(), bytes.size());
  return md5.hex();
}

// Every byte of a buffer, row after row (one access never runs past its row).
inline std::vector<uint8_t> buffer_bytes(tvbufferhandle handle) {
  if (!handle) return {};
  const tvbufferrecord* b = vbuffer_table[handle];
  std::vector<uint8_t> all(static_cast<size_t>(b->total_size));
  for (int64_t at = 0; at < b->total_size; at += b->row_width)
    vbuffer_read(handle, at, all.data() + at, std::min<int64_t>(b->row_width, b->total_size - at));
  return all;
}
inline void write_buffer(tvbufferhandle handle, const std::vector<uint8_t>& bytes) {
  const tvbufferrecord* b = vbuffer_table[handle];
  for (int64_t at = 0; at < b->total_size && at < int64_t(bytes.size()); at += b->row_width)
    vbuffer_write(bytes.data() + at, std::min<int64_t>(b->row_width, int64_t(bytes.size()) - at), handle, at);
}

// What an image holds: the MD5 digests of each layer's pixels and mask and of the selection, with
// each layer's place, the selection's box and flag, and the edit target, channel, layer count and
// current layer.
inline std::vector<std::string> image_digests(int32_t image) {
  const timagerecord& r = image_table[image];
  std::vector<std::string> out;
  auto numbers = [](std::initializer_list<int32_t> values) {
    std::string text;
    for (int32_t v : values) text += std::to_string(v) + " ";
    return text;
  };
  for (int32_t l = 1; l <= r.layer_count; ++l) {
    const tlayerrecord& layer = r.layers[l - 1];
    out.push_back(digest(buffer_bytes(layer.pixels)));
    out.push_back(digest(buffer_bytes(layer.mask)));
    out.push_back(numbers({layer.x, layer.y, layer.width, layer.height}));
  }
  out.push_back(digest(buffer_bytes(r.selection_mask)));
  out.push_back(numbers({r.has_selection, r.selection_x, r.selection_y, r.selection_width, r.selection_height}));
  out.push_back(numbers({r.edit_target, r.active_channel, r.layer_count, r.current_layer}));
  return out;
}

// The texts of the messages shown (in open message windows, lines joined by ';') and queued.
inline std::vector<std::string> shown_messages() {
  std::vector<std::string> out;
  for (int32_t w = 1; w <= max_windows; ++w) {
    if (!window_in_use(w) || window_table[w].close_proc != message_ok) continue;
    std::string text;
    for (const tobject& o : objects_of_type(w, ot_label)) text += (text.empty() ? "" : ";") + label_text(o);
    out.push_back(text);
  }
  for (int32_t i = 1; i <= deferred_message_count; ++i) out.push_back(deferred_messages[i].text);
  return out;
}

class EffectsTest : public DialogDesktop {
 protected:
  ttempdir store;
  ttesteffectscript script;

  void SetUp() override {
    DialogDesktop::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(start_render_store(store)) << vbuffer_swap_name;
    plugin_host_setup();
    reset_test_effects(script);
    for (tdeferredmessage& m : deferred_messages) m = tdeferredmessage{};
    deferred_message_count = 0;
    plugin_format_count = 0;
    plugin_effect_count = 0;
    add_static(test_effects_register);
    effects_setup();
    effect_image = 0;
    preview_effect = 0;
    quiet_effect_mode = 0;
    repeat_effect_mode = 0;
    last_effect = 0;
    effects_pending = 0;
    auto_effect_preview = -1;
    reset_effect_options();
  }
  void TearDown() override {
    for (int32_t i = 1; i <= image_slot_count; ++i)
      if (effect_jobs[i].active) finish_running_jobs();
    if (effect_dialog.open) effect_dialog_cancel();
    free_plugin_options(plugin_api);
    stop_render_store();
    DialogDesktop::TearDown();
  }

  // Runs the idle task until no job is active (a job still running after 20 s fails the test).
  static void finish_running_jobs() {
    for (int32_t pass = 0; pass < 20000; ++pass) {
      bool any = false;
      for (int32_t i = 1; i <= image_slot_count; ++i) any = any || effect_jobs[i].active;
      if (!any) return;
      thread_effects();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ADD_FAILURE() << "a job never ended";
  }

  // An image of the layout with one layer of random pixels, made current.
  static int32_t random_image(const ttestlayout& lay, int32_t width, int32_t height, uint32_t seed = 1) {
    const int32_t image = create_image_depth(width, height, "test", 72.0f, 0, lay.model, lay.depth);
    image_table[image].current_layer = 0;
    const int32_t l = add_layer(image, width, height, 255, 255, 255, 255);
    tlayerrecord* layer = image_layer(image, l);
    layer->x = layer->y = 0;
    std::mt19937 rng(seed);
    std::vector<uint8_t> pixels = random_pixels(lay, int64_t(width) * height, rng);
    write_buffer(layer->pixels, pixels);
    current_image = image;
    effect_image = image;
    return image;
  }
  static int32_t rgb_image(int32_t width, int32_t height, uint32_t seed = 1) {
    return random_image(test_layouts[0], width, height, seed);
  }
  // Another layer of random pixels above the current one (made current).
  static int32_t add_random_layer(int32_t image, uint32_t seed) {
    const timagerecord& r = image_table[image];
    const int32_t l = add_layer(image, r.width, r.height, 255, 255, 255, 255);
    tlayerrecord* layer = image_layer(image, l);
    layer->x = layer->y = 0;
    std::mt19937 rng(seed);
    std::vector<uint8_t> bytes(size_t(r.width) * r.height * r.bytes_per_pixel);
    for (auto& b : bytes) b = uint8_t(rng());
    write_buffer(layer->pixels, bytes);
    return l;
  }
  // A mask of random bytes on the layer.
  static void random_mask(int32_t image, int32_t layer, uint32_t seed) {
    tlayerrecord* l = image_layer(image, layer);
    ASSERT_TRUE(vbuffer_alloc(l->mask, int64_t(l->width) * l->height, l->width));
    l->has_mask = l->mask_enabled = -1;
    std::mt19937 rng(seed);
    std::vector<uint8_t> bytes(size_t(l->width) * l->height);
    for (auto& b : bytes) b = uint8_t(rng());
    write_buffer(l->mask, bytes);
  }
  // A selection box (x, y, w, h) of random bytes.
  static void random_selection(int32_t image, int32_t x, int32_t y, int32_t w, int32_t h, uint32_t seed) {
    timagerecord& r = image_table[image];
    ASSERT_TRUE(vbuffer_alloc(r.selection_mask, int64_t(w) * h, w));
    r.selection_x = x;
    r.selection_y = y;
    r.selection_width = w;
    r.selection_height = h;
    r.has_selection = -1;
    std::mt19937 rng(seed);
    std::vector<uint8_t> bytes(size_t(w) * h);
    for (auto& b : bytes) b = uint8_t(rng());
    write_buffer(r.selection_mask, bytes);
  }

  // The host record of effect n as runeffect prepares a run of it (no window, no set-up call).
  static tpluginapi& prepare_run(int32_t effect, int32_t image, bool synchronous) {
    tplugineffect& e = *plugin_effects[effect];
    refill_effect_record(e);
    e.host.image = image;
    e.host.layer = image_table[image].current_layer;
    e.host.x1 = e.host.y1 = 0;
    e.host.x2 = image_table[image].width - 1;
    e.host.y2 = image_table[image].height - 1;
    e.host.operation = pcmd_apply;
    e.host.synchronous = synchronous ? -1 : 0;
    effect_image = image;
    return e.host;
  }

  std::vector<ttesteffectrun> runs() {
    std::lock_guard<std::mutex> hold(script.lock);
    return script.runs;
  }
};
