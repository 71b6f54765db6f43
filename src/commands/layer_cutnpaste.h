// The lift of the selected part of the current layer into a new layer of its own above it, so a
// following transform or move acts on the selected pixels only: pixels are weighted by their
// selection byte (a partly selected pixel is split between the two layers), the bottom layer is
// left with the background colour where pixels were taken, a masked layer's mask goes along, and
// the selection is dropped. Three history steps: the source's pixels, the added layer, the
// selection. GUI thread only.
#pragma once
#include <cstdint>

void layer_cutnpaste(int32_t image);
