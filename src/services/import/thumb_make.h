// Making the image browser's thumbnail of an open image: the scale from the image's size to the
// thumbnail size, and the picture in the screen's format sampled from the image's flattened
// pixels. GUI thread only.
#pragma once
#include <cstdint>

struct timagebuffer;

// The factor f (the larger side over size; 1 when both sides are below size or the larger equals
// it) and the thumbnail's sides, each rounded to the nearest (halves to even) and at least 1.
void thumbnail_scale(int32_t width, int32_t height, int32_t size, double& f, int32_t& thumb_width,
                     int32_t& thumb_height);

// One pass of the compositor over the whole image in one band, its colour management off and no
// window drawn: the flattened pixels are then in the image's native composite.
void render_whole_image(int32_t image);

// Renders the image once in one band (its colour management off) and samples its flattened
// pixels: at f 1 pixel for pixel, transparent parts over an 8 x 8 checkerboard of grey 255 and 240
// (the top-left square 255) with the interface's dithering; otherwise one nearest sample per
// thumbnail pixel over white. Nil for an image not in use.
timagebuffer* make_thumbnail(int32_t image, int32_t size);

// One stored pixel of the layout as 8-bit R, G, B and transparency T (0 opaque): colour through the
// stored-pixel conversion (every model, Lab included), T the stored byte (the low byte at 16 bits),
// float pixels opaque.
void thumbnail_pixel(int32_t model, int32_t bytes_per_channel, const uint8_t* pixel, uint8_t rgbt[4]);
