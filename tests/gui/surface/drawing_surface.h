// A software surface made the screen for drawing tests: every pixel starts with a value of its own,
// so a routine that writes where it must not, or fails to put a pixel back, shows in a byte
// comparison of the surface.
#pragma once
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "gui/surface/colors.h"
#include "gui/surface/primitives.h"
#include "gui/surface/screen.h"
#include "gui/surface/screen_clip.h"

struct tsurfacelayout {
  const char* name;
  int bpp;
  uint32_t rmask, gmask, bmask;
};

// One layout per pixel width; 16 bits with 5-5-5 fields is the 15-bit screen.
inline const tsurfacelayout surface_layouts[] = {
    {"d8", 8, 0, 0, 0},
    {"d15", 16, 0x7C00, 0x03E0, 0x001F},
    {"d16", 16, 0xF800, 0x07E0, 0x001F},
    {"d24", 24, 0xFF0000, 0x00FF00, 0x0000FF},
    {"d32", 32, 0xFF0000, 0x00FF00, 0x0000FF},
};
inline const tsurfacelayout& layout_32 = surface_layouts[4];

class DrawingSurface : public ::testing::Test {
 protected:
  SDL_Surface* surface = nullptr;

  // Makes a width x height surface of the layout the screen, filled with the pattern.
  void open_surface(int width, int height, const tsurfacelayout& layout = layout_32) {
    surface = SDL_CreateRGBSurface(SDL_SWSURFACE, width, height, layout.bpp, layout.rmask,
                                   layout.gmask, layout.bmask, 0);
    ASSERT_NE(surface, nullptr) << SDL_GetError();
    use_screen_surface(surface);
    fill_pattern();
  }

  void TearDown() override {
    free_dither_tables();
    if (surface) SDL_FreeSurface(surface);
  }

  // A value differing from pixel to pixel, stored as raw bytes.
  void fill_pattern() {
    for (int y = 0; y < surface->h; ++y) {
      uint8_t* row = static_cast<uint8_t*>(surface->pixels) + y * surface->pitch;
      for (int i = 0; i < surface->pitch; ++i)
        row[i] = static_cast<uint8_t>((0x9E3779B9u * static_cast<uint32_t>(y * surface->pitch + i + 1)) >> 24);
    }
  }

  std::vector<uint8_t> snapshot() const {
    const uint8_t* p = static_cast<const uint8_t*>(surface->pixels);
    return std::vector<uint8_t>(p, p + surface->pitch * surface->h);
  }

  // The pixel value at (x, y) read from the surface's memory, whatever the clip.
  uint32_t raw(int x, int y) const {
    const int bytes = surface->format->BytesPerPixel;
    const uint8_t* p = static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch + x * bytes;
    uint32_t v = 0;
    for (int i = 0; i < bytes; ++i) v |= static_cast<uint32_t>(p[i]) << (8 * i);
    return v;
  }
  void set_raw(int x, int y, uint32_t v) {
    const int bytes = surface->format->BytesPerPixel;
    uint8_t* p = static_cast<uint8_t*>(surface->pixels) + y * surface->pitch + x * bytes;
    for (int i = 0; i < bytes; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
  }
  uint32_t white() const {
    return static_cast<uint32_t>(color_white) &
           (surface->format->BytesPerPixel == 4 ? 0xFFFFFFFFu
                                                : (1u << (8 * surface->format->BytesPerPixel)) - 1);
  }
};
