// Whole effect lists moved onto a layer: a style's effects (kind, enabled, settings), from a style
// file or the style clipboard, become the layer's live effects. GUI thread only.
#pragma once
#include <cstdint>
#include <vector>

#include "app/resources/resource_records.h"

// Replaces the layer's live effects with copies of the given ones, each installed by its kind and
// prepared over the whole image; an empty list leaves the layer without effects. The caller
// records the history step first and marks the image for rendering after.
void put_layer_effects(int32_t image, int32_t layer, const std::vector<tstyleeffect>& effects);
