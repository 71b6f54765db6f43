// Single-channel inversion, transparency removal onto the background colour, and the frame of the
// image-calculations window. The pixel work reads rows as 8-bit RGB: other layouts are refused
// before any step. GUI thread only.
#pragma once
#include <cstdint>

// Inverts channel code 1..11 (red, green, blue, alpha, hue, saturation, brightness, cyan, magenta,
// yellow, black) of every layer (all_layers) or of the current layer of the current image.
void channel_invert(bool all_layers, int32_t code);
// The change of one 4-byte pixel for the code.
void invert_channel_pixel(int32_t code, uint8_t* pixel);
// Asks whether the current layer (frame) or every layer, then lays each chosen layer's pixels
// over the background colour and makes them opaque.
void image_removealpha(int32_t image);
// One pixel laid over (r0, g0, b0) by its transparency, then opaque.
void remove_alpha_pixel(uint8_t* pixel, int32_t r0, int32_t g0, int32_t b0);
// The "Image calculations" window (no function: OK and Cancel only close it).
void image_calc(int32_t image);
// The text tool's "Charmap" button: the character map.
void charmap_button();

extern int32_t image_calc_window;
