// The click dispatch's hooks (see dispatch_hooks.h).
#include "tools/dispatch/dispatch_hooks.h"

// Gives storage to the hooks that clickedimage, canvas_furniture_press and dispatch_tool use to
// reach tools they do not link to directly. Set-up code stores a routine in each variable, and a
// press then goes through call_hook, so an empty variable is tolerated. The null initialisers are
// constants, so they are in place before any set-up code runs and cannot overwrite a stored
// routine.
void (*layer_popupmenu2_hook)(int32_t image, int32_t layer) = nullptr;
void (*objectselect_toggle_hook)(int32_t image, int32_t x, int32_t y) = nullptr;
void (*makeselection_hook)(int32_t image, int32_t x, int32_t y) = nullptr;
void (*makeselection_lasso_hook)(int32_t image, int32_t x, int32_t y, int32_t variant) = nullptr;
void (*floodfill_hook)(int32_t image, int32_t layer, int32_t x, int32_t y, int32_t mode) = nullptr;

void (*path_edit_click_hook)(int32_t image, int32_t x, int32_t y, int32_t anchors_only) = nullptr;
// Takes floats because dispatch_tool passes the unrounded fx and fy here, keeping positions
// between pixels when zoomed in.
void (*pathtool_click_hook)(int32_t image, float x, float y) = nullptr;
void (*rotatelayer_tool_hook)(int32_t image, int32_t x, int32_t y) = nullptr;
void (*crop_tool_hook)(int32_t image, int32_t x, int32_t y) = nullptr;
void (*colorsampler_click_hook)(int32_t image) = nullptr;
void (*image_ruler_hook)(int32_t image) = nullptr;
void (*render_gradient_hook)(int32_t image, int32_t x, int32_t y) = nullptr;
void (*textedit_hook)(int32_t image, int32_t x, int32_t y) = nullptr;
void (*bezier_tool_hook)(int32_t image, int32_t x, int32_t y) = nullptr;
void (*wide_line_hook)(int32_t image, int32_t x, int32_t y) = nullptr;
void (*render_object_hook)(int32_t image, int32_t x, int32_t y, int32_t shape) = nullptr;
void (*render_lines_hook)(int32_t image, int32_t x, int32_t y) = nullptr;

void (*guide_drag_new_hook)(int32_t image, int32_t where) = nullptr;
void (*clickedimage_notes_hook)(int32_t image, int32_t x, int32_t y) = nullptr;
void (*slice_tool_hook)(int32_t image, int32_t x, int32_t y) = nullptr;
void (*map_tool_hook)(int32_t image, int32_t x, int32_t y) = nullptr;
