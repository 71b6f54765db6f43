// The crop itself: every layer of an image, and every layer mask, resampled by bilinear
// interpolation into a new upright image of the frame's size, for every pixel layout. A pixel of
// the new image at (x, y) takes the image position C + R(x - hw, y - hh), R the frame's rotation,
// so the crop straightens as it cuts. Layers are sampled in image coordinates and come to lie at
// 0, 0, so layers that were offset stay aligned; beyond the area that the image and a plane cover
// together the samples repeat its edge pixels; a layer without pixels keeps none (its mask, which
// covers the image, is resampled). The selection is dropped; one history step of the whole image
// takes all of it back. GUI thread only.
#pragma once
#include <cstdint>

#include "image/records/images.h"

// Crops the image to the frame of centre (centre_x, centre_y), half sizes hw and hh and the
// angle in degrees: the image becomes 2 hw + 1 by 2 hh + 1 pixels. False, with nothing changed,
// when a side would pass 16000 pixels (the image-size message), the pixel layout is unknown, or
// the history step or a buffer cannot be had (the memory message). The caller re-renders.
bool crop_image(int32_t image, int32_t centre_x, int32_t centre_y, int32_t hw, int32_t hh, float angle);

// One pixel of the new image from its four neighbours in the layout: top-left, top-right,
// bottom-left and bottom-right (each a whole pixel; they may be changed) with the fractions fx, fy
// of the position between them. The transparency is interpolated; a result with transparency 255
// is that alone with every colour channel 0; otherwise each fully transparent neighbour first takes
// the colour of the first other one (top-left, bottom-left, top-right, bottom-right) that is not,
// and the colour channels are interpolated.
void crop_blend_pixel(const tpixellayout& layout, int32_t model, uint8_t* neighbours[4], double fx, double fy,
                      uint8_t* out);
