// Resampling of one plane of the tiled memory to a new pixel size, one destination row at a time:
// "none" (nearest by truncation), "bilinear" (four neighbours, a step apart when the plane shrinks
// a lot) and "box average" (the mean of the block of source pixels a destination pixel covers).
// Pixel planes are computed channel by channel in their layout (8 and 16-bit integers rounded,
// Lab a and b as signed values, HDR colours as unrounded floats); padding bytes are copied from
// the nearest source pixel. Mask planes (one byte a pixel) are blended from their four direct
// neighbours for every method but "none". Any thread; the planes must not change meanwhile.
#pragma once
#include <cstdint>

#include "image/memory/vbuffer.h"
#include "image/records/images.h"

// The remapping items of the size dialog.
constexpr int32_t remap_none = 1;
constexpr int32_t remap_bilinear = 2;
constexpr int32_t remap_box = 3;

// Where a destination pixel takes its source: scale factors and bilinear neighbour steps of a
// w x h plane resampled to nw x nh.
struct tresamplegeometry {
  int32_t w, h, nw, nh;
  float lsx, lsy;
  int32_t step_x, step_y;
};
tresamplegeometry resample_geometry(int32_t w, int32_t h, int32_t nw, int32_t nh);

// Told of each finished destination row; a true answer stops the work (the target is then
// incomplete and the caller throws it away).
using tresampleprogress = bool (*)(void* context, int32_t rows_done);

// Resamples the source plane (w x h pixels of the layout's bytes, rows of w x bytes) into the
// target (nw x nh, rows of nw x bytes). layout nil: a mask plane of one byte a pixel. False when
// stopped by the progress procedure.
bool resample_plane(tvbufferhandle source, tvbufferhandle target, const tresamplegeometry& g, int32_t method,
                    const tpixellayout* layout, int32_t model, tresampleprogress progress, void* context);
