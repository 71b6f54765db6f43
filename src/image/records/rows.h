// Row and pixel access: how adjustments, effects, tools, plug-ins and the compositor
// read and write pixels of a layer, its mask, the selection and the composite, one row or one pixel
// at a time, in image coordinates. The layer routines pick the plane by the image's edit target
// (0 pixels, 1 mask, 2 selection; negative: they do nothing), clip to the layer, let the selection
// limit and soften writes, and keep excluded channels and a locked transparency.
//
// Row buffers hold x2 - x1 + 1 pixels of the image's bytes per pixel (4 bytes per pixel, v v v 0,
// in the mask and selection modes of the layer routines; 1 byte per pixel for the mask and
// selection routines). layer_put_row and layer_put_row_opacity work in place in the caller's row.
//
// Threads: every routine holds the tiled memory's lock for its run and uses scratch rows of its
// own thread, so effect workers may call them while the GUI thread renders and edits. The row
// readers and writers and the pixel readers hold it shared, so several workers copy rows at once;
// layer_put_pixel, selection_add_pixel (which read, change and write back one value) and
// composite_get_row hold it exclusive. Rows have no length limit of their own (the scratch rows
// are per thread and grow as needed).
#pragma once
#include <atomic>
#include <cstdint>

#include "image/memory/vbuffer.h"
#include "image/records/images.h"

// 0 while a paint stroke runs, -1 otherwise (written by the painting stroke).
extern std::atomic<int32_t> stroke_row_mode;
// 3 while a stroke runs, 1 otherwise (written by the painting stroke).
extern std::atomic<int32_t> selection_mix_shift;

// Told of every write into a selection mask, from any thread: the selection outline it shows is
// then out of date. Must be safe to call from any thread. Filled by the marching ants' set-up
// (overlays_setup, render/overlays/overlays_setup.cpp).
extern void (*selection_written_hook)();

void layer_get_row(int32_t image, int32_t layer, int32_t x1, int32_t y, int32_t x2, void* destination);
void layer_put_row(int32_t image, int32_t layer, int32_t x1, int32_t y, int32_t x2, void* source);
// A row faded by the running effect's global opacity (effect_put_transparency of the image).
void layer_put_row_opacity(int32_t image, int32_t layer, int32_t x1, int32_t y, int32_t x2, void* source);
// layer_put_row as if the active channel were 0 (the image record is not touched).
void layer_put_row_all_channels(int32_t image, int32_t layer, int32_t x1, int32_t y, int32_t x2,
                                void* source);
void layer_get_row_all_channels(int32_t image, int32_t layer, int32_t x1, int32_t y, int32_t x2,
                                void* destination);
// One pixel (up to 16 bytes) of the edit target.
void layer_get_pixel(int32_t image, int32_t layer, int32_t x, int32_t y, void* pixel);
void layer_put_pixel(int32_t image, int32_t layer, int32_t x, int32_t y, const void* pixel);
// A row of the composited pixels; bytes 255 outside the image.
void composite_get_row(int32_t image, int32_t x1, int32_t y, int32_t x2, void* destination);
// Mask bytes of a layer (the mask covers the layer, or the image for a layer without pixels).
void mask_get_row(int32_t image, int32_t layer, int32_t x1, int32_t y, int32_t x2, void* destination);
void mask_put_row(int32_t image, int32_t layer, int32_t x1, int32_t y, int32_t x2, const void* source);
void mask_get_byte(int32_t image, int32_t layer, int32_t x, int32_t y, uint8_t& byte);
// Selection bytes; 0 outside the selection box.
void selection_get_row(int32_t image, int32_t x1, int32_t y, int32_t x2, void* destination);
void selection_put_row(int32_t image, int32_t x1, int32_t y, int32_t x2, const void* source);
uint8_t selection_get_pixel(int32_t image, int32_t x, int32_t y);
// Inside the box: 0 and 255 are stored as they are, other values added to the byte (capped at 255).
void selection_add_pixel(int32_t image, int32_t x, int32_t y, int32_t value);

// A scratch row of at least 256000 bytes (16000 pixels of 16 bytes) of the calling thread: the
// shared `row_buffer` for row-wise work, one per thread.
uint8_t* thread_row_buffer();

// Keeps the image's edit target at the layer's pixels for the scope, holding the tiled memory's
// lock exclusive meanwhile: the row reads of the scope read pixels, and an effect's worker reading
// or writing rows of the image on its own thread (under the same lock, shared) never sees the
// borrowed target.
struct tpixeltarget {
  tvbufferlock hold;
  timagerecord& record;
  int32_t saved;
  explicit tpixeltarget(timagerecord& image) : record(image), saved(image.edit_target) {
    image.edit_target = edit_target_layer;
  }
  ~tpixeltarget() { record.edit_target = saved; }
  tpixeltarget(const tpixeltarget&) = delete;
  tpixeltarget& operator=(const tpixeltarget&) = delete;
};
