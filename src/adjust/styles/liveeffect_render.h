// Rasterizing a layer's live effects: the effected pixels written into the layer, the effects freed
// and the list emptied; a text layer becomes a raster layer on the way. The Layer menu and the layer
// context menu call it with undo and progress, merging down (render_liveeffect_hook) without.
#pragma once
#include <cstdint>

// With interactive: one history step "Rasterize layer" (the effect list and the layer's pixels, taken
// back together), a progress bar, and the image rendered anew afterwards. A layer without pixels of
// its own (an adjustment or fill layer) is left alone.
void render_liveeffect(int32_t image, int32_t layer, bool interactive);
