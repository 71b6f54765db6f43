// One-pixel procedures that only pass the calls on to the image unit's own: a record given them is
// no longer the plain record, so the effects that read rows once where the record is plain go
// pixel by pixel through the host instead. Tests and benchmarks set the two against each other.
// Headers only (they need the image records).
#pragma once
#include "image/records/rows.h"
#include "plugins/sdk/plugin_records.h"

inline void passing_get_pixel(int32_t image, int32_t layer, int32_t x, int32_t y, void* pixel) {
  layer_get_pixel(image, layer, x, y, pixel);
}

inline void passing_put_pixel(int32_t image, int32_t layer, int32_t x, int32_t y, const void* pixel) {
  layer_put_pixel(image, layer, x, y, pixel);
}

// The record's one-pixel reader and writer become the passing ones.
inline void pass_pixels_on(tpluginapi& api) {
  api.layer_get_pixel = passing_get_pixel;
  api.layer_put_pixel = passing_put_pixel;
}
