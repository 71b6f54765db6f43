// The routines the canvas click dispatch hands a press to whose owners are other tools, the layers
// and selections, the guides, the notes and the web output: one procedure variable each, nil until
// its owner's set-up stores it. A nil hook does nothing: the press ends. Every point is in image
// pixels unless its comment says otherwise. GUI thread only.
#pragma once
#include <cstdint>

// ---- Layers, selections and clipboard ----

// The document context menu of the image's layer (a right press). Filled by the program entry's
// hand-over (hand_over_to_startup, program/composition_root.cpp) with layer_popupmenu2
// (layers/window/layer_context_menus.h).
extern void (*layer_popupmenu2_hook)(int32_t image, int32_t layer);
// Toggles the object mark of the topmost layer under the point (the move tool with Shift). Filled
// by the tools' set-up (tools_setup, tools/dispatch/tools_setup.cpp). The move tool's drag is
// movelayer_hook (app/run/main_loop_hooks.h).
extern void (*objectselect_toggle_hook)(int32_t image, int32_t x, int32_t y);
// The rectangle, ellipse or line selection drag, and the freehand (variant 1) or polygon (2) lasso.
// Filled by the tools' set-up (tools_setup, tools/dispatch/tools_setup.cpp).
extern void (*makeselection_hook)(int32_t image, int32_t x, int32_t y);
extern void (*makeselection_lasso_hook)(int32_t image, int32_t x, int32_t y, int32_t variant);
// The fill can (mode 1) and the magic wand's selection (mode 2) from the point on the layer. Filled
// by the tools' set-up (tools_setup, tools/dispatch/tools_setup.cpp).
extern void (*floodfill_hook)(int32_t image, int32_t layer, int32_t x, int32_t y, int32_t mode);

// ---- Tools ----

// The object-selection tool's press on the vector paths (anchors only: -1 selects objects, 0
// edits path points), and the path tool's click at the unrounded image position
// (tools/paths/paths.h). Filled by the canvas tools' set-up (tools_setup,
// tools/dispatch/tools_setup.cpp).
extern void (*path_edit_click_hook)(int32_t image, int32_t x, int32_t y, int32_t anchors_only);
extern void (*pathtool_click_hook)(int32_t image, float x, float y);
// The transform tool's layer rotation. Filled by the canvas tools' set-up (tools_setup,
// tools/dispatch/tools_setup.cpp).
extern void (*rotatelayer_tool_hook)(int32_t image, int32_t x, int32_t y);
// The crop tool (tools/crop/crop_tool.h). Filled by the canvas tools' set-up (tools_setup,
// tools/dispatch/tools_setup.cpp).
extern void (*crop_tool_hook)(int32_t image, int32_t x, int32_t y);
// The pan tool's colour sampler and ruler variants (they follow the pointer themselves). Filled by the canvas tools' set-up (tools_setup,
// tools/dispatch/tools_setup.cpp).
extern void (*colorsampler_click_hook)(int32_t image);
extern void (*image_ruler_hook)(int32_t image);
// The gradient tool's drag (tools/shapes/gradient_tool.h). Filled by the canvas tools' set-up
// (tools_setup, tools/dispatch/tools_setup.cpp).
extern void (*render_gradient_hook)(int32_t image, int32_t x, int32_t y);
// The text tool's editing of a text layer at the point. Filled by the program entry's hand-over
// (hand_over_to_startup, program/composition_root.cpp) with edit_textlayer
// (tools/text/text_edit_mode.h).
extern void (*textedit_hook)(int32_t image, int32_t x, int32_t y);
// The line, ellipse and rectangle shapes (shape 1, 2, 3; tools/shapes/shape_tool.h), the Bezier
// curve, the wide line and the polygon (tools/shapes/curve_tools.h). Filled by the canvas tools'
// set-up (tools_setup, tools/dispatch/tools_setup.cpp).
extern void (*render_object_hook)(int32_t image, int32_t x, int32_t y, int32_t shape);
extern void (*bezier_tool_hook)(int32_t image, int32_t x, int32_t y);
extern void (*wide_line_hook)(int32_t image, int32_t x, int32_t y);
extern void (*render_lines_hook)(int32_t image, int32_t x, int32_t y);

// ---- Image windows and web output ----

// A guide dragged out of the rulers: where 1 the ruler corner (a pair), 2 the top ruler, 3 the left
// ruler. Filled by the canvas tools' set-up (tools_setup, tools/dispatch/tools_setup.cpp).
extern void (*guide_drag_new_hook)(int32_t image, int32_t where);
// The notes tool's press. Filled by the canvas tools' set-up (tools_setup,
// tools/dispatch/tools_setup.cpp).
extern void (*clickedimage_notes_hook)(int32_t image, int32_t x, int32_t y);
// The slice and image-map tools' presses. Filled by the web output's set-up (web_output_setup,
// services/web/web_setup.cpp).
extern void (*slice_tool_hook)(int32_t image, int32_t x, int32_t y);
extern void (*map_tool_hook)(int32_t image, int32_t x, int32_t y);
