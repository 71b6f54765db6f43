// The one size rule of the coverage planes that the rasterisers and blurs allocate: a plane may
// hold as many pixels as a full-size image grown by the widest feather on every side, so a long
// thin outline that runs off the image still gets its mask. A refused size gives an empty plane;
// the caller tells the user that memory ran short.
#pragma once
#include <cstdint>

#include "os/checked.h"

// A full-size image plus the reach of the widest feather (100) on each side, squared.
constexpr uint64_t max_plane_pixels = uint64_t{max_image_side + 256} * uint64_t{max_image_side + 256};

inline bool plane_size_ok(int64_t width, int64_t height) {
  if (width < 1 || height < 1) return false;
  uint64_t pixels;
  return checked_mul(static_cast<uint64_t>(width), static_cast<uint64_t>(height), &pixels) &&
         pixels <= max_plane_pixels;
}
