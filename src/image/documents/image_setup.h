// Image unit set-up and hooks: image_init gives the unit's globals their defaults,
// fills the thirteen host callbacks that the plug-in host copies into its host record, and installs
// the hooks through which the undo store reaches the layer routines.
#pragma once
#include <cstdint>

#include "image/undo/undo_hooks.h"

// The thirteen procedures that reset_plugin_api (plug-in host) copies into the host record, in slot
// order. Pixel arguments are the image's layout (up to 16 bytes); rows as in rows.h.
struct thostcallbacks {
  void (*progress)(int32_t done, int32_t total);                                                   // 1
  void (*layer_get_pixel)(int32_t image, int32_t layer, int32_t x, int32_t y, void* pixel);        // 2
  void (*layer_put_pixel)(int32_t image, int32_t layer, int32_t x, int32_t y, const void* pixel);  // 3
  void (*layer_get_row)(int32_t image, int32_t layer, int32_t x1, int32_t y, int32_t x2,
                        void* destination);                                                              // 4
  void (*layer_put_row)(int32_t image, int32_t layer, int32_t x1, int32_t y, int32_t x2, void* source);  // 5
  void (*composite_pixel)(int32_t lower_r, int32_t lower_g, int32_t lower_b, int32_t lower_t, int32_t upper_r,
                          int32_t upper_g, int32_t upper_b, int32_t upper_t, int32_t& r, int32_t& g,
                          int32_t& b, int32_t& t);                                                // 6
  bool (*image_composite_read)(int32_t image, int64_t offset, void* destination, int32_t count);  // 7
  void (*mask_get_row)(int32_t image, int32_t layer, int32_t x1, int32_t y, int32_t x2,
                       void* destination);  // 8
  void (*mask_put_row)(int32_t image, int32_t layer, int32_t x1, int32_t y, int32_t x2,
                       const void* source);                                                         // 9
  void (*selection_get_row)(int32_t image, int32_t x1, int32_t y, int32_t x2, void* destination);   // 10
  void (*selection_put_row)(int32_t image, int32_t x1, int32_t y, int32_t x2, const void* source);  // 11
  int32_t (*add_full_layer)(int32_t image);                                                         // 12
  int32_t (*add_layer)(int32_t image, int32_t width, int32_t height, int32_t red, int32_t green, int32_t blue,
                       int32_t transparency);  // 13
};
extern thostcallbacks host_callbacks;

// The undo store's hooks (undo_free_layer_hook ...) are in image/undo/undo_hooks.h.

// Host callback 1: progress_step_hook when set.
void image_progress_step(int32_t done, int32_t total);

// The set-up: selection_mix_shift 1, stroke_row_mode -1, every render state done (-1), the host
// callbacks, the undo hooks and the current image of the readiness report. Runs once at start-up before the configuration is read; running it
// again sets the same values.
void image_init();
