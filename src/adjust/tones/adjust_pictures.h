// The adjustment dialogs' built-in pictures (the Histogram window's icon, the eyedroppers of the
// Levels point buttons, the Live effects window's arrows and tick), drawn by scripts/generators/adjust_pictures.cpp at build time as red,
// green, blue, coverage bytes, rows from the top.
#pragma once
#include <cstdint>

enum tadjustpicture : int32_t {
  adjust_picture_histogram = 0,
  adjust_picture_black_point = 1,
  adjust_picture_grey_point = 2,
  adjust_picture_white_point = 3,
  adjust_picture_effect_up = 4,
  adjust_picture_effect_down = 5,
  adjust_picture_effect_enabled = 6,
  adjust_picture_count = 7,
};

struct tadjustpicturedata {
  int32_t width, height;
  const uint8_t* pixels;
};
extern const tadjustpicturedata adjust_pictures[adjust_picture_count];

// Blends the picture onto the screen with its top-left corner at (x, y), within the clip.
void draw_adjust_picture(int32_t picture, int32_t x, int32_t y);
