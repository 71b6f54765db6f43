// The adjustments that change each colour channel on its own: colour balance (a gain per channel),
// brightness and contrast (a linear stretch times a gain), gamma (a power curve) and exposure (a
// gain after an offset), each a dialog under the live preview; the first three also edit their
// adjustment layers. GUI thread only.
#pragma once
#include <cstdint>

// The dialogs' values.
extern int32_t balance_red, balance_green, balance_blue;  // -100..100
extern int32_t contrast_brightness, contrast_amount;      // -255..255
extern int32_t gamma_hundredths;                          // 1..300, 100 unchanged
extern int32_t exposure_gain, exposure_offset;            // -2000..2000

// Colour balance.
void image_adjust_balance(int32_t image, bool edit_layer);
void balance_prepare(int32_t image, int32_t layer);
void balance_row(int32_t image, int32_t layer, int32_t x1, int32_t y, int32_t x2);
void balance_reset();
void apply_balance();
void balance_cancel();

// Brightness and contrast: the table of the values for the image's depth (8 bits: adjust_lut).
void image_adjust_contrast(int32_t image, bool edit_layer);
void contrast_table(int32_t brightness, int32_t contrast, int32_t top, uint8_t* table8, uint16_t* table16);
void contrast_prepare(int32_t image, int32_t layer);
void contrast_row(int32_t image, int32_t layer, int32_t x1, int32_t y, int32_t x2);
void apply_contrast();
void contrast_cancel();

// Gamma: the 8-bit table of gamma_hundredths, built when the value changes.
void image_adjust_gamma(int32_t image, bool edit_layer);
// Applies a gamma without a dialog (the Gamma conversion items: 81 and 122).
void image_apply_gamma(int32_t image, int32_t hundredths);
void gamma_build_table(int32_t hundredths, uint8_t table[256]);
void gamma_table(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
void gamma_prepare(int32_t image, int32_t layer);
void gamma_row(int32_t image, int32_t layer, int32_t x1, int32_t y, int32_t x2);
void apply_gamma();
void gamma_cancel();

// Exposure.
void image_adjust_exposure(int32_t image);
void exposure_prepare(int32_t image, int32_t layer);
void exposure_row(int32_t image, int32_t layer, int32_t x1, int32_t y, int32_t x2);
void apply_exposure();
void exposure_cancel();
