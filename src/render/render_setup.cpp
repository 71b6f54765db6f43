// The compositing unit's set-up: the hooks through which lower units call its colour conversions.
#include "render/render_setup.h"

#include "app/active_colors.h"
#include "render/color_convert.h"

void render_kernels_setup() {
  rgb_to_hsv_hook = rgb_to_hsv;
  hsv_to_rgb_hook = hsv_to_rgb;
  rgb_to_cmyk_hook = rgb_to_cmyk;
}
