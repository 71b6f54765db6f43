// The render state of every image and the operations that mark an image for re-rendering. Every
// change of pixels, layers, masks, effects, channel visibility or colour settings marks a
// rectangle; the compositor then renders that band, a step of rows at a time, from the idle task
// "RenderImages", from waitwhilerender, or at once on the direct path of the tools (invalidate the
// rectangle with enough rows per step, clear render_full, call render_image once when
// render_band_valid is -1, then put rows_per_step back to 256 and render_full to -1).
//
// The record of image n is render_state[n] (image/records/images.h): the band being rendered (first and
// last column, first row, next row, last row), done (-1 nothing pending), composite ready (-1 once
// all pending work of the image has been rendered since it was made) and the animation frame.
//
// A new rectangle never drops work: when it arrives while a band still has rows to render, those
// rows (less what the new rectangle covers) are kept in a per-image backlog and rendered after it,
// from where the band stopped. The render of the new rectangle comes first, so the direct path
// renders exactly what it asked for.
//
// GUI thread only; the flags are plain -1/0 globals.
#pragma once
#include <cstdint>

// Rows one render_image call renders: 256 after invalidate_image, set by invalidate_image_rect.
extern int32_t rows_per_step;
// -1 normally; while 0 the compositor neither counts histograms nor redraws the window or reports
// changed layers at the end of a band (the direct path sets it around its call).
extern int32_t render_full;
// Set by invalidate_image_rect only: -1 accepted, 0 refused.
extern int32_t render_band_valid;
// -1 when the last render_images found an image with pending work; the main loop's event pump
// then polls instead of blocking.
extern int32_t render_pending;

// Marks the whole image (dropping any backlog, which it covers); rows_per_step 256, render_full -1.
// No checks: the caller passes an image in use.
void invalidate_image(int32_t image);
// Marks a rectangle (inclusive corners, image pixels). Refused, with render_band_valid 0 and
// nothing changed, when it lies wholly outside the image, x2 < x1, y2 < y1, rows_per_step is not
// above 0 or the image is not in use. Otherwise clamped to the image; it becomes the band, the
// unrendered rows of a pending band go to the backlog, and rows_per_step is the given count, or the
// clamped height when that is smaller. render_full is not touched.
void invalidate_image_rect(int32_t image, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t rows_per_step);

// For the compositor, at the end of a band: makes the most recently kept backlog rectangle the band
// (done stays 0) and returns true, or returns false when none is left.
bool render_next_band(int32_t image);
// Rectangles waiting in the image's backlog.
int32_t render_backlog_count(int32_t image);
