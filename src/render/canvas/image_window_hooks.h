// What the image windows need of the units above them (the canvas tools, the HTML view, the
// selection outline, the guides, the text tool, the animation commands, the tool panels): procedure
// variables that those units' set-ups fill, and the window numbers and small shared values of the
// tool panels. A nil hook does nothing, or gives the neutral answer named beside it; a window
// number of 0 means the window is closed. GUI thread only.
#pragma once
#include <cstdint>

#include "app/run/main_loop_hooks.h"
#include "app/run/startup_state.h"

// ---- Canvas and HTML tab ----

// The canvas click dispatch: a press on the canvas area, relative to the area's top-left corner.
// Filled by the canvas tools' set-up (tools_setup, tools/dispatch/tools_setup.cpp).
extern void (*clickedimage_hook)(int32_t x, int32_t y);
// The HTML tab: its paint procedure, its mouse procedure and the two buttons shown while its text
// is being edited. Filled by the overlays' set-up
// (overlays_setup, render/overlays/overlays_setup.cpp).
extern void (*paint_html_view_hook)(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
extern void (*clickedimage_html_hook)(int32_t x, int32_t y);
extern void (*html_ok_hook)();
extern void (*html_cancel_hook)();
// 1 while the HTML text is being edited (written by the HTML view): shows the OK/Cancel page.
extern int32_t html_editing;

// ---- Image window procedures of other units ----

// The close procedure of image windows is closeimage_hook (app/run/main_loop_hooks.h): it asks whether
// to save and frees the image of close_button_window. Nil: the window closes and its image stays
// open without a window.
// After-redraw procedure: steps the marching ants of the window's image. Filled by the overlays' set-up
// (overlays_setup, render/overlays/overlays_setup.cpp).
extern void (*marchingants_tick_hook)(int32_t window);
// The canvas of the window was painted anew, straight on the screen, inside the screen rectangle
// (a quick repaint, or the whole window redrawn): marks drawn over the canvas from saved screen
// pixels lost those pixels there. Filled by the canvas tools' set-up (tools_setup,
// tools/dispatch/tools_setup.cpp).
extern void (*canvas_repainted_hook)(int32_t window, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
// Forgets the cached selection outline, so that the next drawing rebuilds it for the new view.
// Filled by the overlays' set-up (overlays_setup, render/overlays/overlays_setup.cpp).
extern void (*drop_selectionoutline_hook)();
// The guide under a screen point: its 1-based number in the image's guide list, 0 for none.
// Filled by the overlays' set-up (overlays_setup, render/overlays/overlays_setup.cpp).
extern int32_t (*guide_at_hook)(int32_t image, int32_t x, int32_t y);
// True while the text tool edits a text layer, with the edited text box in image pixels. Filled by
// the text tool's set-up (init_texttool, tools/text/text_tool_setup.cpp).
extern bool (*textedit_state_hook)(int32_t& x1, int32_t& y1, int32_t& x2, int32_t& y2);

// ---- Animation commands (the frame bar's buttons) ----

// The first and the last frame, and the animation preview. Filled by the image commands' set-up
// (commands_setup, commands/commands_setup.cpp) with firstframe, lastframe and
// make_animation_preview (commands/animation.h).
extern void (*firstframe_hook)();
extern void (*lastframe_hook)();
extern void (*make_animation_preview_hook)();

// ---- Tool panels ----

// The magnifier's paint procedure (the navigator's Zoom page and the Quick Zoom window). Filled by
// the tool panels' set-up (panels_setup, panels/windows/panels_setup.cpp) with draw_zoom_view.
extern void (*draw_zoom_view_hook)(int32_t x1, int32_t y1, int32_t x2, int32_t y2);

// Windows of the tool panels, written by the panels as they open and close them.
extern int32_t tools_window;
extern int32_t layers_window;
extern int32_t colors_window;
extern int32_t animation_window;  // the Animation window (commands/animation.h)
extern int32_t infobar_window;      // the tool options bar under the menu bar
extern int32_t navigator_window;
extern int32_t tooloptions_window;
extern int32_t workspaces_window;
extern int32_t web_tools_window;  // the Web tools window (services/web/web_tools_window.h)
extern int32_t brushes_window, patterns_window, texture_preview_window;
// The navigator's display: 1 information, 3 magnifier following the pointer.
extern int32_t navigator_mode;
// 1 while the zoom tool's options show their compact page.
extern int32_t zoom_options_page;
// The colour model the colour panel shows its sliders in (1 RGB .. 4 grey).
extern int32_t color_panel_model;
// The pointer shape of the current tool (1..34, 1 the system arrow).
extern int32_t tool_cursor;

// The variants of the pan, slice and image-map tools that the image windows look at (the tool
// numbers are in app/config/tool_numbers.h).
constexpr int32_t pan_mode_picker = 2;
constexpr int32_t slice_select_mode = 2;
constexpr int32_t map_select_mode = 1;
