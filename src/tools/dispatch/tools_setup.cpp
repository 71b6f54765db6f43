// The canvas tools' set-up (see tools_setup.h).
#include "tools/dispatch/tools_setup.h"

#include "app/run/main_loop_hooks.h"
#include "layers/floodfill.h"
#include "layers/movelayer.h"
#include "render/canvas/image_window_hooks.h"
#include "tools/brushfx/brushfx_dabs.h"
#include "tools/brushfx/brushfx_library.h"
#include "tools/dispatch/click_dispatch.h"
#include "tools/dispatch/dispatch_hooks.h"
#include "tools/paint/paint_hooks.h"
#include "tools/paint/pointer_marks.h"

void tools_setup() {
  clickedimage_hook = clickedimage;
  brushcursor_show_hook = brushcursor_show;
  brushcursor_hide_hook = brushcursor_hide;
  clonesource_show_hook = clonesource_show;
  clonesource_hide_hook = clonesource_hide;
  draw_rulermarks_hook = draw_rulermarks;
  brushfx_dabselect_hook = brushfx_dabselect;
  loadbrush_dll_hook = loadbrush_dll_ready;
  freebrush_dll_hook = freebrush_dll;
  brushfx_dab_hook = brushfx_dab;
  objectselect_toggle_hook = objectselect_toggle;
  floodfill_hook = floodfill;
}
