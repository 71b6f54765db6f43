// Auto crop: the "Auto crop image..." dialog and the trim of the image's border rows and columns
// that match a reference (transparency, or the top-left or bottom-right pixel) within a
// tolerance. Layer 1 and its mask are cut to the kept rectangle; every other layer, the selection
// box and the guides move with the trim. Nothing to trim: an information message, no history step.
// GUI thread only.
#pragma once
#include <cstdint>

// The settings, kept between uses: 1 "Transparent", 2 "Left top pixel", 3 "Bottom right pixel";
// the four sides; the tolerance 0..255 (8-bit steps: 16-bit channels allow it x 257, HDR colours
// it / 255).
extern int32_t autocrop_mode;
extern int32_t autocrop_left, autocrop_top, autocrop_right, autocrop_bottom;
extern int32_t autocrop_fuzziness;
extern int32_t autocrop_image;   // the image the dialog works on
extern int32_t autocrop_window;  // 0 while closed

// Opens the dialog on the current image.
void crop_image_auto(int32_t image);
// OK: closes the dialog and trims autocrop_image.
void apply_crop_image_auto();
// Cancel and the close box.
void crop_image_auto_close();

// True when value lies within max(low, 0) .. min(high, 255).
bool interval(int32_t value, int32_t low, int32_t high);

// The kept rectangle of the image under the current settings (nothing trimmed: 0, 0, W - 1, H - 1).
void autocrop_rectangle(int32_t image, int32_t& left, int32_t& top, int32_t& right, int32_t& bottom);
