// The shape of an ordinary brush built from its parameters (see make_brush_shape in brushes.h).
#include <cmath>
#include <numbers>

#include "app/resources/brushes.h"
#include "app/resources/patterns.h"
#include "image/kernels/ellipse_mask.h"
#include "image/kernels/plane_blur.h"
#include "os/rounding.h"

namespace {

constexpr int32_t ellipse_subsampling = 16;

// A byte from an interpolated value, which may overshoot a little where the interpolation reaches
// past the shape's edge.
template <class T>
uint8_t to_byte(T v) {
  return round_byte_in_range(v < T(0) ? T(0) : (v > T(255) ? T(255) : v));
}

// A mask of one coverage byte per pixel, rows without padding: 0 is empty, 255 is full. Each step
// below takes one and may change its size, so width and height must always be updated together
// with bytes.
struct tshape {
  std::vector<uint8_t> bytes;
  int32_t width = 0, height = 0;

  // The byte at (x, y); 0 outside the shape.
  uint8_t at(int64_t x, int64_t y) const {
    // The interpolation asks for neighbours one past the edge. Answering 0 lets the border blend
    // into emptiness, and stops a column past the end from reading the next row.
    if (x < 0 || y < 0 || x >= width || y >= height) return 0;
    return bytes[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
  }
};

tshape base_shape(int32_t size, int32_t hardness, int32_t shape_kind) {
  tshape shape;
  // A brush of one pixel is always full, whatever its hardness or kind.
  if (size <= 1) {
    shape.bytes.assign(1, 255);
    shape.width = shape.height = 1;
    return shape;
  }
  shape.width = shape.height = size;
  if (shape_kind == brush_shape_rectangle) shape.bytes.assign(static_cast<size_t>(size) * static_cast<size_t>(size), 255);
  else shape.bytes = ellipse_mask(size, size, ellipse_subsampling);  // any other kind is a circle
  if (hardness < brush_max_hardness) {
    int32_t w = 0, h = 0;
    // Hardness 128 gives a softening amount of (255 - 128) / 2 = 63, and 254 gives 0. The softened
    // mask reports its own size, which replaces the one set above.
    shape.bytes = soften_mask(shape.bytes.data(), shape.width, shape.height, (brush_max_hardness - hardness) / 2, w, h);
    shape.width = w;
    shape.height = h;
  }
  return shape;
}

// Every byte loses the mean of the pattern pixel under it, the pattern repeated from the corner.
void apply_texture(tshape& shape, int32_t pattern) {
  // Only -1 counts as loaded; with any other result the shape stays untextured.
  if (pattern == 0 || load_pattern_pixels(pattern) != -1) return;
  const tpatternrecord& p = pattern_at(pattern);
  // Also keeps the remainders below from dividing by zero.
  if (p.width <= 0 || p.height <= 0 || p.pixels.empty()) return;
  for (int32_t y = 0; y < shape.height; ++y)
    for (int32_t x = 0; x < shape.width; ++x) {
      const uint8_t* rgb = p.pixels.data() + (static_cast<size_t>(y % p.height) * static_cast<size_t>(p.width) +
                                              static_cast<size_t>(x % p.width)) * 3;
      uint8_t& b = shape.bytes[static_cast<size_t>(y) * static_cast<size_t>(shape.width) + static_cast<size_t>(x)];
      // Coverage 200 over a pixel of 90, 120, 150 (mean 120) becomes 80. A black pixel changes
      // nothing and a white one clears the byte.
      const int32_t v = b - (rgb[0] + rgb[1] + rgb[2]) / 3;
      b = static_cast<uint8_t>(v < 0 ? 0 : v);
    }
}

// The width squeezed to (101 - distortion) percent by linear interpolation along the rows; at
// least one column is kept.
void apply_distortion(tshape& shape, int32_t distortion) {
  // Distortion 1 means 100 percent, so there is nothing to squeeze.
  if (distortion <= 1) return;
  // A width of 40 at distortion 51 becomes 20. At distortion 100 it would be 0.4, which rounds to
  // 0 and is raised to 1.
  int32_t nw = round_int(static_cast<long double>(shape.width) * (101 - distortion) / 100);
  if (nw < 1) nw = 1;
  // Source columns per output column: from 40 to 20 the step is 2, so output column 3 reads source
  // column 6.
  const float step = static_cast<float>(shape.width) / static_cast<float>(nw);
  tshape out;
  out.width = nw;
  out.height = shape.height;
  out.bytes.resize(static_cast<size_t>(nw) * static_cast<size_t>(shape.height));
  for (int32_t y = 0; y < shape.height; ++y)
    for (int32_t x = 0; x < nw; ++x) {
      const float fx = static_cast<float>(x) * step;
      const int32_t ix = static_cast<int32_t>(std::trunc(fx));
      const float f = fx - static_cast<float>(ix);
      const float v = (1.0f - f) * static_cast<float>(shape.at(ix, y)) + f * static_cast<float>(shape.at(ix + 1, y));
      out.bytes[static_cast<size_t>(y) * static_cast<size_t>(nw) + static_cast<size_t>(x)] = to_byte(v);
    }
  shape = std::move(out);
}

// The shape turned by the angle about its middle, bilinear, in a box that holds its four corners.
void apply_rotation(tshape& shape, int32_t angle) {
  // Skipping angle 0 keeps the bytes exactly as they are, without resampling.
  if (angle <= 0) return;
  const double radians = angle * std::numbers::pi / 180.0;
  const double c = std::cos(radians), s = std::sin(radians);
  const int32_t w = shape.width, h = shape.height;
  // The corners are turned about the top left pixel rather than the middle, which is enough
  // because only the extent is used. A 10 x 4 shape at 90 degrees spans x from -3 to 0 and y from
  // 0 to 9, giving a box of 4 x 10.
  const int32_t corners[4][2] = {{0, 0}, {w - 1, 0}, {0, h - 1}, {w - 1, h - 1}};
  int32_t min_x = 0, max_x = 0, min_y = 0, max_y = 0;
  for (int32_t i = 0; i < 4; ++i) {
    const int32_t rx = round_int(corners[i][0] * c - corners[i][1] * s);
    const int32_t ry = round_int(corners[i][0] * s + corners[i][1] * c);
    if (i == 0 || rx < min_x) min_x = rx;
    if (i == 0 || rx > max_x) max_x = rx;
    if (i == 0 || ry < min_y) min_y = ry;
    if (i == 0 || ry > max_y) max_y = ry;
  }
  tshape out;
  out.width = max_x - min_x + 1;
  out.height = max_y - min_y + 1;
  out.bytes.resize(static_cast<size_t>(out.width) * static_cast<size_t>(out.height));
  for (int32_t y = 0; y < out.height; ++y)
    for (int32_t x = 0; x < out.width; ++x) {
      const double dx = x - out.width / 2, dy = y - out.height / 2;
      // Runs the rotation backwards, from each output pixel to its place in the source, so that no
      // output pixel is left without a value. Both middles use whole-number halves.
      const double sx = dx * c + dy * s + w / 2, sy = dy * c - dx * s + h / 2;
      // Truncation goes towards zero, so a position of -0.5 gives index 0 and fraction -0.5. With
      // neighbours 255 and 0 along that axis the sum is 1.5 * 255 = 382.5, which to_byte limits to
      // 255.
      const int64_t ix = static_cast<int64_t>(std::trunc(sx)), iy = static_cast<int64_t>(std::trunc(sy));
      const double fx = sx - static_cast<double>(ix), fy = sy - static_cast<double>(iy);
      const double v = shape.at(ix, iy) * (1 - fx) * (1 - fy) + shape.at(ix, iy + 1) * (1 - fx) * fy +
                       shape.at(ix + 1, iy) * fx * (1 - fy) + shape.at(ix + 1, iy + 1) * fx * fy;
      out.bytes[static_cast<size_t>(y) * static_cast<size_t>(out.width) + static_cast<size_t>(x)] = to_byte(v);
    }
  shape = std::move(out);
}

}  // namespace

// The order matters: the texture goes on before the squeeze and the turn, so the pattern is
// distorted along with the shape. The width and height returned are those after the last step and
// can differ from the size asked for.
std::vector<uint8_t> make_brush_shape(int32_t size, int32_t hardness, int32_t distortion, int32_t angle,
                                      int32_t shape_kind, int32_t texture_pattern, int32_t& width, int32_t& height) {
  tshape shape = base_shape(size, hardness, shape_kind);
  apply_texture(shape, texture_pattern);
  apply_distortion(shape, distortion);
  apply_rotation(shape, angle);
  width = shape.width;
  height = shape.height;
  return std::move(shape.bytes);
}
