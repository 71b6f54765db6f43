// What the clipboard's tests share: the layers' desktop with an empty buffer list, names counted
// from 0, ten buffers at most and messages waiting in the queue, and a buffer made from given
// pixels; for the tests with other programs, the same state on a window of the test display.
#pragma once
#include <gtest/gtest.h>

#include "app/config/settings_layers.h"
#include "gui/windows/redraw.h"
#include "layers/clipboard/clipboard_buffers.h"
#include "layers/stack/layers_fixture.h"
#include "support/tempdir.h"
#include "support/x11_test_session.h"

// A buffer of the layout with these pixels (no pixel memory when empty), named and made current.
inline int32_t make_test_buffer(int32_t model, int32_t depth, int32_t bpp, int32_t w, int32_t h, const tbytes& pixels,
                                float dpi = 72.0f) {
  const int32_t n = clipboard_add();
  tclipboardrecord& b = clipboard_buffers[n - 1];
  b.model = model, b.bytes_per_channel = depth, b.bytes_per_pixel = bpp, b.width = w, b.height = h;
  b.resolution = dpi;
  clipboard_name(n);
  if (!pixels.empty()) {
    EXPECT_TRUE(vbuffer_alloc(b.pixels, int64_t{w} * h * bpp, w * bpp));
    write_plane(b.pixels, pixels);
  }
  clipboard_current = n;
  return n;
}

class ClipboardDesktop : public LayerDesktop {
 protected:
  void SetUp() override {
    LayerDesktop::SetUp();
    clipboard_clear();
    clipboard_namecounter = 0;
    clipboard_max = 10;
    redraw_busy = -1;  // messages wait in the queue
  }
  void TearDown() override {
    clipboard_clear();
    LayerDesktop::TearDown();
  }

  static int32_t put_buffer(int32_t model, int32_t depth, int32_t bpp, int32_t w, int32_t h, const tbytes& pixels,
                            float dpi = 72.0f) {
    return make_test_buffer(model, depth, bpp, w, h, pixels, dpi);
  }
};

// The buffer list as ClipboardDesktop leaves it, with the tiled memory, on an SDL window of the
// test display (skipped without one), so that other programs (xclip) reach the clipboard.
class ClipboardOnDisplay : public ::testing::Test {
 protected:
  ttempdir store;
  bool opened = false;

  void SetUp() override {
    if (no_test_display()) GTEST_SKIP() << "no test display (scripts/test.sh starts one and exports GAVRO_TEST_DISPLAY)";
    std::string error;
    ASSERT_TRUE(open_x11_test_window(error)) << error;
    opened = true;
    ASSERT_TRUE(start_render_store(store));
    clipboard_clear();
    clipboard_namecounter = 0;
    clipboard_max = 10;
    clipboard_last_sequence = 0;
    redraw_busy = -1;
    deferred_message_count = 0;
  }
  void TearDown() override {
    if (!opened) return;
    clipboard_clear();
    stop_render_store();
    close_x11_test_window();
  }
};
