// The compositing unit's set-up: the hooks through which lower units call its colour conversions,
// and the idle task that composites images in the background.
#include "render/render_setup.h"

#include "app/active_colors.h"
#include "gui/idle_tasks.h"
#include "render/color_convert.h"
#include "render/render_road.h"

void render_kernels_setup() {
  rgb_to_hsv_hook = rgb_to_hsv;
  hsv_to_rgb_hook = hsv_to_rgb;
  rgb_to_cmyk_hook = rgb_to_cmyk;
}

void render_road_setup() { add_idle_task(render_images, "RenderImages"); }
