// "Variations...": a 3 x 3 grid of thumbnails of the current layer showing one more step of each
// colour change; a click applies the step to three channel factors, which the live preview shows
// on the image and OK multiplies into every pixel. The thumbnails come from a copy of the layer
// taken when the dialog opens, weighted by each pixel's luminance through the tone range's curve.
// 8-bit RGB only. GUI thread only.
#pragma once
#include <cstdint>

#include "image/memory/vbuffer.h"

extern float variations_factors[3];  // red, green, blue
extern int32_t variations_amount;    // 0..511
extern int32_t variations_tone;      // 1 shadows, 2 midtones, 3 highlights, 4 colorize
extern int32_t variations_step, variations_thumb_width, variations_thumb_height;
extern tvbufferhandle variations_copy;
extern int32_t variations_copy_width;  // pixels per row of the copy
extern int32_t variations_window;

void image_variations(int32_t image);
// The thumbnail step and size for an image: s from 1 up while a 3 x 3 grid of (w div s + 3) by
// (h div s + 3) is wider than 600 or taller than 400.
void variations_thumbnail_size(int32_t width, int32_t height, int32_t& step, int32_t& thumb_width,
                               int32_t& thumb_height);
void variations_row(int32_t image, int32_t layer, int32_t x1, int32_t y, int32_t x2);
// A click at (x, y) in the thumbnail area: the thumbnail there changes the factors.
void click_variations(int32_t x, int32_t y);
// The factor change of thumbnail k (1..9) with the current amount.
void variations_apply_thumbnail(int32_t k);
// The tone weights of the range: the Bezier curve of its four points, or the identity.
void variations_tone_table(int32_t tone, uint8_t table[256]);
void paint_variations(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
void apply_variations();
void variations_cancel();
