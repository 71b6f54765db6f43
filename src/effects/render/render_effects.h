// The render plug-in's workers and what they share: the worker frame (8-bit RGB layers only), the
// colour-model conversions and curves of Super Nova.
#pragma once
#include <cstdint>

#include "effects/frame/row_bands.h"
#include "effects/render/render_plugin.h"

void render_chessboard(intptr_t n);
void render_clouds(intptr_t n);
void render_disco_fractal(intptr_t n);
void render_julia_fractal(intptr_t n);
void render_mandelbrot_fractal(intptr_t n);
void render_mosaic_tiles(intptr_t n);
void render_tiles(intptr_t n);
void render_feedback(intptr_t n);
void render_glated_tiles(intptr_t n);
void render_super_nova(intptr_t n);
void render_sine_plasma(intptr_t n);

// The worker body run inside the render plug-in's frame; the done flag is set after the body has
// freed what it took.
template <void (*body)(tfxrun&)>
void render_worker(intptr_t n) {
  tfxrun run;
  if (fx_begin(render_frame, int32_t(n), run) && fx_is_rgb8(run)) body(run);
  frame_done(render_frame, int32_t(n));
}

// Hue, saturation and value on 0..255 each.
void rgb_to_hsv255(int32_t red, int32_t green, int32_t blue, int32_t& h, int32_t& s, int32_t& v);
void hsv255_to_rgb(int32_t h, int32_t s, int32_t v, int32_t& red, int32_t& green, int32_t& blue);
// Super Nova's glow curve: 256 bytes along a Bezier curve from (0, 0) bending up to (255, 255).
void nova_curve_table(uint8_t curve[256]);
// The complex window of the Mandelbrot fractal after its zoom and pans (options 0..200, 100 none).
void mandelbrot_window(int32_t x_offset, int32_t y_offset, int32_t zoom, double& re_min, double& re_max,
                       double& im_min, double& im_max);
