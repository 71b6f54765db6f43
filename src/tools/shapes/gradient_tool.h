// The gradient tool: the user drags a line over the canvas and the current layer (or the layer
// mask or the selection while one of those is the edit target) is filled with the active
// gradient's blend of the chosen kind, as one history step "gradient". GUI thread only.
#pragma once
#include <cstdint>

#include "tools/shapes/gradient_fill.h"

// The drag from the press at image point (x, y): a dashed line follows the pointer (Ctrl keeps the
// column, Alt the row, Shift turns it to a multiple of 45 degrees) until the release, which draws
// the blend; a right press, or a release where the drag began, changes nothing.
void render_gradient(int32_t image, int32_t x, int32_t y);

// The blend of a finished drag in image pixels (the radius already turned into image pixels), as
// one history step: the layer's pixels get it on a temporary layer of the tool's blend mode and
// opacity merged down afterwards, a mask or the selection directly. Only 8-bit RGB and Lab pixels
// and every mask or selection can take it; others are refused with a message. A drag without
// length (kinds 1 and 4) or radius (kind 2) changes nothing and records nothing.
void apply_gradient(int32_t image, int32_t kind, const tgradientgeometry& geometry);
