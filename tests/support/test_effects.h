// Effect plug-ins for the effect runner's tests, written against the SDK like any plug-in. Three
// items in one plug-in, all of category "Test" unless a script says otherwise:
// 1. "Test effect": its options are one item of every kind (or what the script builds); its worker
//    inverts the colour bytes of every pixel of the record's rectangle of the record's layer, row by
//    row through the record's row procedures, reporting progress and each band of finished rows.
//    Modes: failing set-up, failing prepare, an ok flag that drops after some rows, a hold after
//    some rows (until the host cancels or the test releases it), and whole image rows swept
//    whatever the rectangle.
// 2. "Test other": the same worker with no options.
// 3. "Test animation": flagged as an animation effect.
// Every run is recorded (layer, rectangle, synchronous flag, the first slider's value, thread).
// Headers only: the plug-in needs the plug-in layers, which the shared support library does not
// link.
#pragma once
#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "plugins/sdk/plugin_sdk.h"

struct ttesteffectrun {
  int32_t layer = 0;
  int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  bool synchronous = false;
  intptr_t first_slider = 0;
  bool other_thread = false;
};

// What the test effects do; set before a run. The worker reads it, and writes runs under the lock.
struct ttesteffectscript {
  uint32_t flags[3] = {0x1, 0, 0x2};
  std::string category = "Test";
  std::function<void(tpluginapi*)> build_options;  // nil: one item of every kind
  bool fail_options = false;
  bool fail_prepare = false;
  int32_t fail_after_rows = -1;   // the worker drops ok after this many rows (-1 never)
  int32_t hold_after_rows = -1;   // the worker waits after this many rows until cancel or release
  std::function<void()> on_hold;  // run on the worker's thread when it starts waiting
  std::atomic<bool> release{false};
  std::atomic<bool> holding{false};
  bool sweep_whole_rows = false;  // writes every row of the image, whole
  int32_t band = 16;              // rows per reported band
  std::atomic<int64_t> started_at{0};   // steady-clock nanoseconds when the last worker started
  std::atomic<int64_t> finished_at{0};  // and when it reported done
  std::vector<std::string> calls;  // "main 4 1", "poll 1", "finish 1" ... (GUI thread)
  std::mutex lock;
  std::vector<ttesteffectrun> runs;
};
inline ttesteffectscript* test_effect_script = nullptr;
inline std::thread::id test_effect_gui_thread;

inline tpluginapi* test_effect_cells[4];
inline std::atomic<int32_t> test_effect_done_flags[4];
// The text the 256-character item edits.
inline string255 test_effect_text{std::string_view("text")};

namespace test_effect {

// Every kind of item: text32, text256, slider, drop-down, two radio buttons of one group,
// separator, 3 x 3 and 5 x 5 matrices (each followed by its divider slider), check box, colour.
inline void every_kind(tpluginapi* api) {
  sdk_add_item(api, opt_text32, "Caption");
  for (int32_t i = 0; i < 5; ++i) sdk_add_value(api, 0);
  insert_text(api, "Text", &test_effect_text);
  insert_slider(api, "Amount", 50, 0, 100);
  // A new list every call: the host frees it with the items.
  tmenurecord* list = nullptr;
  if (api->list_start) {
    api->list_start(0);
    api->list_add("First", 0);
    api->list_add("Second", 0);
    list = api->list_get();
  }
  insert_dropdown(api, "Kind", 1, list);
  insert_radio(api, "Left", 1, 7, 1);
  insert_radio(api, "Right", 2, 7, 1);
  insert_separator(api);
  insert_matrix_3x3(api);
  insert_matrix_5x5(api);
  insert_checkbox(api, "Wrap", -1);
  insert_color(api, "Colour", 10, 20, 30);
}

inline int32_t transparency_offset(const timagerecord& image) {
  return image.bytes_per_channel == 4 ? 12 : (image.channels - 1) * image.bytes_per_channel;
}

inline void worker(intptr_t argument) {
  tpluginapi* api = reinterpret_cast<tpluginapi*>(argument);
  ttesteffectscript& s = *test_effect_script;
  const int32_t item = api == test_effect_cells[1] ? 1 : api == test_effect_cells[2] ? 2 : 3;
  s.started_at = std::chrono::duration_cast<std::chrono::nanoseconds>(
                     std::chrono::steady_clock::now().time_since_epoch())
                     .count();
  const timagerecord* image = sdk_image(api, api->image);
  {
    std::lock_guard<std::mutex> hold(s.lock);
    ttesteffectrun run{api->layer, api->x1, api->y1, api->x2, api->y2, api->synchronous != 0, 0,
                       std::this_thread::get_id() != test_effect_gui_thread};
    for (int32_t i = 0; i < api->option_count; ++i)
      if (api->options[i].kind == opt_slider) {
        run.first_slider = api->options[i].values[0];
        break;
      }
    s.runs.push_back(run);
  }
  if (image) {
    const bool layer_mode = image->edit_target == 0;
    const int32_t bpp = layer_mode ? image->bytes_per_pixel : 4;
    const int32_t colour_bytes = layer_mode ? transparency_offset(*image) : 3;
    const int32_t x1 = s.sweep_whole_rows ? 0 : api->x1, x2 = s.sweep_whole_rows ? image->width - 1 : api->x2;
    const int32_t y1 = s.sweep_whole_rows ? 0 : api->y1, y2 = s.sweep_whole_rows ? image->height - 1 : api->y2;
    std::vector<uint8_t> row(size_t(x2 - x1 + 1) * size_t(bpp));
    int32_t done_rows = 0, band_start = y1;
    for (int32_t y = y1; y <= y2 && !plugin_load(api->cancel); ++y) {
      if (done_rows == s.hold_after_rows) {
        s.holding = true;
        if (s.on_hold) s.on_hold();
        while (!plugin_load(api->cancel) && !s.release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        s.holding = false;
        if (plugin_load(api->cancel)) break;
      }
      if (done_rows == s.fail_after_rows) {
        sdk_set_error(api, "worker failed");
        break;
      }
      api->layer_get_row(api->image, api->layer, x1, y, x2, row.data());
      for (int32_t x = 0; x <= x2 - x1; ++x)
        for (int32_t c = 0; c < colour_bytes; ++c) row[size_t(x * bpp + c)] = uint8_t(255 - row[size_t(x * bpp + c)]);
      api->layer_put_row(api->image, api->layer, x1, y, x2, row.data());
      ++done_rows;
      sdk_effect_progress(api, y - y1 + 1, y2 - y1 + 1);
      if (y - band_start + 1 >= s.band || y == y2) {
        sdk_set_update_rect(api, x1, band_start, x2, y);
        band_start = y + 1;
      }
    }
  }
  s.finished_at = std::chrono::duration_cast<std::chrono::nanoseconds>(
                      std::chrono::steady_clock::now().time_since_epoch())
                      .count();
  test_effect_done_flags[item] = -1;
}

inline void main_proc(int32_t code, int32_t item) {
  tpluginapi* api = test_effect_cells[item];
  ttesteffectscript& s = *test_effect_script;
  s.calls.push_back("main " + std::to_string(code) + " " + std::to_string(item));
  if (!sdkinit(api)) return;
  switch (code) {
    case pcmd_options:
      if (s.fail_options) {
        sdk_set_error(api, "no options today");
        return;
      }
      if (item == 1) (s.build_options ? s.build_options : every_kind)(api);
      break;
    case pcmd_prepare:
      if (s.fail_prepare) sdk_set_error(api, "cannot prepare");
      break;
    case pcmd_start:
      test_effect_done_flags[item] = 0;
      api->run_worker(worker, reinterpret_cast<intptr_t>(api));
      break;
    default: break;
  }
}

inline void poll(int32_t* done, int32_t item) {
  test_effect_script->calls.push_back("poll " + std::to_string(item));
  *done = test_effect_done_flags[item];
}

inline void finish(int32_t item) { test_effect_script->calls.push_back("finish " + std::to_string(item)); }

}  // namespace test_effect

inline tpluginitem test_effect_items[3];

inline void test_effects_register(int32_t* count, tpluginitem** items) {
  static const char* names[3] = {"Test effect", "Test other", "Test animation"};
  for (int32_t i = 0; i < 3; ++i) {
    tpluginitem& it = test_effect_items[i];
    it = tpluginitem{};
    it.kind = pk_effect;
    it.name = names[i];
    it.extensions = test_effect_script ? test_effect_script->category : "Test";
    it.flags = test_effect_script ? test_effect_script->flags[i] : 0;
    it.item = i + 1;
    it.main = test_effect::main_proc;
    it.poll = test_effect::poll;
    it.finish = test_effect::finish;
    it.cell = &test_effect_cells[i + 1];
  }
  *count = 3;
  *items = test_effect_items;
}

// A fresh script; the GUI thread is the calling one.
inline void reset_test_effects(ttesteffectscript& script) {
  test_effect_script = &script;
  test_effect_gui_thread = std::this_thread::get_id();
  for (tpluginapi*& cell : test_effect_cells) cell = nullptr;
  for (auto& d : test_effect_done_flags) d = 0;
}
