// The canvas tools' set-up (see tools_setup.h).
#include "tools/dispatch/tools_setup.h"

#include "app/run/main_loop_hooks.h"
#include "layers/selection/floodfill.h"
#include "layers/selection/movelayer.h"
#include "render/canvas/image_window_hooks.h"
#include "render/canvas/view_settings.h"
#include "render/overlays/guides.h"
#include "render/overlays/notes.h"
#include "render/overlays/overlays_setup.h"
#include "tools/brushfx/brushfx_dabs.h"
#include "tools/brushfx/brushfx_library.h"
#include "tools/crop/crop_frame.h"
#include "tools/crop/crop_tool.h"
#include "tools/dispatch/click_dispatch.h"
#include "tools/dispatch/dispatch_hooks.h"
#include "tools/dispatch/measure_tools.h"
#include "tools/paint/paint_hooks.h"
#include "tools/paint/pointer_marks.h"
#include "layers/window/layers_window.h"
#include "tools/paths/path_tab.h"
#include "tools/paths/paths.h"
#include "tools/shapes/curve_tools.h"
#include "tools/shapes/shape_hooks.h"
#include "tools/shapes/gradient_tool.h"
#include "tools/shapes/selection_drag.h"
#include "tools/shapes/shape_tool.h"

// Connects the canvas tools to the rest of the program by storing their routines in the hooks that
// the window code and the click dispatch call. It has to run before the first canvas press,
// because until then clickedimage_hook and the tool hooks it leads to are not filled from here.
// Most steps are plain assignments that do not depend on one another; load_pathlist_pictures and
// overlays_setup do work of their own. The text, context menu, slice and image-map hooks are
// filled elsewhere.
void tools_setup() {
  // The Layers window's Path tab: its buttons pass the press point, which only the stroke menu
  // needs.
  paint_pathlist_hook = paint_pathlist;
  click_pathlist_hook = click_pathlist;
  // The lambda drops the press point, because the hook's signature carries two integers and
  // open_svgpath takes none.
  open_svgpath_hook = [](int32_t, int32_t) { open_svgpath(); };
  export_svgpath_hook = [](int32_t, int32_t) { export_svgpath(); };
  stroke_path_menu_hook = stroke_path_menu;
  path_to_selection_hook = [](int32_t, int32_t) { path_to_selection(); };
  // Shares the variable's address rather than a copy, so the scroll position has one owner and
  // both sides see each change.
  pathlist_scroll_ptr = &pathlist_scroll;
  pathlist_scrollmax_ptr = &pathlist_scrollmax;
  load_pathlist_pictures();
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
  guide_drag_new_hook = guide_drag_new;
  clickedimage_notes_hook = clickedimage_notes;
  image_ruler_hook = image_ruler;
  colorsampler_click_hook = colorsampler_click;
  rotatelayer_tool_hook = rotatelayer_tool;
  crop_tool_hook = crop_tool;
  draw_crop_frame_hook = draw_crop_frame;
  overlays_setup();
  render_gradient_hook = render_gradient;
  render_object_hook = render_object;
  bezier_tool_hook = bezier_tool;
  wide_line_hook = wide_line;
  render_lines_hook = render_lines;
  objectselect_toggle_hook = objectselect_toggle;
  // One routine serves two tools: dispatch_tool passes mode 1 for the fill can and 2 for the magic
  // wand.
  floodfill_hook = floodfill;
  makeselection_hook = makeselection;
  makeselection_lasso_hook = makeselection_lasso;
  // Serves both object selection and point editing, told apart by the last argument, -1 or 0.
  path_edit_click_hook = path_edit_click;
  pathtool_click_hook = pathtool_click;
  path_from_ellipse_hook = path_from_ellipse;
  path_from_rectangle_hook = path_from_rectangle;
}
