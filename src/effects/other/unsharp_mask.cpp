// Unsharp mask: the rectangle blurred by the Gaussian blur's own passes (the same weights, rows then
// columns into a work buffer of the host), then every pixel pushed away from its blurred copy by
// Amount / 25, the transparency taken from the blurred copy. 8-bit RGB and CMYK mix their colour
// bytes rounded and clamped (CMYK's padding bytes come from the work buffer, which carries them);
// HDR mixes its floats without limits. A stop in either blur pass leaves the layer untouched; the
// mixing pass is not stopped, as it writes the layer.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "effects/blur/blur_effects.h"
#include "effects/other/other_effects.h"

namespace {

struct tunsharpjob {
  int64_t row_bytes;
  int32_t colours;  // 8-bit colour bytes mixed: 3 RGB, 4 CMYK; 0 for HDR's floats
  float k;
};

uint8_t unsharp_byte(int32_t unfiltered, int32_t blurred, float k) {
  // Exact in double: a 9-bit difference times a float, plus a byte.
  const double v = double(unfiltered - blurred) * double(k) + double(blurred);
  return uint8_t(std::clamp<long>(std::lrint(v), 0, 255));
}

void unsharp_mix(const tunsharpjob& u, const teffectrun& run, const uint8_t* blurred, uint8_t* row) {
  const int32_t bpp = run.bpp;
  for (int32_t i = 0; i < run.width; ++i) {
    uint8_t* p = row + int64_t(i) * bpp;
    const uint8_t* b = blurred + int64_t(i) * bpp;
    if (u.colours > 0) {
      for (int32_t c = 0; c < u.colours; ++c) p[c] = unsharp_byte(p[c], b[c], u.k);
      std::memcpy(p + u.colours, b + u.colours, size_t(bpp - u.colours));
    } else {
      float o[3], m[3];
      std::memcpy(o, p, 12);
      std::memcpy(m, b, 12);
      for (int32_t c = 0; c < 3; ++c) o[c] = float((double(o[c]) - double(m[c])) * double(u.k) + double(m[c]));
      std::memcpy(p, o, 12);
      std::memcpy(p + 12, b + 12, 4);
    }
  }
}

// A blurred row mixed with the layer's row, on the blur's threads.
void unsharp_mix_row(const teffectrun& run, const void* context, int32_t r, uint8_t* blurred, uint8_t* row) {
  const tunsharpjob& u = *static_cast<const tunsharpjob*>(context);
  const int32_t y = run.y1 + r;
  run.api->layer_get_row(run.image, run.layer, run.x1, y, run.x2, row);
  unsharp_mix(u, run, blurred, row);
  run.api->layer_put_row(run.image, run.layer, run.x1, y, run.x2, row);
}

void unsharp_rows(teffectrun& run) {
  const timagerecord& image = *run.record;
  tunsharpjob u{};
  if (image.color_model == color_model_rgb && image.bytes_per_channel == 1 && run.bpp == 4)
    u.colours = 3;
  else if (image.color_model == color_model_cmyk && image.bytes_per_channel == 1 && run.bpp == 8)
    u.colours = 4;
  else if (!(image.color_model == color_model_hdr && run.bpp == 16))
    return;
  const int32_t amount = int32_t(std::clamp<intptr_t>(frame_option(run.api, 0, 50), 1, 100));
  const int32_t radius = int32_t(std::clamp<intptr_t>(frame_option(run.api, 1, 10), 1, 200));
  u.k = float(amount) / 25.0f;
  u.row_bytes = int64_t(run.width) * run.bpp;
  thostbuffer work(run.api, u.row_bytes * run.height, static_cast<int32_t>(u.row_bytes));
  // The mixing is the blur's last pass, on the threads that blurred: no second crew to wake, and
  // rows taken one at a time end the threads together.
  if (work) gaussian_blur_into(run, radius, work.handle(), tblurfinish{unsharp_mix_row, &u});
}

}  // namespace

void worker_unsharp_mask(intptr_t n) { other_worker<unsharp_rows>(n); }
