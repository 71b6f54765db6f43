// The coverage mask of a subpath: its segments flattened into a polygon (the anchor box's corner as
// origin, 101 points a curve, points closer than 3 pixels to the last kept one dropped, a straight
// piece back to the first point) and filled anti-aliased by the even-odd rule. The mask reports
// where its top-left pixel lies in the image (the rounded polygon minimum, which a curve bulging
// beyond its anchors puts outside the anchor box), and with a clip box it is made only inside that
// box, so a far control point cannot ask for a huge mask. Any thread for a subpath of its own.
#pragma once
#include <cstdint>
#include <vector>

#include "image/records/image_records.h"

// A box of image pixels, both corners included.
struct tmaskclip {
  int32_t x1, y1, x2, y2;
};

// The mask: width x height bytes (0 .. 255), its top-left pixel at (left, top) in the image. Empty
// with all four figures 0 when fewer than 3 points are kept, the subpath has no segment, or
// nothing of it lies inside the clip box.
struct tpathmask {
  std::vector<uint8_t> bytes;
  int32_t width = 0, height = 0;
  int32_t left = 0, top = 0;
};

tpathmask subpath_mask(const tsubpathrecord& subpath, const tmaskclip* clip = nullptr);

// The mask of the subpath of the path of the image (1-based numbers); empty when either is missing.
tpathmask path_mask(int32_t image, int32_t path, int32_t subpath, const tmaskclip* clip = nullptr);
