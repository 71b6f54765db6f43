// The undo store's upward hooks, all null until their owners fill them.
#include "image/undo/undo_hooks.h"

// Holds the one definition of each hook pointer; the null is a constant initialiser, in place
// before any dynamic initialisation, so it cannot overwrite a hook filled early.
void (*undo_free_layer_hook)(int32_t image, int32_t layer) = nullptr;
void (*undo_free_effects_hook)(int32_t image, int32_t layer) = nullptr;
int32_t (*undo_add_layer_hook)(int32_t image, int32_t width, int32_t height, int32_t red, int32_t green,
                               int32_t blue, int32_t transparency) = nullptr;
void (*undo_viewsize_hook)(int32_t image, int32_t* width, int32_t* height) = nullptr;
int32_t (*undo_fitzoom_hook)(int32_t image) = nullptr;
void (*undo_colormgmt_hook)(int32_t image, int32_t mode) = nullptr;
// Undo calls the opposite turn: steps 7 and 11 come back through this hook, 6 and 12 through the
// right one.
void (*image_rotate_left_hook)(int32_t image, bool all_layers, bool record_undo) = nullptr;
void (*image_rotate_right_hook)(int32_t image, bool all_layers, bool record_undo) = nullptr;
