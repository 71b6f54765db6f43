// A plug-in for the host's tests, written against the SDK like any plug-in, with two items:
// 1. "Raw test" (format, "*.gtr"), driven by test_plugin_script: it records every call, fails or
//    warns where the script says, builds the options items the script gives, and reads and writes
//    a raw test format: "GRAW", then width, height and bytes per pixel (little-endian int32), then
//    the rows of layer 1.
// 2. "Test invert" (effect, category "Test"): its worker inverts the colour bytes of 4-byte pixels
//    of the record's layer over the record's rectangle through a row cache, reporting progress and
//    the rectangle to redraw.
// Headers only: the plug-in needs the plug-in layers, which the shared support library does not
// link.
#pragma once
#include <pthread.h>

#include <atomic>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "plugins/sdk/plugin_sdk.h"

// What the format item does and what it saw.
struct ttestpluginscript {
  std::vector<std::string> calls;  // "main 8", "poll", "finish 1", ... in call order
  int32_t fail_code = 0;           // the main call code that reports "failed <code>"
  int32_t fail_poll = 0;           // the poll (1-based) that reports "poll failed"
  int32_t polls_needed = 1;        // polls until done
  std::string warning;             // reported by every run of a file operation
  std::function<void(tpluginapi*)> build_options;  // operations 4 and 130
  // The last file operation: the record's folder, file name and options values as the write saw them.
  std::string written_path;
  std::vector<std::vector<intptr_t>> written_options;
  std::vector<tpluginapi*> records;  // the record each main call found in its cell
  int32_t polls = 0;
};
inline ttestpluginscript test_plugin_script;

inline tpluginapi* test_plugin_cells[3];

// The effect's state while its worker runs; one run at a time.
inline std::atomic<int32_t> test_effect_done{0};
inline std::atomic<size_t> test_effect_stack{0};
inline std::atomic<bool> test_effect_other_thread{false};
inline std::thread::id test_plugin_gui_thread;

namespace test_plugin {

inline void put32(std::FILE* f, int32_t v) {
  const uint8_t b[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
  std::fwrite(b, 1, 4, f);
}

inline bool get32(std::FILE* f, int32_t& v) {
  uint8_t b[4];
  if (std::fread(b, 1, 4, f) != 4) return false;
  v = int32_t(uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24);
  return true;
}

inline std::string path_of(const tpluginapi* api) { return api->folder.str() + "/" + api->file_name.str(); }

inline void write_file(tpluginapi* api) {
  ttestpluginscript& s = test_plugin_script;
  s.written_path = path_of(api);
  s.written_options.clear();
  for (int32_t i = 0; i < api->option_count; ++i)
    s.written_options.emplace_back(api->options[i].values, api->options[i].values + api->options[i].value_count);
  std::FILE* f = std::fopen(s.written_path.c_str(), "wb");
  if (!f) {
    sdk_set_error(api, sdk_format1("Cannot create file %s", s.written_path).view());
    return;
  }
  const timagerecord* image = sdk_image(api, api->image);
  const bool has_pixels = image && sdk_layer(api, api->image, 1);
  std::fwrite("GRAW", 1, 4, f);
  put32(f, has_pixels ? image->width : 0);
  put32(f, has_pixels ? image->height : 0);
  put32(f, has_pixels ? image->bytes_per_pixel : 0);
  if (has_pixels) {
    std::vector<uint8_t> row(size_t(image->width) * size_t(image->bytes_per_pixel));
    for (int32_t y = 0; y < image->height; ++y) {
      sdk_get_row(api, api->image, 1, y, row.data());
      std::fwrite(row.data(), 1, row.size(), f);
    }
  }
  std::fclose(f);
}

inline void read_file(tpluginapi* api) {
  std::FILE* f = std::fopen(path_of(api).c_str(), "rb");
  if (!f) {
    sdk_set_error(api, "Cannot open file.");
    return;
  }
  char magic[4] = {};
  int32_t width = 0, height = 0, bytes = 0;
  const timagerecord* image = sdk_image(api, api->image);
  const bool header = std::fread(magic, 1, 4, f) == 4 && std::string(magic, 4) == "GRAW" && get32(f, width) &&
                      get32(f, height) && get32(f, bytes);
  if (!header || !image || !sdk_layer(api, api->image, 1) || width != image->width || height != image->height ||
      bytes != image->bytes_per_pixel) {
    sdk_set_error(api, "Not a raw test file.");
  } else {
    std::vector<uint8_t> row(size_t(width) * size_t(bytes));
    for (int32_t y = 0; y < height; ++y) {
      if (std::fread(row.data(), 1, row.size(), f) != row.size()) {
        sdk_set_error(api, "The raw test file is cut short.");
        break;
      }
      api->layer_put_row(api->image, 1, 0, y, width - 1, row.data());
      sdk_progress(api, y + 1, height);
    }
  }
  std::fclose(f);
}

inline void format_main(int32_t code, int32_t item) {
  tpluginapi* api = test_plugin_cells[item];
  ttestpluginscript& s = test_plugin_script;
  s.calls.push_back("main " + std::to_string(code));
  s.records.push_back(api);
  if (!sdkinit(api)) return;
  if (code == s.fail_code) {
    sdk_set_error(api, sdk_format1("failed %s", sdk_inttostr(code)).view());
    return;
  }
  switch (code) {
    case pcmd_options:
    case pcmd_web_options:
      if (s.build_options) s.build_options(api);
      break;
    case pcmd_about: api->about("Raw test", "A format for tests", "", "", ""); break;
    case pcmd_prepare: s.polls = 0; break;
    case pcmd_write: write_file(api); break;
    case pcmd_read: read_file(api); break;
    default: break;
  }
  if (!s.warning.empty() && (code == pcmd_write || code == pcmd_read)) sdk_set_warning(api, s.warning);
}

inline void format_poll(int32_t* done, int32_t item) {
  tpluginapi* api = test_plugin_cells[item];
  ttestpluginscript& s = test_plugin_script;
  s.calls.push_back("poll");
  ++s.polls;
  if (s.polls == s.fail_poll) {
    sdk_set_error(api, "poll failed");
    *done = 0;
    return;
  }
  if (s.polls == 1) format_main(api->operation, item);
  *done = s.polls >= s.polls_needed ? -1 : 0;
}

inline void finish(int32_t value) { test_plugin_script.calls.push_back("finish " + std::to_string(value)); }

// The effect's worker: inverts the colour bytes of every pixel of the rectangle.
inline void effect_worker(intptr_t argument) {
  tpluginapi* api = reinterpret_cast<tpluginapi*>(argument);
  pthread_attr_t attributes;
  if (pthread_getattr_np(pthread_self(), &attributes) == 0) {
    size_t size = 0;
    pthread_attr_getstacksize(&attributes, &size);
    test_effect_stack = size;
    pthread_attr_destroy(&attributes);
  }
  test_effect_other_thread = std::this_thread::get_id() != test_plugin_gui_thread;
  tsdkrowcache cache;
  const int32_t width = api->x2 - api->x1 + 1;
  if (sdk_cache_open(cache, api, api->image, api->layer, 3, width, false)) {
    for (int32_t y = api->y1; y <= api->y2 && !plugin_load(api->cancel); ++y) {
      uint8_t* row = sdk_cache_row(cache, y, api->x1, api->x2);
      for (int32_t x = 0; row && x < width; ++x)
        for (int32_t c = 0; c < 3; ++c) row[x * 4 + c] = uint8_t(255 - row[x * 4 + c]);
      sdk_effect_progress(api, y - api->y1 + 1, api->y2 - api->y1 + 1);
    }
    sdk_cache_close(cache);
  }
  sdk_set_update_rect(api, api->x1, api->y1, api->x2, api->y2);
  test_effect_done = -1;
}

inline void effect_main(int32_t code, int32_t item) {
  tpluginapi* api = test_plugin_cells[item];
  test_plugin_script.calls.push_back("effect " + std::to_string(code));
  if (!sdkinit(api)) return;
  if (code == pcmd_options) insert_slider(api, "Amount", 50, 0, 100);
  if (code == pcmd_start) {
    test_effect_done = 0;
    api->run_worker(effect_worker, reinterpret_cast<intptr_t>(api));
  }
}

inline void effect_poll(int32_t* done, int32_t) {
  test_plugin_script.calls.push_back("effect poll");
  *done = test_effect_done;
}

}  // namespace test_plugin

inline tpluginitem test_plugin_items[2];

// The registration procedure: fills the two descriptors on each call.
inline void test_plugin_register(int32_t* count, tpluginitem** items) {
  tpluginitem& format = test_plugin_items[0];
  format = tpluginitem{};
  format.kind = pk_format;
  format.name = "Raw test";
  format.extensions = "*.gtr";
  format.flags = ff_read | ff_write | ff_save_options | ff_rgb;
  format.item = 1;
  format.main = test_plugin::format_main;
  format.poll = test_plugin::format_poll;
  format.finish = test_plugin::finish;
  format.cell = &test_plugin_cells[1];
  tpluginitem& effect = test_plugin_items[1];
  effect = tpluginitem{};
  effect.kind = pk_effect;
  effect.name = "Test invert";
  effect.extensions = "Test";
  effect.flags = 0x1;
  effect.item = 2;
  effect.main = test_plugin::effect_main;
  effect.poll = test_plugin::effect_poll;
  effect.finish = test_plugin::finish;
  effect.cell = &test_plugin_cells[2];
  *count = 2;
  *items = test_plugin_items;
}

// A fresh script; the GUI thread is the calling one.
inline void reset_test_plugin() {
  test_plugin_script = ttestpluginscript{};
  test_effect_done = 0;
  test_effect_stack = 0;
  test_effect_other_thread = false;
  test_plugin_gui_thread = std::this_thread::get_id();
  for (tpluginapi*& cell : test_plugin_cells) cell = nullptr;
}
