// The Layers window in the shipped skin on screens of 8, 16 and 32 bits, once with each highlight of
// the current row ("Soft light" and "Solid color"): the current row stands out as its highlight
// says, every row shows its name, and the pictures are kept as artefacts for review
// (artifacts/layers_window_headless_<highlight>_<bits>bpp.png).
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "app/config/config.h"
#include "app/config/settings_app.h"
#include "app/ui/skin.h"
#include "gui/draw/skin_values.h"
#include "gui/surface/primitives.h"
#include "gui/surface/screen.h"
#include "layers_window_fixture.h"
#include "os/rounding.h"
#include "support/build_files.h"
#include "support/screenshot.h"

namespace {

struct tscreendepth {
  int32_t bits;
  uint32_t red, green, blue;
};
constexpr tscreendepth depths[] = {{8, 0, 0, 0}, {16, 0xF800, 0x07E0, 0x001F}, {32, 0xFF0000, 0xFF00, 0xFF}};

struct thighlight {
  int32_t style;
  const char* name;
};
constexpr thighlight highlights[] = {{1, "soft_light"}, {2, "solid_color"}};

class LayersWindowScreens : public LayersWindowTest {
 protected:
  void TearDown() override {
    use_screen_surface(screen);
    build_add_table();
    free_skin_pictures();
    LayersWindowTest::TearDown();
  }

  // The screen's pixel at (x, y) as it shows: red, green and blue. An 8-bit screen shows the
  // program's palette of 8 reds, 8 greens and 4 blues spread evenly from 0 to 255.
  static void shown(const SDL_Surface* s, int32_t x, int32_t y, int32_t& r, int32_t& g, int32_t& b) {
    const int32_t value = raw(s, x, y);
    if (s->format->BitsPerPixel != 8) return unpack_color(value, r, g, b);
    r = round_int((value >> 5) * 255 / 7.0);
    g = round_int(((value >> 2) & 7) * 255 / 7.0);
    b = (value & 3) * 85;
  }
  static int32_t raw(const SDL_Surface* s, int32_t x, int32_t y) {
    int32_t value = 0;
    std::memcpy(&value,
                static_cast<const uint8_t*>(s->pixels) + static_cast<size_t>(y) * s->pitch +
                    static_cast<size_t>(x) * s->format->BytesPerPixel,
                s->format->BytesPerPixel);
    return value;
  }
  static int32_t brightness(const SDL_Surface* s, int32_t x, int32_t y) {
    int32_t r, g, b;
    shown(s, x, y, r, g, b);
    return r + g + b;
  }
  // Pixels of the band (x1..x2, y1..y2) standing out from the commonest colour there (text).
  static int32_t text_pixels(const SDL_Surface* s, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    std::map<int32_t, int32_t> seen;
    for (int32_t y = y1; y <= y2; ++y)
      for (int32_t x = x1; x <= x2; ++x) ++seen[raw(s, x, y)];
    int32_t background = 0, most = 0;
    for (auto [pixel, n] : seen)
      if (n > most) most = n, background = pixel;
    int32_t br, bg, bb;
    unpack_color(background, br, bg, bb);
    int32_t apart = 0;
    for (auto [pixel, n] : seen) {
      int32_t r, g, b;
      unpack_color(pixel, r, g, b);
      if (std::abs(r - br) + std::abs(g - bg) + std::abs(b - bb) >= 96) apart += n;
    }
    return apart;
  }
  // The window's rectangle of the screen as a PNG artefact.
  static void keep_window(const SDL_Surface* s, const std::string& name) {
    const twinrecord& w = window_table[layers_window];
    const int32_t x1 = std::max(0, w.x1), y1 = std::max(0, w.y1);
    const int32_t x2 = std::min(s->w - 1, w.x2), y2 = std::min(s->h - 1, w.y2);
    std::vector<uint8_t> rgb;
    for (int32_t y = y1; y <= y2; ++y)
      for (int32_t x = x1; x <= x2; ++x) {
        int32_t r, g, b;
        shown(s, x, y, r, g, b);
        rgb.insert(rgb.end(), {uint8_t(r), uint8_t(g), uint8_t(b)});
      }
    EXPECT_TRUE(write_rgb_png(artifact_path(name), x2 - x1 + 1, y2 - y1 + 1, rgb));
  }
};

}  // namespace

TEST_F(LayersWindowScreens, BothHighlightsOnScreensOfEveryDepth) {
  // Three layers: opaque red, opaque green in the middle of the picture, half see-through blue.
  const int32_t image = layered_image(3, 96, 60);
  write_plane(image_layer(image, 1)->pixels, rgb_pixels(96 * 60, 255, 0, 0));
  tbytes green = rgb_pixels(96 * 60, 0, 160, 0, 255);
  for (int32_t y = 15; y < 45; ++y)
    for (int32_t x = 24; x < 72; ++x) green[size_t(y * 96 + x) * 4 + 3] = 0;
  write_plane(image_layer(image, 2)->pixels, green);
  write_plane(image_layer(image, 3)->pixels, rgb_pixels(96 * 60, 0, 0, 255, 128));
  rendered(image);
  ASSERT_NE(image_layer(image, 3)->thumbnail, nullptr) << "the render builds the previews";
  resource_folders[folder_skins] = program_file("Skins");
  active_skin = "Default";
  ASSERT_TRUE(load_skin());
  open_tall_window();
  // Rows from the top: L3 (current), L2, L1. A point of each row's band under its texts, right of
  // the thumbnails, and each row's name band.
  const int32_t row_x = list_x(120), current_y = list_y(27), other_y = list_y(30 + 27);

  for (const tscreendepth& depth : depths) {
    SCOPED_TRACE(std::to_string(depth.bits) + " bits");
    SDL_Surface* s =
        SDL_CreateRGBSurface(SDL_SWSURFACE, screen_w, screen_h, depth.bits, depth.red, depth.green, depth.blue, 0);
    ASSERT_NE(s, nullptr) << SDL_GetError();
    use_screen_surface(s);
    build_add_table();
    ASSERT_TRUE(load_skin());
    for (const thighlight& h : highlights) {
      SCOPED_TRACE(h.name);
      layer_selectedcolor = h.style;
      fill_rect(0, 0, screen_w - 1, screen_h - 1, pack_color(80, 90, 110));
      redraw_window(layers_window);
      keep_window(s, "layers_window_headless_" + std::string(h.name) + "_" + std::to_string(depth.bits) + "bpp.png");
      if (h.style == 2) {
        EXPECT_EQ(raw(s, row_x, current_y), pack_color(uint8_t(window_titlebar_color1.r),
                                                      uint8_t(window_titlebar_color1.g),
                                                      uint8_t(window_titlebar_color1.b)));
      } else {
        // The light skin's soft light darkens the current row by a clear step: lightening its
        // near-white list would not show.
        EXPECT_LT(select_amount(), 0);
        EXPECT_LT(brightness(s, row_x, current_y) + 3 * 15, brightness(s, row_x, other_y));
        EXPECT_NE(raw(s, row_x, current_y), pack_color(uint8_t(window_titlebar_color1.r),
                                                      uint8_t(window_titlebar_color1.g),
                                                      uint8_t(window_titlebar_color1.b)));
      }
      EXPECT_NE(raw(s, row_x, other_y), raw(s, row_x, current_y)) << "only the current row is highlighted";
      for (int32_t row = 0; row < 3; ++row)
        EXPECT_GT(text_pixels(s, list_x(60), list_y(30 * row + 3), list_x(150), list_y(30 * row + 13)), 8)
            << "the name of row " << row + 1;
    }
    use_screen_surface(screen);
    SDL_FreeSurface(s);
  }
}
