// Toxic rain and Shingle, pixel by pixel through the host's pixel procedures: random pixels drip
// downward, each colour channel as far as its own length; the rectangle rebuilt from 4 x 4 tiles of
// one sampled colour, every other tile shaded along its top and left edges.
#include <algorithm>
#include <cstring>

#include "effects/art/art_common.h"

void toxic_rain_rows(tfxrun& run) {
  const int32_t distance = int32_t(std::clamp<intptr_t>(frame_option(run.api, 0, 24), 1, 96));
  const int32_t frequency = int32_t(frame_option(run.api, 1, 32));
  tpluginapi* api = run.api;
  if (!api->layer_get_pixel || !api->layer_put_pixel) return;
  const uint32_t n = uint32_t(std::max(1, 65 - frequency));
  for (int32_t y = run.y1; y <= run.y2; ++y) {
    if (art_step(run, y - run.y1, run.y2 - run.y1)) return;
    int32_t length[3], step[3];
    for (int32_t c = 0; c < 3; ++c) length[c] = int32_t(frame_random(art_frame, uint32_t(distance))) + 1;
    for (int32_t c = 0; c < 3; ++c) step[c] = 255 / length[c];
    for (int32_t x = run.x1; x <= run.x2; ++x) {
      if (frame_random(art_frame, n) != 0) continue;
      for (int32_t c = 0; c < 3; ++c) {
        uint8_t s[4];
        api->layer_get_pixel(run.image, run.layer, x, y, s);
        int32_t a = 255 - s[c];
        for (int32_t yy = y; yy <= y + length[c]; ++yy) {
          uint8_t q[4];
          api->layer_get_pixel(run.image, run.layer, x, yy, q);
          const int32_t change = (int32_t(s[c]) - q[c]) * a;
          // floor(change / 256), also for a negative change.
          q[c] = uint8_t(q[c] + (change >= 0 ? change / 256 : -((-change + 255) / 256)));
          api->layer_put_pixel(run.image, run.layer, x, yy, q);
          a -= step[c];
          if (a < 0) break;
        }
      }
    }
    sdk_set_update_rect(api, run.x1, run.y1, run.x2, y);
  }
}

namespace {

void shingle_shade(const tfxrun& run, int32_t x, int32_t y) {
  uint8_t p[4];
  run.api->layer_get_pixel(run.image, run.layer, x, y, p);
  for (int32_t k = 0; k < 3; ++k) p[k] = uint8_t(std::max(p[k] - 16, 0));
  run.api->layer_put_pixel(run.image, run.layer, x, y, p);
}

}  // namespace

void shingle_rows(tfxrun& run) {
  tpluginapi* api = run.api;
  if (!api->layer_get_pixel || !api->layer_put_pixel) return;
  // The tile's row, taken before anything is written.
  thostblock<uint8_t> tile(api, 16);
  if (!tile) return;
  const int32_t cw = run.width / 4, ch = run.height / 4;
  for (int32_t tj = 0; tj <= ch; ++tj) {
    if (art_step(run, tj, ch)) return;
    const int32_t y0 = run.y1 + 4 * tj;
    for (int32_t ti = 0; ti <= cw; ++ti) {
      const int32_t x0 = run.x1 + 4 * ti;
      uint8_t c[4];
      api->layer_get_pixel(run.image, run.layer, x0 + 2, y0 + 2, c);
      // The tile filled, clipped to the rectangle.
      const int32_t xa = std::max(x0, run.x1), xb = std::min(x0 + 3, run.x2);
      for (int32_t i = 0; i < 4; ++i) std::memcpy(&tile[i * 4], c, 4);
      for (int32_t y = std::max(y0, run.y1); xa <= xb && y <= std::min(y0 + 3, run.y2); ++y)
        api->layer_put_row(run.image, run.layer, xa, y, xb, tile.get());
      if ((ti + tj) % 2 == 0) {
        for (int32_t i = 0; i < 4; ++i) shingle_shade(run, x0 + i, y0);
        for (int32_t j = 1; j < 4; ++j) shingle_shade(run, x0, y0 + j);
      }
    }
    sdk_set_update_rect(api, run.x1, run.y1, run.x2, std::min(y0 + 3, run.y2));
  }
}
