// Volumetric fog: a plasma-fractal height map of the rectangle, smoothed along the rows, laid over
// the layer in the fog colour, denser where the map is higher. Only the smoothing can be stopped,
// and a stop there leaves the layer untouched.
#include <algorithm>
#include <cstring>

#include "effects/frame/gradient_table.h"
#include "effects/frame/plasma_map.h"
#include "effects/frame/plugin_helpers.h"
#include "effects/weather/weather_effects.h"

namespace {

// Builds a byte map of the rectangle, smooths it and uses it to choose, pixel by pixel, how
// strongly the fog colour covers the layer. The corners are set before the subdivision fills in
// the rest, and the smoothing runs over the finished map. A 256-entry table then turns map values
// into colour and transparency, and each layer row is read, blended and put back.
void fog_rows(tfxrun& run) {
  const int32_t w = run.width, h = run.height;
  const int32_t op = percent_byte(int32_t(frame_option(run.api, 0, 25)));
  tplasmamap m;
  m.width = w;
  m.height = h;
  m.cap = percent_byte(int32_t(frame_option(run.api, 1, 2)));
  m.roughness = std::clamp(int32_t(frame_option(run.api, 2, 100)), 0, 100);
  m.wide_quotient = true;
  m.frame = &weather_frame;
  int32_t color[3];
  option_color(run.api, 3, color, 255, 255, 255);
  const int32_t ambient = int32_t(frame_option(run.api, 4, 0));
  if (!run.api->composite_pixel) return;
  thostblock<uint8_t> map(run.api, int64_t(w) * h), row(run.api, int64_t(w) * 4), line(run.api, w);
  if (!map || !row || !line) return;
  m.map = map.get();
  std::memset(m.map, 0, size_t(int64_t(w) * h));
  plasma_corners(m);
  plasma_subdivide(m, 0, 0, h - 1, w - 1);
  // Clamps the column only, so samples beyond the left or right end repeat the edge value; the row
  // must already be in range.
  auto at = [&](int32_t x, int32_t y) -> uint8_t& { return plasma_at(m, std::clamp(x, 0, w - 1), y); };
  for (int32_t y = 0; y < h; ++y) {
    if (effect_step(run, y + 1, h)) return;
    // Smooths in place: the three samples to the left are already smoothed and the three to the
    // right are not, which carries values along the row. Six samples of 255 still average to 255,
    // so the result fits a byte.
    for (int32_t x = 0; x < w; ++x)
      at(x, y) = uint8_t((at(x - 8, y) + at(x - 4, y) + at(x - 2, y) + at(x + 2, y) + at(x + 4, y) + at(x + 8, y)) / 6);
  }
  tgradienttable table;
  // These are transparencies, 255 being clear. The densest fog gets t0 and the thinnest te; the
  // maximum keeps a high Ambient from making thin fog denser than thick fog.
  const int32_t t0 = 255 - op, te = std::max(t0, 255 - percent_byte(ambient));
  const uint8_t from[4] = {uint8_t(color[0]), uint8_t(color[1]), uint8_t(color[2]), uint8_t(t0)};
  const uint8_t to[4] = {uint8_t(color[0]), uint8_t(color[1]), uint8_t(color[2]), uint8_t(te)};
  gradient_ramp(table, 0, 255, from, to);
  for (int32_t y = run.y1; y <= run.y2; ++y) {
    run.api->layer_get_row(run.image, run.layer, run.x1, y, run.x2, row.get());
    for (int32_t i = 0; i < w; ++i) {
      // The index is reversed because the table runs from dense to thin: map value 255 takes entry
      // 0, with transparency t0, and map value 0 takes entry 255.
      const uint8_t* f = table.entries[255 - plasma_at(m, i, y - run.y1)];
      blend_over(run.api, row.get() + int64_t(i) * 4, f[0], f[1], f[2], f[3]);
    }
    run.api->layer_put_row(run.image, run.layer, run.x1, y, run.x2, row.get());
  }
}

}  // namespace

void weather_fog(intptr_t n) { weather_worker<fog_rows>(n); }
