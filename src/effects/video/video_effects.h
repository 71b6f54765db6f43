// The video plug-in's fourteen workers, its 8 x 8 threshold matrix and the colour helpers its
// colour effects share.
#pragma once
#include <cstdint>

#include "effects/frame/effect_run.h"
#include "effects/video/video_plugin.h"

void worker_black_white(intptr_t n);
void worker_gradient_colorize(intptr_t n);
void worker_deinterlace(intptr_t n);
void worker_interlace(intptr_t n);
void worker_desaturate(intptr_t n);
void worker_negative(intptr_t n);
void worker_old_movie(intptr_t n);
void worker_pixelate(intptr_t n);
void worker_gradient_pixelate(intptr_t n);
void worker_posterize(intptr_t n);
void worker_expand_histogram(intptr_t n);
void worker_remove_color(intptr_t n);
void worker_alpha_diffusion(intptr_t n);
void worker_normalize(intptr_t n);

// Black & White's ordered-dither matrix, indexed by the column offset first and the row second.
extern const uint8_t bayer_matrix[8][8];

struct thsv255 {
  int32_t hue, saturation, value;  // 0..255; the hue is 0 when the saturation is 0
};
// Hue, saturation and value on a 0..255 scale, in single precision.
thsv255 rgb_to_hsv255(int32_t r, int32_t g, int32_t b);

// The video plug-in's worker frame: the body runs on the record of slot n, then the done flag.
template <void (*body)(teffectrun&)>
void video_worker(intptr_t n) {
  teffectrun run;
  if (effect_begin(video_frame, static_cast<int32_t>(n), run)) body(run);
  frame_done(video_frame, static_cast<int32_t>(n));
}
