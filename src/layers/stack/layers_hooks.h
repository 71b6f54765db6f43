// What the layers unit reaches in units above it or not built yet: procedure variables, null until
// the owner's set-up (through the program's hand-over, program/composition_root.cpp) stores its
// routine. A null hook does nothing: a merge then takes the layer's pixels as they are, and the Edit
// menu's transform flips flip the current layer whole.
#pragma once
#include <cstdint>
#include <string_view>

// Bakes the layer's enabled live effects into its pixels over the image (a text layer becomes a
// plain raster layer), empties its effect list and marks the image changed; with record_undo false
// no history step is recorded. Filled by the adjustments' set-up (init_proc3,
// adjust/styles/adjust_setup.cpp) with render_liveeffect (adjust/styles/liveeffect_render.h).
extern void (*render_liveeffect_hook)(int32_t image, int32_t layer, bool record_undo);

// Lifts the selected pixels of the current layer into a new layer above it (made current), clears
// them from the source layer, drops the selection and records exactly three history steps (pixels
// of the source, the pasted layer, the selection). Filled by the image commands' set-up
// (commands_setup, commands/commands_setup.cpp).
extern void (*layer_cutnpaste_hook)(int32_t image);

// The selection made from the current layer's opacity or from its mask, for the Layers window's
// Ctrl+click on a thumbnail. Filled by the layers unit's set-up (init_proc1,
// layers/window/layers_setup.cpp).
extern void (*load_selection_alpha_hook)(int32_t image);
extern void (*load_selection_mask_hook)(int32_t image);

// The New image dialog's fields (its width, height, content choice and name), which a paste as
// new image sets before it makes the image (an import sets the size only: content 0 and an empty
// name keep the dialog's), so the dialog offers the same next time. Null: the
// dialog keeps its own. Filled by the image commands' set-up (commands_setup,
// commands/commands_setup.cpp).
extern void (*set_newimage_fields_hook)(int32_t width, int32_t height, int32_t content, std::string_view name);
// The live-effects editor on the image's current layer: with kind 1..11 a new effect of that kind
// is added, with effect n > 0 that effect is edited, with both 0 the layer's effect stack is shown.
// Filled by the adjustments' set-up (init_proc3, adjust/styles/adjust_setup.cpp) with liveeffects
// (adjust/styles/liveeffects_editor.h).
extern void (*liveeffects_hook)(int32_t image, int32_t kind, int32_t effect);
// A new adjustment or fill layer of the kind above the current layer (change_content: the layer's
// own content is changed instead). Filled by the adjustments' set-up (init_proc3,
// adjust/styles/adjust_setup.cpp).
extern void (*add_adjustment_layer_hook)(int32_t image, int32_t kind, bool change_content);
// For an adjustment or fill layer, its dialog in edit mode (with record_undo a history step first);
// other layers are left alone. Filled by the adjustments' set-up (init_proc3,
// adjust/styles/adjust_setup.cpp).
extern void (*configure_adjustment_layer_hook)(int32_t image, int32_t layer, bool record_undo, int32_t flag);
// The layer context menu of a row of the Layers window (the layer is current). Filled by the layers
// unit's set-up (init_proc1, layers/window/layers_setup.cpp) with layer_popupmenu.
extern void (*layer_popupmenu_hook)(int32_t image, int32_t layer);
