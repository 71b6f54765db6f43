// Clouds: a plasma-fractal height map of the rectangle, smoothed, then coloured through the
// gradient table (high values take the gradient's start), replacing, adding to or subtracting
// from the layer. Only the smoothing can be stopped, and a stop there leaves the layer untouched.
#include <algorithm>
#include <cstring>

#include "effects/frame/gradient_table.h"
#include "effects/frame/plasma_map.h"
#include "effects/frame/plugin_helpers.h"
#include "effects/render/render_effects.h"

namespace {

void clouds_rows(tfxrun& run) {
  const int32_t w = run.width, h = run.height;
  tplasmamap m;
  m.width = w;
  m.height = h;
  m.cap = percent_byte(int32_t(frame_option(run.api, 0, 100)));
  m.frame = &render_frame;
  thostblock<uint8_t> map(run.api, int64_t(w) * h), row(run.api, int64_t(w) * 4);
  if (!map || !row) return;
  m.map = map.get();
  std::memset(m.map, 0, size_t(int64_t(w) * h));
  plasma_corners(m);
  plasma_subdivide(m, 0, 0, h - 1, w - 1);
  for (int32_t y = 1; y <= h - 2; ++y) {
    if (effect_step(run, y, h)) return;
    for (int32_t x = 1; x <= w - 2; ++x)
      plasma_at(m, x, y) = uint8_t((plasma_at(m, x, y) + plasma_at(m, x - 1, y) + plasma_at(m, x + 1, y) +
                                    plasma_at(m, x, y - 1) + plasma_at(m, x, y + 1)) / 5);
  }
  tgradienttable table;
  host_gradient_table(run.api, table);
  const int32_t t = 255 - percent_byte(int32_t(frame_option(run.api, 1, 100)));
  const int32_t method = int32_t(frame_option(run.api, 2, 1));
  for (int32_t y = run.y1; y <= run.y2; ++y) {
    run.api->layer_get_row(run.image, run.layer, run.x1, y, run.x2, row.get());
    for (int32_t i = 0; i < w; ++i) {
      uint8_t* p = row.get() + int64_t(i) * 4;
      uint8_t c[4];
      std::memcpy(c, table.entries[255 - plasma_at(m, i, y - run.y1)], 4);
      for (int32_t k = 0; k < 3; ++k) {
        if (method == 2) c[k] = uint8_t(std::min(255, p[k] + c[k]));
        else if (method == 3) c[k] = uint8_t(std::max(0, p[k] - c[k]));
      }
      if (t == 0) std::memcpy(p, c, 4);
      else blend_over(run.api, p, c[0], c[1], c[2], t);
    }
    run.api->layer_put_row(run.image, run.layer, run.x1, y, run.x2, row.get());
  }
}

}  // namespace

void render_clouds(intptr_t n) { render_worker<clouds_rows>(n); }
