// Cropping to the selection: the whole image to the selection's bounding box (every layer, its
// mask, the guides; pixels outside the selection become transparent in proportion), or the current
// layer to the selection's tight box (the selection is then dropped, and one undo takes back both).
// Auto crop, its dialog and its border scan are autocrop.h. GUI thread only.
#pragma once
#include <cstdint>

// Image > "Crop image": "Selection is too small to crop image." for an empty box.
void crop_image(int32_t image);
// Layer > "Crop layer".
void crop_layer(int32_t image);
