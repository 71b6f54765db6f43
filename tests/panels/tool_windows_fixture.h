// The tool windows' tests (Navigator, Workspaces, Brushes, Patterns, Texture preview, Tool options)
// stand on the panels' desktop with the interface font loaded, every window of theirs closed and
// their placements cleared, and images whose display composite holds a known picture (the render
// road is not run: the picture is written where the renderer would put it).
#pragma once
#include <gtest/gtest.h>

#include <vector>

#include <functional>

#include "app/config/settings_panels.h"
#include "gui/interaction/dispatch.h"
#include "gui/text/font.h"
#include "gui/text/font_fixture.h"
#include "image/memory/vbuffer.h"
#include "image/records/images.h"
#include "panels/panels_fixture.h"
#include "render/canvas/image_window_hooks.h"
#include "render/compositor/compositor_setup.h"
#include "support/build_files.h"

class ToolWindowsDesktop : public PanelDesktop {
 protected:
  void SetUp() override {
    PanelDesktop::SetUp();
    if (HasFatalFailure()) return;
    render_kernels_setup();
    write_file_bytes(temp.file("unicx86.dat"), build_font_file(test_font_faces()));
    ASSERT_TRUE(load_interface_font(temp.file("unicx86.dat")));
    for (twindowplacement* p : {&navigator_window_placement, &workspace_window_placement, &brush_window_placement,
                                &pattern_window_placement, &texture_window_placement, &tool_setup_window_placement})
      *p = {};
    close_all();
  }
  void TearDown() override {
    close_all();
    PanelDesktop::TearDown();
  }
  static void close_all() {
    for (int32_t* w : {&navigator_window, &workspaces_window, &brushes_window, &patterns_window,
                       &texture_preview_window, &tooloptions_window, &tools_window})
      if (window_in_use(*w)) close_window(*w);
      else *w = 0;
  }

  // An image whose display composite holds pixel(x, y) (screen order: blue, green, red, x), shown
  // as ready.
  int32_t image_with_picture(int32_t width, int32_t height, const std::function<uint32_t(int32_t, int32_t)>& pixel) {
    const int32_t image = make_image(width, height);
    timagerecord& r = image_table[image];
    if (r.display_composite <= 0) { EXPECT_TRUE(vbuffer_alloc(r.display_composite, int64_t{width} * height * 4, width * 4)); }
    std::vector<uint32_t> row(static_cast<size_t>(width));
    for (int32_t y = 0; y < height; ++y) {
      for (int32_t x = 0; x < width; ++x) row[size_t(x)] = pixel(x, y);
      EXPECT_TRUE(vbuffer_write_row(0, y, width * 4 - 1, r.display_composite, row.data()));
    }
    render_state[image].composite_ready = -1;
    return image;
  }

  // A client point of a window (object-area coordinates, negative from the right or bottom) on the
  // screen.
  static void client_point(int32_t window, int32_t cx, int32_t cy, int32_t& x, int32_t& y) {
    const tpixelrect a = object_area(window);
    x = cx < 0 ? a.x2 + 1 + cx : a.x1 + cx;
    y = cy < 0 ? a.y2 + 1 + cy : a.y1 + cy;
  }
  void rgb_at(int32_t x, int32_t y, int32_t& r, int32_t& g, int32_t& b) const {
    unpack_color(static_cast<int32_t>(pixel_at(x, y)), r, g, b);
  }
  std::vector<uint32_t> screen_pixels() const {
    std::vector<uint32_t> all;
    for (int32_t y = 0; y < screen_h; ++y)
      for (int32_t x = 0; x < screen_w; ++x) all.push_back(pixel_at(x, y));
    return all;
  }
};
