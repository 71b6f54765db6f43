// Shared set-up of the tests that render images (the compositor's, the image windows', the text
// engine's): the tiled memory in a private folder, the image unit's set-up, the start-up tables and
// checkerboard rows, the compositor's globals and hooks back at their start values; and helpers to
// make images of every layout, fill their layers and show them in a plain image window.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#include "app/config/config_checker.h"
#include "app/config/settings_color.h"
#include "app/config/settings_render.h"
#include "gui/surface/colors.h"
#include "gui/surface/lookup_tables.h"
#include "gui/surface/screen.h"
#include "gui/windows/window_table.h"
#include "image/documents/image_close.h"
#include "image/memory/image_hooks.h"
#include "image/documents/image_setup.h"
#include "image/records/images.h"
#include "image/memory/vbuffer.h"
#include "os/tempfolder.h"
#include "render/compositor/compositor_hooks.h"
#include "render/compositor/render_state.h"
#include "render/kernels/blend_plugins.h"
#include "render/kernels/display_rows.h"
#include "support/tempdir.h"

// A layout under test: colour model, bytes per channel, and the facts the references need.
struct ttestlayout {
  const char* name;
  int32_t model;
  int32_t depth;     // bytes per channel
  int32_t bpp;       // bytes per pixel
  int32_t channels;  // colour channels
  int32_t t;         // offset of the transparency byte
};
inline const ttestlayout test_layouts[] = {
    {"rgb8", color_model_rgb, 1, 4, 3, 3},    {"lab8", color_model_lab, 1, 4, 3, 3},
    {"cmyk8", color_model_cmyk, 1, 8, 4, 4},  {"gray8", color_model_gray, 1, 2, 1, 1},
    {"rgb16", color_model_rgb, 2, 8, 3, 6},   {"lab16", color_model_lab, 2, 8, 3, 6},
    {"cmyk16", color_model_cmyk, 2, 16, 4, 8}, {"gray16", color_model_gray, 2, 4, 1, 2},
    {"hdr", color_model_hdr, 4, 16, 3, 12},
};

// The tiled memory in the folder, the image unit's set-up, the start-up tables and checkerboard
// rows, and the compositor's globals and hooks at their start values; false when the memory could
// not start. stop_render_store undoes it.
inline bool start_render_store(const ttempdir& folder) {
  setenv("XDG_RUNTIME_DIR", folder.path.c_str(), 1);
  vbuffer_defaults();
  max_memory_use = 512;
  if (!vbuffer_init()) return false;
  image_init();
  init_lookup_tables();
  init_color_tables();
  image_background = 1;
  build_checker_rows();
  hdr_exposure = 0;
  hdr_gamma = 1.0f;
  rows_per_step = 256;
  render_full = -1;
  render_band_valid = 0;
  render_pending = 0;
  cms_do_transform_hook = nullptr;
  bubble_redraw_image_hook = nullptr;
  layers_changed_hook = nullptr;
  progress_begin_hook = nullptr;
  progress_end_hook = nullptr;
  onion_skin_hook = nullptr;
  plugin_blendmode_hook = nullptr;
  return true;
}
inline void stop_render_store() {
  // The images a test left open would hold the slots, and the round robin would start elsewhere,
  // for the tests after it in this process.
  for (int32_t image = 1; image <= image_slot_count; ++image)
    if (image_table[image].in_use) free_image(image);
  current_image = 0;
  image_last_slot = 0;
  vbuffer_done();
  remove_private_temp_folder();
}

// Adds a transparent layer of the size at (x, y) on top of the stack (made current); returns its
// number.
inline int32_t layer_on_top(int32_t image, int32_t width, int32_t height, int32_t x = 0, int32_t y = 0) {
  image_table[image].current_layer = image_table[image].layer_count;
  const int32_t l = add_layer(image, width, height, 255, 255, 255, 255);
  tlayerrecord* layer = image_layer(image, l);
  layer->x = x;
  layer->y = y;
  return l;
}

class RenderTest : public ::testing::Test {
 protected:
  ttempdir base;
  void SetUp() override {
    ASSERT_TRUE(start_render_store(base)) << vbuffer_swap_name;
    screen_bpp = 0;
    shifted_order = 0;
    red_low_order = 0;
  }
  void TearDown() override { stop_render_store(); }

  // An image of the layout with no layer.
  static int32_t new_image(const ttestlayout& lay, int32_t width, int32_t height) {
    return create_image_depth(width, height, "test", 72.0f, 0, lay.model, lay.depth);
  }
  static int32_t top_layer(int32_t image, int32_t width, int32_t height, int32_t x = 0, int32_t y = 0) {
    return layer_on_top(image, width, height, x, y);
  }
  // Writes the layer's pixels (width x height x bpp bytes, rows from the top).
  static void put_pixels(int32_t image, int32_t layer, const std::vector<uint8_t>& pixels) {
    const tlayerrecord* l = image_layer(image, layer);
    const int32_t row = l->width * image_table[image].bytes_per_pixel;
    for (int32_t y = 0; y < l->height; ++y)
      ASSERT_TRUE(vbuffer_write_row(0, y, row - 1, l->pixels, pixels.data() + int64_t{y} * row));
  }
  // Gives the layer a mask of its size with these bytes.
  static void put_mask(int32_t image, int32_t layer, const std::vector<uint8_t>& bytes) {
    tlayerrecord* l = image_layer(image, layer);
    ASSERT_TRUE(vbuffer_alloc(l->mask, int64_t{l->width} * l->height, l->width));
    l->has_mask = -1;
    l->mask_enabled = -1;
    for (int32_t y = 0; y < l->height; ++y)
      ASSERT_TRUE(vbuffer_write_row(0, y, l->width - 1, l->mask, bytes.data() + int64_t{y} * l->width));
  }
  // Row y of a plane, bytes x1..x2 of its row width.
  static std::vector<uint8_t> plane_row(tvbufferhandle plane, int32_t y, int32_t first_byte, int32_t last_byte) {
    std::vector<uint8_t> row(static_cast<size_t>(last_byte - first_byte + 1));
    EXPECT_TRUE(vbuffer_read_row(first_byte, y, last_byte, plane, row.data()));
    return row;
  }
  // Every row of a plane, one after the other (a read along a row never wraps to the next).
  static std::vector<uint8_t> whole_plane(tvbufferhandle plane) {
    const tvbufferrecord* b = vbuffer_table[plane];
    std::vector<uint8_t> all(static_cast<size_t>(b->total_size));
    for (int64_t y = 0; y * b->row_width < b->total_size; ++y)
      EXPECT_TRUE(vbuffer_read_row(0, static_cast<int32_t>(y), b->row_width - 1, plane, all.data() + y * b->row_width));
    return all;
  }
};

// Random pixels of a layout: colour channels anywhere in their range (HDR mostly 0..1.5, with a few
// values beyond), transparency bytes weighted towards 0 and 255 so that every rule is met.
inline std::vector<uint8_t> random_pixels(const ttestlayout& lay, int64_t count, std::mt19937& rng) {
  std::vector<uint8_t> p(static_cast<size_t>(count * lay.bpp));
  for (auto& b : p) b = static_cast<uint8_t>(rng());
  for (int64_t i = 0; i < count; ++i) {
    uint8_t* px = p.data() + i * lay.bpp;
    if (lay.model == color_model_hdr) {
      float v[3];
      for (float& f : v) f = static_cast<float>(rng() % 1536) / 1024.0f;
      std::memcpy(px, v, 12);
    }
    const uint32_t pick = rng() % 8;
    px[lay.t] = pick < 3 ? 0 : pick < 5 ? 255 : static_cast<uint8_t>(rng());
  }
  return p;
}

// A plain window (no objects) for the image, outer rectangle (x1, y1, x2, y2), whose picture
// rectangle is (px1, py1, px2, py2) on the screen; no canvas painter runs in it. Made the active
// window.
inline int32_t window_for(int32_t image, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t px1, int32_t py1,
                          int32_t px2, int32_t py2) {
  const int32_t window = create_window(x1, y1, x2, y2, "", wf_close | wf_resizable);
  EXPECT_NE(window, 0);
  twinrecord& w = window_table[window];
  w.image = image;
  w.doc_kind = 1;
  w.view_x1 = px1 - x1;
  w.view_y1 = py1 - y1;
  w.view_x2 = px2 - x1;
  w.view_y2 = py2 - y1;
  w.hscroll_shown = w.vscroll_shown = -1;
  image_table[image].window = window;
  return window;
}
