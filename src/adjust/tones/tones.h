// Desaturate (grey by one of six weightings), Invert (the negative, no dialog), threshold (black and
// white at a level, with a histogram), posterize (levels per channel) and tone colours (a cold or
// warm cast): adjustments of the current layer under the live preview. GUI thread only.
#pragma once
#include <cstdint>

// The dialogs' values.
extern int32_t desaturate_method;  // 1 average .. 6 custom weights
extern float desaturate_weights[3];
extern int32_t threshold_level;    // 0..255
extern int32_t threshold_counts[256];
extern int32_t posterize_levels;   // 2..256
extern int32_t tonecolors_intensity;  // 0..255
extern int32_t tonecolors_kind;       // 1 cold, 2 warm

void image_adjust_desaturate(int32_t image, bool edit_layer);
void desaturate_row(int32_t image, int32_t layer, int32_t x1, int32_t y, int32_t x2);
void apply_desaturate();
void desaturate_cancel();

void image_adjust_invert(int32_t image, bool edit_layer);
void invert_row(int32_t image, int32_t layer, int32_t x1, int32_t y, int32_t x2);

void image_adjust_threshold(int32_t image);
// The counts of the current layer's pixels by (R + G + B) div 3 and the tallest bar's level.
int32_t threshold_histogram(int32_t image, int32_t counts[256]);
void threshold_row(int32_t image, int32_t layer, int32_t x1, int32_t y, int32_t x2);
void paint_threshold_histogram(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
void apply_threshold();
void threshold_cancel();

void image_adjust_posterize(int32_t image);
void posterize_row(int32_t image, int32_t layer, int32_t x1, int32_t y, int32_t x2);
void apply_posterize();
void posterize_cancel();

void image_adjust_tonecolors(int32_t image);
void tonecolors_prepare(int32_t image, int32_t layer);
void tonecolors_row(int32_t image, int32_t layer, int32_t x1, int32_t y, int32_t x2);
void apply_tonecolors();
void tonecolors_cancel();
