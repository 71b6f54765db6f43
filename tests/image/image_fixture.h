// Shared set-up of the image unit's tests: a private temporary folder for the swap file, the store
// started with a chosen memory limit, the unit's set-up run, and a recorder for user messages.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "gui/surface/lookup_tables.h"
#include "image/documents/image_close.h"
#include "image/memory/image_hooks.h"
#include "image/documents/image_setup.h"
#include "image/records/images.h"
#include "image/memory/vbuffer.h"
#include "os/tempfolder.h"
#include "support/kept_globals.h"
#include "support/tempdir.h"

inline std::mutex recorded_lock;
inline std::vector<std::string> recorded_messages;
inline void record_message(std::string_view text) {
  std::lock_guard<std::mutex> g(recorded_lock);
  recorded_messages.emplace_back(text);
}

class StoreTest : public ::testing::Test {
 protected:
  ttempdir base;
  // The round-robin starts of the image slots and buffer handles, which the tests count on.
  tkeptglobals kept;
  void SetUp() override {
    kept.keep(image_last_slot, vbuffer_last_handle);
    setenv("XDG_RUNTIME_DIR", base.path.c_str(), 1);
    recorded_messages.clear();
    message_hook = record_message;
    init_lookup_tables();  // the start-up builds them before any image exists
    vbuffer_defaults();
    ASSERT_TRUE(vbuffer_init()) << vbuffer_swap_name;
    image_init();
  }
  void TearDown() override {
    // Images a test left open would hold their slots in the tests after it in this process.
    for (int32_t image = 1; image <= image_slot_count; ++image)
      if (image_table[image].in_use) free_image(image);
    vbuffer_done();
    remove_private_temp_folder();
    message_hook = nullptr;
    kept.restore();
  }
  // Sets the limit to a number of pages.
  static void limit_pages(int64_t pages) { vbuffer_memory_limit = pages * vbuffer_page_size; }
  static int64_t pages_in_memory() { return vbuffer_memory_used / vbuffer_page_size; }
  static tvbufferpagerecord& page_of(tvbufferhandle h, int32_t page) {
    return vbuffer_table[h]->page_table[page - 1];
  }
};

// A deterministic byte for position (seed, row, column).
inline uint8_t test_byte(uint32_t seed, int64_t y, int64_t x) {
  uint32_t v =
      seed * 2654435761u ^ static_cast<uint32_t>(y) * 40503u ^ static_cast<uint32_t>(x) * 2246822519u;
  v ^= v >> 13;
  v *= 0x5bd1e995u;
  v ^= v >> 15;
  return static_cast<uint8_t>(v);
}
