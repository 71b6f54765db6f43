// The Gaussian blur and unsharp-mask dabs (see brushfx_dabs.h). The dab box grown by the kernel's
// taps is blurred separably, rows then columns, into the stroke's work buffer through the product
// table brushfx_kernel (weight x byte value: one look-up and one addition a tap); then the blurred
// or sharpened pixels are laid over the layer by the stamp's coverage. The opacity (255 - T) is
// blurred with the colours, so transparency around the dab (outside the layer too) is pulled in.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "app/config/settings_tools.h"
#include "image/records/images.h"
#include "image/records/rows.h"
#include "liveeffects/effect_planes.h"
#include "os/memory.h"
#include "os/rounding.h"
#include "tools/brushfx/brushfx_dabs.h"
#include "tools/paint/dab_engine.h"
#include "tools/paint/paint_over.h"

namespace {

inline const float* kernel_row(int32_t t) { return brushfx_kernel + int64_t(t + 128) * gaussian_table_entries; }

// Filters n four-byte pixels held at line[taps .. taps + n - 1] (the taps before and after are
// filled here with the end pixels repeated) into out, one pixel every step bytes.
void filter_line(uint8_t* line, int32_t n, int32_t taps, uint8_t* out, int64_t step) {
  uint8_t* first = line + int64_t{taps} * 4;
  uint8_t* last = first + int64_t{n - 1} * 4;
  for (int32_t i = 1; i <= taps; ++i) {
    std::memcpy(first - int64_t{i} * 4, first, 4);
    std::memcpy(last + int64_t{i} * 4, last, 4);
  }
  for (int32_t m = 0; m < n; ++m) {
    float red = 0.0f, green = 0.0f, blue = 0.0f, opacity = 0.0f;
    const uint8_t* p = line + int64_t{m} * 4;
    for (int32_t j = -taps; j <= taps; ++j, p += 4) {
      const float* k = kernel_row(j);
      red += k[p[0]];
      green += k[p[1]];
      blue += k[p[2]];
      opacity += k[255 - p[3]];
    }
    uint8_t* o = out + m * step;
    o[0] = red > 255.0f ? 255 : round_byte_in_range(red);
    o[1] = green > 255.0f ? 255 : round_byte_in_range(green);
    o[2] = blue > 255.0f ? 255 : round_byte_in_range(blue);
    o[3] = opacity > 255.0f ? 0 : static_cast<uint8_t>(255 - round_byte_in_range(opacity));
  }
}

// The work buffer of at least size bytes; false (the dab is skipped) when it cannot be had.
bool work_buffer(int64_t size) {
  if (brushfx_work_buffer && brushfx_work_size >= size) return true;
  void* grown = size > 0 && uint64_t(size) <= SIZE_MAX ? std::malloc(static_cast<size_t>(size)) : nullptr;
  if (!grown) return false;
  if (brushfx_work_buffer) mem_free(brushfx_work_buffer);
  brushfx_work_buffer = static_cast<uint8_t*>(grown);
  brushfx_work_size = size;
  return true;
}

// Steps 1 to 5 of both dabs: the padded box blurred into the work buffer. False when the dab does
// nothing (same point, no stamp, no kernel, no work buffer).
bool blur_box(int32_t x, int32_t y, tstamp& st, int32_t& x0, int32_t& y0) {
  if (repeats_last_dab(x, y)) return false;
  if (!brushfx_kernel || !active_stamp(st) || st.colour) return false;
  const int32_t taps = brushfx_kernel_taps;
  const int32_t fw = st.width + 2 * taps, fh = st.height + 2 * taps;
  uint8_t* line = thread_row_buffer();
  if ((int64_t{std::max(fw, fh)} + 2 * taps) * 4 > 256000) return false;
  if (!work_buffer(int64_t{fw} * fh * 4)) return false;
  x0 = x - st.width / 2;
  y0 = y - st.height / 2;
  const int32_t layer = image_table[stroke_image].current_layer;
  const int64_t stride = int64_t{fw} * 4;
  for (int32_t row = 0; row < fh; ++row) {
    layer_get_row(stroke_image, layer, x0 - taps, y0 - taps + row, x0 - taps + fw - 1, line + int64_t{taps} * 4);
    filter_line(line, fw, taps, brushfx_work_buffer + row * stride, 4);
  }
  for (int32_t column = 0; column < fw; ++column) {
    uint8_t* top = brushfx_work_buffer + int64_t{column} * 4;
    for (int32_t row = 0; row < fh; ++row) std::memcpy(line + int64_t{taps + row} * 4, top + row * stride, 4);
    filter_line(line, fh, taps, top, stride);
  }
  return true;
}

// Step 6 of both dabs: each dab row's pixels laid over by the rule.
template <class F>
void lay_rows(const tstamp& st, int32_t x0, int32_t y0, F lay) {
  const int32_t taps = brushfx_kernel_taps;
  const int64_t stride = int64_t{st.width + 2 * taps} * 4;
  const int32_t layer = image_table[stroke_image].current_layer;
  uint8_t* row = thread_row_buffer();
  for (int32_t m = 0; m < st.height; ++m) {
    layer_get_row(stroke_image, layer, x0, y0 + m, x0 + st.width - 1, row);
    const uint8_t* blurred = brushfx_work_buffer + (taps + m) * stride + int64_t{taps} * 4;
    const uint8_t* stamp = st.pixels + int64_t{m} * st.width;
    for (int32_t c = 0; c < st.width; ++c) lay(row + int64_t{c} * 4, blurred + int64_t{c} * 4, stamp[c]);
    layer_put_row(stroke_image, layer, x0, y0 + m, x0 + st.width - 1, row);
  }
  count_dab();
}

}  // namespace

void dab_brushfx_blur(int32_t x, int32_t y) {
  tstamp st;
  int32_t x0 = 0, y0 = 0;
  if (!blur_box(x, y, st, x0, y0)) return;
  lay_rows(st, x0, y0, [](uint8_t* pixel, const uint8_t* blurred, int32_t k) {
    paint_over4(pixel, blurred, std::min(255, 255 - k + blurred[3]));
  });
}

void dab_brushfx_unsharp(int32_t x, int32_t y) {
  tstamp st;
  int32_t x0 = 0, y0 = 0;
  if (!blur_box(x, y, st, x0, y0)) return;
  const long double a = static_cast<float>(brushfx_sharpen_amount) / 25.0f;
  lay_rows(st, x0, y0, [a](uint8_t* pixel, const uint8_t* blurred, int32_t k) {
    uint8_t e[4] = {0, 0, 0, 0};
    for (int32_t j = 0; j < 3; ++j) e[j] = round_byte(blurred[j] + a * (pixel[j] - blurred[j]));
    paint_over4(pixel, e, 255 - k);
  });
}
