// The compositing unit's set-ups: the hooks through which lower units call its colour conversions,
// and the idle task that composites images in the background.
#include "render/compositor/compositor_setup.h"

#include "app/config/active_colors.h"
#include "app/run/main_loop.h"
#include "app/run/main_loop_hooks.h"
#include "app/ui/progress.h"
#include "app/ui/skin.h"
#include "gui/windows/idle_tasks.h"
#include "render/compositor/compositor_hooks.h"
#include "render/compositor/render_road.h"
#include "render/compositor/render_state.h"
#include "render/kernels/color_convert.h"

void render_kernels_setup() {
  rgb_to_hsv_hook = rgb_to_hsv;
  hsv_to_rgb_hook = hsv_to_rgb;
  rgb_to_cmyk_hook = rgb_to_cmyk;
}

void render_road_setup() {
  add_idle_task(render_images, "RenderImages");
  // The main loop polls while work remains and refreshes the layer panels after layer changes.
  render_pending_ptr = &render_pending;
  layers_changed_hook = set_layers_changed;
  invalidate_image_hook = invalidate_image;
  invalidate_image_rect_hook = invalidate_image_rect;
  waitwhilerender_hook = waitwhilerender;
  // The synchronous wait shows its "Rendering image" bar in the status bar.
  progress_begin_hook = progress_begin;
  progress_end_hook = progress_end;
  // A band finished under a bubble tip is repainted once the tip's saved pixels are back.
  bubble_redraw_image_hook = note_image_under_bubble;
}
