// The state the menus read before they build: the current image, its record and its current layer,
// with the tests several menus share. GUI thread only.
#pragma once
#include <cstdint>

struct timagerecord;
struct tlayerrecord;

struct tmenuimage {
  int32_t image = 0;              // current_image, 0 none
  timagerecord* record = nullptr;  // nil without an image
  tlayerrecord* layer = nullptr;   // the current layer, nil without one

  bool any() const { return record != nullptr; }
  bool selection() const;      // the image has a selection
  bool layer_kind(int32_t kind) const;
  bool raster() const { return layer_kind(1); }
  bool layer_mask() const;     // the current layer has a mask
  bool animation() const;
  int32_t layer_count() const;
  int32_t current_layer() const;
};

tmenuimage menu_image();

// The screen point at the middle of the image window's client area.
void image_window_centre(int32_t image, int32_t& x, int32_t& y);
