// The image windows' set-up: the routines of the image windows handed to the units below, which
// reach them through hooks (the undo store's view size and fit zoom, the main loop's zoom, pan,
// pointer, info bar and panel window numbers).
#include "app/run/main_loop_hooks.h"
#include "app/ui/skin.h"
#include "gui/windows/window_table.h"
#include "image/documents/image_setup.h"
#include "image/records/images.h"
#include "render/canvas/canvas_cursor.h"
#include "render/canvas/image_window.h"
#include "render/canvas/image_window_edittarget.h"
#include "render/canvas/image_window_hooks.h"
#include "render/canvas/infobar.h"
#include "render/canvas/quick_zoom.h"
#include "render/canvas/undo_history.h"
#include "render/canvas/view_coords.h"
#include "render/canvas/view_zoom.h"

namespace {

void undo_viewsize(int32_t image, int32_t* width, int32_t* height) {
  int32_t w = 0, h = 0;
  image_viewsize(image, w, h);
  if (width) *width = w;
  if (height) *height = h;
}

void pan_by_factor(int32_t image, bool allow_x, bool allow_y, int32_t factor) {
  image_pan(image, allow_x, allow_y, static_cast<float>(factor));
}

// The arrow keys on a view that cannot scroll that way move the picture inside its window; the
// canvas painter clamps the offset when it lays the window out again.
void move_canvas_origin(int32_t image, int32_t dx, int32_t dy) {
  const timagerecord* r = image_record(image);
  if (!r) return;
  const int32_t window = r->window;
  if (!window_in_use(window)) return;
  window_table[window].picture_offset_x += dx;
  window_table[window].picture_offset_y += dy;
}

// The image pixel under a screen point, when the point lies on the image's shown picture.
bool point_on_image(int32_t image, int32_t x, int32_t y, int32_t& image_x, int32_t& image_y) {
  const timagerecord* r = image_record(image);
  if (!r || !window_in_use(r->window)) return false;
  const twinrecord& w = window_table[r->window];
  if (!on_picture(w, x, y)) return false;
  screen_to_image(image, x, y, image_x, image_y);
  return image_x >= 0 && image_y >= 0 && image_x < r->width && image_y < r->height;
}

int32_t panel_window(int32_t panel) {
  switch (panel) {
    case panel_tools: return tools_window;
    case panel_tool_options: return tooloptions_window;
    case panel_color: return colors_window;
    case panel_navigator: return navigator_window;
    case panel_workspaces: return workspaces_window;
    case panel_web_tools: return web_tools_window;
    case panel_texture_preview: return texture_preview_window;
    case panel_layers: return layers_window;
    case panel_quickzoom: return quick_zoom_window;
    case panel_animation: return animation_window;
    default: return 0;
  }
}

}  // namespace

void image_window_setup() {
  undo_viewsize_hook = undo_viewsize;
  undo_fitzoom_hook = zoom_fittoscreen;
  image_undo_hook = image_undo;
  view_undo_history_hook = view_undo_history;

  image_setzoom_hook = image_setzoom;
  image_pan_hook = pan_by_factor;
  zoomout_click_hook = zoomout_click;
  image_set_edittarget_hook = image_set_edittarget;
  move_canvas_origin_hook = move_canvas_origin;
  screen_to_image_hook = point_on_image;
  infobar_showpixel_hook = infobar_showpixel;
  infobar_clear_hook = infobar_clear;
  update_pointerinfo_hook = update_pointerinfo;
  panel_window_hook = panel_window;
  info_bar_window_hook = [] { return infobar_window; };
}
