// The blur plug-in's eleven workers and the pieces its Gaussian and depth-of-field effects share:
// the kernel of a standard deviation and the convolution of lines in single precision.
#pragma once
#include <cstdint>

#include "effects/frame/effect_run.h"
#include "image/kernels/plane_blur.h"

// The blur plug-in's frame (blur_plugin.cpp).
extern tpluginframe blur_frame;

inline bool blur_begin(int32_t n, teffectrun& run) { return effect_begin(blur_frame, n, run); }

// The worker body run inside its frame: the body frees what it took as its blocks go out of
// scope, then the done flag is set.
template <void (*body)(teffectrun&)>
void blur_worker(intptr_t n) {
  teffectrun run;
  if (blur_begin(static_cast<int32_t>(n), run)) body(run);
  frame_done(blur_frame, static_cast<int32_t>(n));
}

void worker_blur(intptr_t n);
void worker_cross_blur(intptr_t n);
void worker_diagonal_blur(intptr_t n);
void worker_fire_blur(intptr_t n);
void worker_gaussian_blur(intptr_t n);
void worker_motion_blur(intptr_t n);
void worker_radial_blur(intptr_t n);
void worker_zoom_blur(intptr_t n);
void worker_smart_blur(intptr_t n);
void worker_area_blur(intptr_t n);
void worker_depth_of_field(intptr_t n);

// Depth of field's options (a layer without a mask gets the depth-map message instead), the
// undo of its mask flag before a run, and the flag cleared on the GUI thread after a run.
void depth_of_field_options(tpluginapi* api);
void depth_of_field_prepare(tpluginapi* api);
void depth_of_field_finished(int32_t n);

// What becomes of each row of a finished blur: row r of the rectangle (0 .. height - 1) in blurred
// (width x bpp bytes, which the procedure may change), scratch a row of as many bytes for its own
// use. Called once a row on any of the blur's threads, after both passes ended without a stop.
struct tblurfinish {
  void (*row)(const teffectrun& run, const void* context, int32_t r, uint8_t* blurred, uint8_t* scratch);
  const void* context;
};

// The Gaussian blur's row and column passes over the rectangle into a host buffer of its rows
// (width x bpp bytes each) at the radius (standard deviation radius / 10 pixels), then every row to
// finish, all on the same blur_thread_count threads, with progress over width + height units (the
// finishing rows report none and are not stopped). False when the layout is not one the Gaussian
// blur handles, memory failed or the run was stopped before the rows went to finish. Unsharp mask
// blurs its copy this way and mixes each row into the layer.
bool gaussian_blur_into(teffectrun& run, int32_t radius, tvbufferhandle work, const tblurfinish& finish);

// Worker threads beside the calling one that the Gaussian blur uses (0: one per processor); a
// test or benchmark sets 1 for a single thread.
extern int32_t blur_thread_count;

// ---- Integer line walker of Motion and Zoom blur ----
struct tlinewalk {
  int32_t x, y, n;
  int32_t e, a, b;
  int32_t sx, sy;
  bool x_major;
};
void line_init(tlinewalk& w, int32_t xa, int32_t ya, int32_t xb, int32_t yb);
// The current point, then one step on.
void line_step(tlinewalk& w, int32_t& x, int32_t& y);
