// A desktop with an image window for the canvas tests: the tiled memory and compositor of
// RenderTest, a software surface of a chosen pixel layout as the screen, the object painter, and
// an image window whose object stream holds one paint area calling paint_canvas, as the image
// window builders lay it out. Helpers make an image of random opaque pixels, render it, read the
// display composite back and compute what the canvas must show of it.
#pragma once
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "app/config/settings_render.h"
#include "gui/controls/object_painter.h"
#include "gui/controls/object_stream.h"
#include "gui/draw/skin_values.h"
#include "gui/draw/translucent.h"
#include "gui/interaction/dispatch.h"
#include "gui/surface/primitives.h"
#include "gui/surface/screen.h"
#include "gui/windows/redraw.h"
#include "gui/windows/window_table.h"
#include "os/event_pump.h"
#include "render/canvas/canvas_paint.h"
#include "render/canvas/view_coords.h"
#include "render/canvas/view_settings.h"
#include "support/forget_input.h"
#include "support/render_fixture.h"
#include "render/compositor/render_road.h"
#include "support/desktop_fixture.h"
#include "support/sdl_video.h"

class CanvasTest : public RenderTest {
 protected:
  static constexpr int32_t screen_w = 640, screen_h = 480;
  SDL_Surface* screen = nullptr;

  // The screen's pixel layout: 32 bits red high, or 16 bits 5-6-5.
  void open_screen(int bits) {
    if (screen) SDL_FreeSurface(screen);
    screen = bits == 16 ? SDL_CreateRGBSurface(SDL_SWSURFACE, screen_w, screen_h, 16, 0xF800, 0x07E0, 0x001F, 0)
                        : SDL_CreateRGBSurface(SDL_SWSURFACE, screen_w, screen_h, 32, 0xFF0000, 0xFF00, 0xFF, 0);
    ASSERT_NE(screen, nullptr) << SDL_GetError();
    use_screen_surface(screen);
    std::memset(screen->pixels, 0x5A, static_cast<size_t>(screen->pitch) * screen->h);
    window_color = pack_color(212, 208, 200);
    text_color = pack_color(0, 0, 63);
  }

  void SetUp() override {
    RenderTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_NO_FATAL_FAILURE(start_sdl_video());
    open_screen(32);
    build_add_table();
    desktop_area = {0, 19, screen_w - 1, screen_h - 1 - 19};
    maximize_area = {-2, 21, screen_w - 1 + 3, screen_h - 1 - 16};
    window_border_sizes = {0, 0, 0, 0};
    clear_window_table();
    active_window = 0;
    last_window_slot = 0;
    window_objects_setup();
    replay_click_hook = replay_click;
    view_settings_defaults();
    show_rulers = 0;
    image_border = 0;
    display_frame_number = 0;
    show_guides = -1;
    show_maps = -1;
    ruler_units = 1;
    ruler_color = {0, 0, 0};
    ruler_background = {255, 255, 255};
    grid_style = 3;
    grid_color = {0, 0, 0};
    grid_x_size = grid_y_size = 16;
    grid_x_rel = grid_y_rel = 0;
    grid_absolute = -1;
    guide_style = 1;
    guide_color = {0, 255, 255};
    scrollbar_v_top = nullptr;
  }
  void TearDown() override {
    // Keys, buttons and clicks a test left unread would be the next test's input in this process.
    clear_window_table();
    forget_input();
    free_dither_tables();
    if (screen) SDL_FreeSurface(screen);
    stop_sdl_video();
    RenderTest::TearDown();
  }

  // An 8-bit RGB image of random opaque pixels, rendered into its display composite.
  int32_t random_image(int32_t width, int32_t height, uint32_t seed = 1) {
    const int32_t image = new_image(test_layouts[0], width, height);
    const int32_t layer = top_layer(image, width, height);
    std::mt19937 rng(seed);
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = (i % 4 == 3) ? 0 : static_cast<uint8_t>(rng());
    put_pixels(image, layer, pixels);
    invalidate_image(image);
    waitwhilerender(image);
    return image;
  }

  // An image window at the outer rectangle with the canvas as its only object, shown.
  static int32_t open_canvas_window(int32_t image, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    const int32_t window = create_window(x1, y1, x2, y2, "", wf_close | wf_resizable);
    EXPECT_NE(window, 0);
    begin_objects();
    add_paint_area(1, 3, -2, -2, paint_canvas);
    end_objects(window);
    window_table[window].image = image;
    window_table[window].doc_kind = 1;
    image_table[image].window = window;
    show_window(window);
    return window;
  }
  // The canvas area's rectangle on the screen (the paint area of open_canvas_window).
  static tpixelrect canvas_area(int32_t window) {
    const tpixelrect a = object_area(window);
    return {a.x1 + 1, a.y1 + 3, a.x2 - 1, a.y2 - 1};
  }
  // The picture rectangle the painter stored, on the screen.
  static tpixelrect picture_rect(int32_t window) {
    const twinrecord& w = window_table[window];
    return {w.x1 + w.view_x1, w.y1 + w.view_y1, w.x1 + w.view_x2, w.y1 + w.view_y2};
  }

  // Pixel value at (x, y) as stored on the surface.
  uint32_t raw(int32_t x, int32_t y) const {
    const int bytes = screen->format->BytesPerPixel;
    const uint8_t* p = static_cast<const uint8_t*>(screen->pixels) + y * screen->pitch + x * bytes;
    uint32_t v = 0;
    std::memcpy(&v, p, static_cast<size_t>(bytes));
    return v;
  }
  std::vector<uint8_t> snapshot() const {
    const uint8_t* p = static_cast<const uint8_t*>(screen->pixels);
    return std::vector<uint8_t>(p, p + static_cast<size_t>(screen->pitch) * screen->h);
  }

  // The display composite as one 32-bit pixel per image pixel.
  static std::vector<uint32_t> composite(int32_t image) {
    const timagerecord& r = image_table[image];
    std::vector<uint32_t> all(static_cast<size_t>(r.width) * r.height);
    for (int32_t y = 0; y < r.height; ++y)
      EXPECT_TRUE(vbuffer_read_row(0, y, r.width * 4 - 1, r.display_composite, all.data() + static_cast<size_t>(y) * r.width));
    return all;
  }
};
