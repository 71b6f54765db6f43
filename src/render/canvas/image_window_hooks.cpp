// The image windows' hooks and tool-panel values, all empty until their owners fill them.
#include "render/canvas/image_window_hooks.h"

// Holds the storage behind the links between the image windows and the units around them:
// procedure pointers, window numbers and a few shared panel values. The pointers start null and
// the window numbers at 0, so until a unit's set-up or a panel writes them, callers find no
// procedure and no open window.
void (*clickedimage_hook)(int32_t x, int32_t y) = nullptr;
void (*paint_html_view_hook)(int32_t x1, int32_t y1, int32_t x2, int32_t y2) = nullptr;
void (*clickedimage_html_hook)(int32_t x, int32_t y) = nullptr;
void (*html_ok_hook)() = nullptr;
void (*html_cancel_hook)() = nullptr;
int32_t html_editing = 0;

void (*marchingants_tick_hook)(int32_t window) = nullptr;
void (*canvas_repainted_hook)(int32_t window, int32_t x1, int32_t y1, int32_t x2, int32_t y2) = nullptr;
void (*drop_selectionoutline_hook)() = nullptr;
int32_t (*guide_at_hook)(int32_t image, int32_t x, int32_t y) = nullptr;
bool (*textedit_state_hook)(int32_t& x1, int32_t& y1, int32_t& x2, int32_t& y2) = nullptr;

void (*firstframe_hook)() = nullptr;
void (*lastframe_hook)() = nullptr;
void (*make_animation_preview_hook)() = nullptr;

void (*draw_zoom_view_hook)(int32_t x1, int32_t y1, int32_t x2, int32_t y2) = nullptr;

int32_t tools_window = 0;
int32_t layers_window = 0;
int32_t colors_window = 0;
int32_t animation_window = 0;
int32_t infobar_window = 0;
int32_t navigator_window = 0;
int32_t web_tools_window = 0;
int32_t tooloptions_window = 0;
int32_t workspaces_window = 0;
int32_t brushes_window = 0, patterns_window = 0, texture_preview_window = 0;
// Starts at 1, the information display, so repaint_information includes the navigator as soon as
// it is open.
int32_t navigator_mode = 1;
int32_t zoom_options_page = 0;
int32_t color_panel_model = 1;
int32_t tool_cursor = 1;
