// Channel split and combine: every channel of an image (its composite, or the current layer) as an
// image of its own, holding the channel's value in red, green and blue, and a colour image or a new
// layer built back from the red bytes of chosen open images. Both work on 8-bit RGB only: other
// layouts are refused before any image or step is made. GUI thread only.
#pragma once
#include <cstdint>

struct tmenurecord;

// The split kinds (1 RGB, 2 CMY, 3 CMYK, 4 HSB) and the combine models use the same numbers.
constexpr int32_t split_rgb = 1, split_cmy = 2, split_cmyk = 3, split_hsb = 4;

// Splits the current image: whole_image reads the composite, else the current layer.
void channel_split(bool whole_image, int32_t kind);
// The channel values of one 8-bit pixel for the kind, in the kind's channel order; the count.
int32_t split_pixel_values(int32_t kind, const uint8_t* pixel, uint8_t values[4]);
// One output pixel (R, G, B, opaque) of the model from the sources' red bytes s[0..3].
void combine_pixel(int32_t model, const uint8_t s[4], uint8_t* out);

// The "Combine channels..." dialog: a new image (whole_image) or a layer of the current image.
void channel_combine(bool whole_image);
// The dialog's OK.
void apply_channel_combine();
// The number of the n-th image slot in use, from slot 1; 0 when fewer are in use.
int32_t nth_open_image(int32_t n);

// The dialog's state, for its tests: the window, the model (1..4) and the four sources (1-based
// positions in the list of open images).
extern int32_t combine_window;
extern int32_t combine_model;
extern int32_t combine_sources[4];
