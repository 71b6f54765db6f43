// What the end-to-end runs of the Effects menu share: the flat picture they open, a count of one
// colour on the screen, and the walk by keys to an effect of a category.
#pragma once
#include <png.h>

#include <cstdint>
#include <string>
#include <vector>

#include "effects_menu_place.h"
#include "support/program_session.h"

constexpr int effects_flat_w = 160, effects_flat_h = 120;

// Writes a 160 x 120 picture of (200, 40, 10) to the path; false when it cannot.
inline bool write_effects_flat_picture(const std::string& path) {
  std::vector<uint8_t> pixels;
  for (int i = 0; i < effects_flat_w * effects_flat_h; ++i) pixels.insert(pixels.end(), {200, 40, 10});
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  png.width = effects_flat_w;
  png.height = effects_flat_h;
  png.format = PNG_FORMAT_RGB;
  return png_image_write_to_file(&png, path.c_str(), 0, pixels.data(), 0, nullptr) != 0;
}

// How many pixels of an RGB picture hold the colour.
inline int32_t effects_count_colour(const std::vector<uint8_t>& rgb, uint8_t r, uint8_t g, uint8_t b) {
  int32_t n = 0;
  for (size_t i = 0; i + 2 < rgb.size(); i += 3) n += rgb[i] == r && rgb[i + 1] == g && rgb[i + 2] == b;
  return n;
}

// Effects (two titles left of Settings, hot letter T), the category's submenu (Repeat effect is
// greyed; the categories by name) and its effect by position (its place among the category's
// effects by name); the menu is left open on it.
inline void choose_effect_by_keys(tprogramrun& run, int32_t category, int32_t effect) {
  ASSERT_TRUE(run.park_pointer());
  ASSERT_TRUE(run.key(XK_t, {XK_Alt_L}));
  EXPECT_EQ(run.report().loop, "menu") << run.report();
  ASSERT_TRUE(run.repeat_key(XK_Left, 2));
  ASSERT_TRUE(run.repeat_key(XK_Down, category));
  ASSERT_TRUE(run.key(XK_Right));
  ASSERT_TRUE(run.repeat_key(XK_Down, effect));
}
