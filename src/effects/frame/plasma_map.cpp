// The plasma fractal of the height maps (see plasma_map.h).
#include "effects/frame/plasma_map.h"

// The + 1 keeps each corner nonzero, as 0 means unset; plasma_subdivide averages the corners
// without checking them, so they must be set first.
void plasma_corners(tplasmamap& m) {
  const int32_t r = m.width - 1, b = m.height - 1;
  plasma_at(m, 0, 0) = uint8_t(frame_random(*m.frame, 192) + 1);
  plasma_at(m, 0, b) = uint8_t(frame_random(*m.frame, 192) + 1);
  plasma_at(m, r, 0) = uint8_t(frame_random(*m.frame, 192) + 1);
  plasma_at(m, r, b) = uint8_t(frame_random(*m.frame, 192) + 1);
}

int32_t plasma_displace(tplasmamap& m, int32_t spread, int32_t sum, int32_t divisor) {
  const int64_t r = frame_random(*m.frame, uint32_t(2 * int64_t(spread)));
  // With sum 200, spread 10 and divisor 2, r is 0..19 and q lies in 95..105.
  const int64_t q = (int64_t(sum) + spread - r) / divisor;
  // The narrow form wraps: a quotient of 40000 becomes -25536 and ends at 1, where the wide form
  // ends at cap.
  int32_t v = m.wide_quotient ? int32_t(q) : int32_t(int16_t(q));
  if (v < 1) v = 1;
  if (v > m.cap) v = m.cap;
  return v;
}

void plasma_subdivide(tplasmamap& m, int32_t left, int32_t top, int32_t bottom, int32_t right) {
  // A rectangle with only one side below 2 still splits along the other.
  if (right - left < 2 && bottom - top < 2) return;
  const int32_t mx = left + (right - left) / 2;
  // Each division truncates: a 64 by 64 rectangle at roughness 50 gives 213, then 106.
  const int32_t spread = int32_t(int64_t((right + bottom - left - top) * 5 / 3) * m.roughness / 100);
  auto displace = [&](int32_t sum, int32_t d) { return uint8_t(plasma_displace(m, spread, sum, d)); };
  // Neighbouring rectangles share edges, so a midpoint already set is kept and costs no draw;
  // reordering these steps or the recursive calls changes the random sequence and the map.
  if (!plasma_at(m, mx, top)) plasma_at(m, mx, top) = displace(plasma_at(m, left, top) + plasma_at(m, right, top), 2);
  if (!plasma_at(m, mx, bottom))
    plasma_at(m, mx, bottom) = displace(plasma_at(m, left, bottom) + plasma_at(m, right, bottom), 2);
  const int32_t my = top + (bottom - top) / 2;
  if (!plasma_at(m, left, my)) plasma_at(m, left, my) = displace(plasma_at(m, left, top) + plasma_at(m, left, bottom), 2);
  if (!plasma_at(m, right, my))
    plasma_at(m, right, my) = displace(plasma_at(m, right, top) + plasma_at(m, right, bottom), 2);
  if (!plasma_at(m, mx, my))
    plasma_at(m, mx, my) = displace(plasma_at(m, left, top) + plasma_at(m, right, bottom) + plasma_at(m, left, bottom) +
                                        plasma_at(m, right, top),
                                    4);
  plasma_subdivide(m, left, top, my, mx);
  plasma_subdivide(m, mx, top, my, right);
  plasma_subdivide(m, left, my, bottom, mx);
  plasma_subdivide(m, mx, my, bottom, right);
}
