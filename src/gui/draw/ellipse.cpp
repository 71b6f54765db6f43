// The midpoint ellipse stepping and its dashed plotter.
#include "gui/draw/ellipse.h"

#include "gui/surface/primitives.h"

// Steps one quadrant of an ellipse and hands each point to the hooked plotter; the dashed one
// mirrors it and advances ellipse_step.
void (*ellipse_plot_hook)(int32_t cx, int32_t cy, int32_t x, int32_t y) = nullptr;
int32_t ellipse_step = 0;

void dashed_ellipse_plot(int32_t cx, int32_t cy, int32_t x, int32_t y) {
  const int32_t pixel = ellipse_step % 32 >= 16 ? color_white : 0;
  put_pixel_clipped(cx + x, cy + y, pixel);
  put_pixel_clipped(cx - x, cy + y, pixel);
  put_pixel_clipped(cx + x, cy - y, pixel);
  put_pixel_clipped(cx - x, cy - y, pixel);
  ellipse_step += 4;
}

void rubber_ellipse(int32_t cx, int32_t cy, int32_t rx, int32_t ry, int32_t /*unused*/, uint8_t mode) {
  if (rx == 0 || ry == 0) return;
  if (mode == 1) ellipse_plot_hook = dashed_ellipse_plot;
  ellipse_step = 0;
  void (*plot)(int32_t, int32_t, int32_t, int32_t) = ellipse_plot_hook;
  if (!plot) return;
  // 64-bit terms: 2 a2 ry passes the int32 range from radii of about a thousand pixels on.
  const int64_t a2 = static_cast<int64_t>(rx) * rx, b2 = static_cast<int64_t>(ry) * ry;
  int64_t x = 0, y = ry, gx = 0, gy = 2 * a2 * ry;
  int64_t d = b2 - a2 * ry + a2 / 4;
  // gx is 2 b2 x and gy is 2 a2 y; while gx is smaller the outline is flatter than 45 degrees.
  // Radii 4 and 2 give (0, 2), (1, 2), (2, 2), (3, 1) here, then (4, 0) below.
  while (gx < gy) {
    plot(cx, cy, static_cast<int32_t>(x), static_cast<int32_t>(y));
    if (d >= 0) {
      --y;
      gy -= 2 * a2;
      d -= gy;
    }
    ++x;
    gx += 2 * b2;
    d += b2 + gx;
  }
  // Moves the tested midpoint from (x + 1, y - 1/2) to (x + 1/2, y - 1), because from here y steps
  // every time.
  d += ((3 * (a2 - b2)) / 2 - (gx + gy)) / 2;
  while (y >= 0) {
    plot(cx, cy, static_cast<int32_t>(x), static_cast<int32_t>(y));
    if (d <= 0) {
      ++x;
      gx += 2 * b2;
      d += gx;
    }
    --y;
    gy -= 2 * a2;
    d += a2 - gy;
  }
}
