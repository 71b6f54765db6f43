// A desktop with images for the image-window tests: the 640 x 480 x 32 software screen with the
// object painter and scripted mouse events (gui/controls/object_fixture.h), the tiled memory in a private
// folder, the image unit's set-up and the compositor's tables; and an image window made by hand,
// whose picture rectangle the test chooses (no canvas painter runs in it), so that zoom, pan,
// pointer and readout routines can be checked against known geometry.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "app/config/settings_panels.h"
#include "app/config/settings_render.h"
#include "app/config/settings_tools.h"
#include "gui/controls/object_fixture.h"
#include "image/records/images.h"
#include "render/canvas/image_window.h"
#include "render/canvas/image_window_hooks.h"
#include "render/canvas/infobar.h"
#include "render/canvas/quick_zoom.h"
#include "support/kept_globals.h"
#include "support/render_fixture.h"

class ImageWindowTest : public ObjectDesktop {
 protected:
  ttempdir base;
  // The image windows' own state that tests change: the untitled numbers, the Quick Zoom window
  // and the pointer readout.
  tkeptglobals kept;

  void SetUp() override {
    kept.keep(untitled_count, quick_zoom_window, zoom_window_placement, infobar_pointer_x, infobar_pointer_y,
              window_border_sizes);
    ObjectDesktop::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(start_render_store(base)) << vbuffer_swap_name;
    show_rulers = 0;
    display_frame_number = 0;
    zoom_fit_window = 0;
    current_tool = 1;
    tool_cursor = 1;
    current_image = 0;
  }
  void TearDown() override {
    stop_render_store();
    ObjectDesktop::TearDown();
    kept.restore();
  }

  // The frame sizes the Quick Zoom tests assume, and no Quick Zoom window remembered.
  static void quick_zoom_start_state() {
    window_border_sizes = {4, 2, 3, 5};
    zoom_window_placement = twindowplacement{};
    quick_zoom_window = 0;
  }

  // An RGB image of the size with one white layer.
  static int32_t white_image(int32_t width, int32_t height) {
    return create_image(width, height, "picture", 72.0f, 2, color_model_rgb);
  }

  // Writes the image's only layer: rows of width x 4 bytes (R, G, B, T), top row first.
  static void put_rgb_pixels(int32_t image, const std::vector<uint8_t>& pixels) {
    const tlayerrecord* l = image_layer(image, 1);
    const int32_t row = l->width * 4;
    for (int32_t y = 0; y < l->height; ++y)
      ASSERT_TRUE(vbuffer_write_row(0, y, row - 1, l->pixels, pixels.data() + int64_t{y} * row));
  }
};
