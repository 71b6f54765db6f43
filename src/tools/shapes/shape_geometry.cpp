// The drag direction and points along it.
#include "tools/shapes/shape_geometry.h"

#include <cmath>
#include <algorithm>
#include <cstdlib>

#include "os/rounding.h"

namespace {
// One degree in radians, in single precision: drag_angle adds it up step by step and point_along
// multiplies by it.
constexpr float degree = 3.14159265358979f / 180.0f;
}

float drag_length(int32_t start_x, int32_t start_y, int32_t end_x, int32_t end_y) {
  const float dx = static_cast<float>(end_x - start_x), dy = static_cast<float>(end_y - start_y);
  return std::sqrt(dx * dx + dy * dy);
}

int32_t drag_angle(int32_t start_x, int32_t start_y, int32_t end_x, int32_t end_y) {
  const float length = drag_length(start_x, start_y, end_x, end_y);
  int32_t best = 0, best_distance = 10000;
  float a = 0.0f;
  for (int32_t n = 0; n < 360; ++n, a += degree) {
    // Screen y grows downwards, so the sine is subtracted to make angles run counter-clockwise.
    const int32_t qx = start_x + round_int(length * std::cos(a)), qy = start_y - round_int(length * std::sin(a));
    const int32_t distance = std::abs(qx - end_x) + std::abs(qy - end_y);
    // The strict comparison keeps the first of equal candidates; a drag of length zero therefore
    // gives 0.
    if (distance < best_distance) {
      best_distance = distance;
      best = n;
    }
  }
  return best;
}

void point_along(int32_t x, int32_t y, float distance, float degrees, int32_t& out_x, int32_t& out_y) {
  const float a = degrees * degree;
  out_x = round_int(x + distance * std::cos(a));
  out_y = round_int(y - distance * std::sin(a));
}

// 67 / 45 is 1.49 and gives 45, 68 / 45 is 1.51 and gives 90; 338 would round to 360 and is held
// at 315.
int32_t angle_to_45(int32_t degrees) { return std::min(round_int(degrees / 45.0L) * 45, 315); }
