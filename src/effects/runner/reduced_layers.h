// Reduced copies of a layer: the temporary layer that the dialog of an ef_new_layer effect works on
// (its preview runs on it, not on the image's own layer), and the explorer's thumbnail. Both average
// four source pixels per destination pixel, channel by channel in every pixel layout. GUI thread
// only.
#pragma once
#include <cstdint>

// Adds an invisible layer of width x height pixels at 0, 0 above the current one (it becomes
// current), filled with the reduction of the layer that was current over its own extent, and
// stores the reduction's scale (at least 1) as the effect's preview scale. 0 when it cannot be made.
int32_t make_preview_layer(int32_t image, int32_t layer, int32_t effect, int32_t width, int32_t height);
// Frees that layer and closes its gap; the layer below becomes current; preview scale 1.
void remove_preview_layer(int32_t image, int32_t layer, int32_t effect);

// Fills layer 1 of the thumbnail (same layout as the source) with the reduction of the source's
// current layer over the whole source image: pixel (x, y) averages the source pixels at columns
// x0 = x * W / w and x0 + (W div w) div 2, rows the same, each within the image, rounded down.
void reduce_to_thumbnail(int32_t source, int32_t thumbnail);
