// The "Adjust Hue and Saturation" dialog: shifts the hue of the current layer's pixels, scales
// their saturation and value, or gives them all one hue (Colorize), under the live preview; on a
// Hue and saturation adjustment layer it edits the layer's four settings. GUI thread only.
#pragma once
#include <cstdint>

// The dialog's values: hue shift 0..255, saturation and value in per cent (100 unchanged).
extern int32_t hue_shift;
extern int32_t hue_saturation;
extern int32_t hue_value;
extern int32_t hue_colorize;

void image_adjust_hue(int32_t image, bool edit_layer);
void hue_prepare(int32_t image, int32_t layer);
void hue_row(int32_t image, int32_t layer, int32_t x1, int32_t y, int32_t x2);
void apply_hue();
void hue_cancel();
// rgb8_to_hsv8 of the colour helpers by table, for the rows of every pixel.
void hue_rgb8_to_hsv8(uint8_t r, uint8_t g, uint8_t b, int32_t& h, int32_t& s, int32_t& v);
// The two colour bars: every hue, and where the values send it.
void paint_hue_bars(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
