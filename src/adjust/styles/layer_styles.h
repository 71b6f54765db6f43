// The Layer menu's styles of a layer: Save as style writes the current layer's live effects as the
// style file the Live effects window writes; Copy layer style keeps them in the style clipboard and
// Paste layer style puts them on another layer as one history step. Only 8-bit RGB images (the
// styles' layout) and the layer kinds that carry live effects (raster, text, effects only) take
// part. GUI thread only.
#pragma once
#include <cstdint>
#include <vector>

#include "app/resources/resource_records.h"

// The style clipboard: the live effects last copied (kind, enabled, settings), in list order.
// Empty until a copy; it lives for the run.
extern std::vector<tstyleeffect> style_clipboard;

// Whether the image's current layer can carry live effects: an 8-bit RGB image and a raster, text
// or effects-only layer. The menus grey the style items by it.
bool layer_takes_styles(int32_t image);
// ... and it has live effects to save or copy.
bool layer_has_style(int32_t image);

// Save as style: the current layer's effects as a new style file with its preview (style_save);
// refused with a message when no image slot is free for the preview. Nothing where
// layer_has_style fails.
void save_layer_style(int32_t image);
// Copy layer style: the style clipboard takes copies of the current layer's effects. Nothing
// where layer_has_style fails.
void copy_layer_style(int32_t image);
// Paste layer style: one history step "paste layer style" (the layer's effect list), then the
// current layer's effects are replaced by copies of the style clipboard's, prepared over the
// image, which is marked modified and rendered. Nothing with an empty style clipboard or where
// layer_takes_styles fails; refused when the history cannot record its step.
void paste_layer_style(int32_t image);
