// The resize handler of the program's window: the video mode opened again at the new size, the skin
// reloaded when the depth changed, and the windows kept on the new desktop.
#include "app/ui/skin.h"
#include "gui/surface/colors.h"
#include "gui/surface/gui_settings.h"
#include "gui/surface/screen.h"
#include "gui/windows/desktop.h"
#include "gui/windows/window_table.h"
#include "os/cursors.h"
#include "os/hooks.h"

int32_t (*info_bar_window_hook)() = nullptr;
void (*redraw_status_bar_hook)() = nullptr;
void (*interface_colors_hook)(bool dithered) = nullptr;

namespace {

// Keeps every window but the info bar on the new desktop; a tool window that touched the old
// screen's right edge follows it, and no window changes its size.
void keep_windows_on_desktop(int32_t old_max_x, int32_t info_bar) {
  for (int32_t w = 1; w <= max_windows; ++w) {
    twinrecord& win = window_table[w];
    if (!win.inuse || w == info_bar) continue;
    const int32_t width = win.x2 - win.x1, height = win.y2 - win.y1;
    if ((win.flags & wf_tool) && win.x2 == old_max_x) {
      win.x1 += screen_max_x - old_max_x;
      win.x2 = screen_max_x;
    }
    keep_on_desktop(win.x1, win.y1, win.x2, win.y2);
    if (win.x2 - win.x1 != width || win.y2 - win.y1 != height) {
      win.x2 = win.x1 + width;
      win.y2 = win.y1 + height;
    }
  }
  if (window_in_use(info_bar)) window_table[info_bar].x2 = screen_max_x;
}

}  // namespace

void video_resize(int32_t width, int32_t height) {
  static bool running = false;
  if (running) return;
  running = true;
  const int32_t old_bpp = screen_bpp, old_max_x = screen_max_x;
  const bool starting = call_hook_or(false, skin_starting_up_hook);

  free_dither_tables();
  setscreenmode(product_title, starting ? window_pos_x : 0, starting ? window_pos_y : 0, width,
                height, SDL_RESIZABLE, 0, true);
  call_hook(interface_colors_hook, realtime_dithering != 0);
  if (screen_bpp != old_bpp) load_skin();

  desktop_area = {0, 19, screen_max_x, screen_max_y - 19};
  maximize_area = {desktop_area.x1 - 2, desktop_area.y1 + 2, desktop_area.x2 + 3,
                   desktop_area.y2 + 3};
  if (starting) {
    clear_screen(pack_color(64, 64, 64));
  } else {
    keep_windows_on_desktop(old_max_x, call_hook_or(0, info_bar_window_hook));
    call_hook(redraw_top_bar_hook);
    call_hook(redraw_status_bar_hook);
    redraw_desktop();
  }
  update_screen();
  set_cursor(current_cursor);
  running = false;
}
