// Levels: black, white and grey input points and an output range mapped over each channel, at 8
// and 16 bits (the 8-bit table, the 16-bit mapping) and on HDR floats; the "Adjust levels" dialog
// with its histogram, markers and fields under the live preview. GUI thread only.
#pragma once
#include <cstdint>

#include "adjust/tones/histogram.h"

// The dialog's values (adjust_channel is the channel).
extern int32_t levels_black_in;
extern int32_t levels_white_in;
extern float levels_grey;  // 0.0..2.0, the exponent is 1 / grey
extern int32_t levels_black_out;
extern int32_t levels_white_out;
extern thistogram* levels_histogram;

// The 8-bit table of the points (entry i = new value of i).
void levels_table(int32_t black_in, int32_t white_in, float grey, int32_t black_out, int32_t white_out,
                  uint8_t table[256]);
// One 16-bit value through the same mapping on 0..65535.
uint16_t levels_value16(uint16_t v, int32_t black_in, int32_t white_in, float grey, int32_t black_out,
                        int32_t white_out);
// One float of an HDR pixel: no grey and no upper clamp.
float levels_value_float(float v, int32_t black_in, int32_t white_in, int32_t black_out, int32_t white_out);

// The preview's procedures: the table from the dialog's values, the 8-bit rows, the 16-bit and float
// rows.
void levels_prepare(int32_t image, int32_t layer);
// The six values from a Levels adjustment layer's settings (nothing for another layer).
void levels_load_settings(int32_t image, int32_t layer);
void levels_row8(int32_t image, int32_t layer, int32_t x1, int32_t y, int32_t x2);
void levels_row_deep(int32_t image, int32_t layer, int32_t x1, int32_t y, int32_t x2);
// Which colour channels (byte or word index within the pixel) a channel choice changes: a bit each.
uint32_t levels_channel_mask(int32_t color_model, int32_t channel);

// The dialog, its OK and its Cancel.
void image_adjust_levels(int32_t image, bool edit_layer);
void apply_adjust_levels();
void cancel_adjust_levels();
// The histogram area's painting, and the two marker strips' presses (x, y within the strip).
void drawslider(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
void levels_input_press(int32_t x, int32_t y);
void levels_output_press(int32_t x, int32_t y);
// The marker choice of a press on the input strip: 1 black, 2 grey, 3 white.
int32_t levels_input_marker(int32_t x, int32_t black_in, int32_t white_in, float grey);
// The grey point a marker position gives, within 0..2.
float levels_grey_at(int32_t x, int32_t black_in, int32_t white_in);
