// The layers unit's hooks into the units above it (see layers_hooks.h).
#include "layers/stack/layers_hooks.h"

// Defines the pointers through which layer code calls routines of higher units without depending
// on them directly, as mergelayer_rect does for live effects. Constant initialisation makes them
// null before any set-up code runs, whatever the order of start-up.
void (*render_liveeffect_hook)(int32_t image, int32_t layer, bool record_undo) = nullptr;
void (*layer_cutnpaste_hook)(int32_t image) = nullptr;
void (*load_selection_alpha_hook)(int32_t image) = nullptr;
void (*load_selection_mask_hook)(int32_t image) = nullptr;
void (*set_newimage_fields_hook)(int32_t, int32_t, int32_t, std::string_view) = nullptr;
void (*liveeffects_hook)(int32_t image, int32_t kind, int32_t effect) = nullptr;
void (*add_adjustment_layer_hook)(int32_t image, int32_t kind, bool change_content) = nullptr;
void (*configure_adjustment_layer_hook)(int32_t image, int32_t layer, bool record_undo, int32_t flag) = nullptr;
void (*layer_popupmenu_hook)(int32_t image, int32_t layer) = nullptr;
