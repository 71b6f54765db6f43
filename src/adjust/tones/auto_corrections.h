// The one-step corrections of the current layer: auto levels, auto contrast, auto colour balance
// and auto white balance. Each records one history step and changes every row; layouts a
// correction does not change are refused before any step, and auto white balance records nothing
// when it would move no pixel. GUI thread only.
#pragma once
#include <cstdint>

void image_adjust_autolevels(int32_t image);
void image_adjust_autocontrast(int32_t image);
void image_adjust_autobalance(int32_t image, bool edit_layer);
void image_adjust_whitebalance(int32_t image);

// The per-channel ranges auto levels finds: low and high per colour channel (0..255), from counts
// of 4 x 256 levels; false when no channel has low > 0 or high < 255.
bool autolevels_ranges(const int32_t counts[4][256], int32_t channels, int32_t low[4], int32_t high[4]);
// One value through auto contrast: 8 bits, 16 bits, float.
uint8_t autocontrast8(uint8_t v);
uint16_t autocontrast16(uint16_t v);
float autocontrast_float(float v);
// The shifts auto colour balance gives red, green and blue for the sums of the three channels.
void autobalance_shifts(int64_t red, int64_t green, int64_t blue, int32_t shift[3]);
// The chrominance shifts of auto white balance: -(mean of a + 128 - 128) and likewise for b.
void whitebalance_shifts(int64_t sum_a, int64_t sum_b, int64_t pixels, double& da, double& db);
// One a or b value (signed) of a pixel of lightness l through the white balance.
int8_t whitebalance_value(uint8_t l, int8_t v, double shift);
