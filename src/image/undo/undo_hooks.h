// What the undo store reaches in the units above it: procedure variables, null until the owner's
// set-up fills them; a null hook does nothing (the step's data is still taken back and freed).
#pragma once
#include <cstdint>

// The records' free_layer, free_layer_effects and add_layer. Filled by image_init
// (image/documents/image_setup.cpp). The undo store
// lies above the records and calls those routines itself; the hooks stay for code that cannot
// link the records.
extern void (*undo_free_layer_hook)(int32_t image, int32_t layer);
extern void (*undo_free_effects_hook)(int32_t image, int32_t layer);
extern int32_t (*undo_add_layer_hook)(int32_t image, int32_t width, int32_t height, int32_t red,
                                      int32_t green, int32_t blue, int32_t transparency);
// The outer size of the image's window at its zoom (after a whole-image step). Filled by the image
// windows' set-up (image_window_setup, render/canvas/image_window_setup.cpp).
extern void (*undo_viewsize_hook)(int32_t image, int32_t* width, int32_t* height);
// The zoom code that fits the image on the desktop. Filled by the image windows' set-up
// (image_window_setup, render/canvas/image_window_setup.cpp).
extern int32_t (*undo_fitzoom_hook)(int32_t image);
// Re-runs colour management for the image in the mode given (the mode it had when the step was
// recorded), with its (restored) profile names; mode 0 leaves it unmanaged. Filled by colour
// management's set-up (init_proc4, color/color_setup.cpp).
extern void (*undo_colormgmt_hook)(int32_t image, int32_t mode);
// Rotate the current layer (all layers: every layer) by 90 degrees; the undo store passes
// record_undo false. Filled by the image commands' set-up (commands_setup,
// commands/commands_setup.cpp).
extern void (*image_rotate_left_hook)(int32_t image, bool all_layers, bool record_undo);
extern void (*image_rotate_right_hook)(int32_t image, bool all_layers, bool record_undo);
