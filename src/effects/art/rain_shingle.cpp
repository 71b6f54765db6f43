// Toxic rain and Shingle, defined pixel by pixel through the host's pixel procedures: random pixels
// drip downward, each colour channel as far as its own length; the rectangle rebuilt from 4 x 4
// tiles of one sampled colour, every other tile shaded along its top and left edges. Where the
// record's pixels are plain (fx_plain_pixels) the rows they touch are read once, changed in memory
// in the same order and put once, which leaves the same bytes; else each pixel goes through the host.
#include <algorithm>
#include <cstring>

#include "effects/art/art_common.h"

namespace {

// Toxic rain's rows; get and put read and write one pixel as the layer holds it then; done(y) is
// told when no later step changes row y any more, and ended(y) when the walk leaves at row y.
template <class tget, class tput, class tdone, class tended>
void toxic_rain_walk(tfxrun& run, tget get, tput put, tdone done, tended ended) {
  const int32_t distance = int32_t(std::clamp<intptr_t>(frame_option(run.api, 0, 24), 1, 96));
  const int32_t frequency = int32_t(frame_option(run.api, 1, 32));
  const uint32_t n = uint32_t(std::max(1, 65 - frequency));
  for (int32_t y = run.y1; y <= run.y2; ++y) {
    if (art_step(run, y - run.y1, run.y2 - run.y1)) return ended(y);
    int32_t length[3], step[3];
    for (int32_t c = 0; c < 3; ++c) length[c] = int32_t(frame_random(art_frame, uint32_t(distance))) + 1;
    for (int32_t c = 0; c < 3; ++c) step[c] = 255 / length[c];
    for (int32_t x = run.x1; x <= run.x2; ++x) {
      if (frame_random(art_frame, n) != 0) continue;
      for (int32_t c = 0; c < 3; ++c) {
        uint8_t s[4];
        get(x, y, s);
        int32_t a = 255 - s[c];
        for (int32_t yy = y; yy <= y + length[c]; ++yy) {
          uint8_t q[4];
          get(x, yy, q);
          const int32_t change = (int32_t(s[c]) - q[c]) * a;
          // floor(change / 256), also for a negative change.
          q[c] = uint8_t(q[c] + (change >= 0 ? change / 256 : -((-change + 255) / 256)));
          put(x, yy, q);
          a -= step[c];
          if (a < 0) break;
        }
      }
    }
    done(y);
    sdk_set_update_rect(run.api, run.x1, run.y1, run.x2, y);
  }
  ended(run.y2 + 1);
}

// A drip reaches at most 96 rows below its row.
constexpr int32_t toxic_rain_reach = 97;

}  // namespace

void toxic_rain_rows(tfxrun& run) {
  tpluginapi* api = run.api;
  if (!api->layer_get_pixel || !api->layer_put_pixel) return;
  if (fx_plain_pixels(run)) {
    tfxrowring rows(run, run.x1, run.x2, toxic_rain_reach + 1);
    if (!rows) return;
    const auto at = [&](int32_t x, int32_t y) { return rows.row(y) + int64_t(x - run.x1) * 4; };
    const auto put_row = [&](int32_t y) { api->layer_put_row(run.image, run.layer, run.x1, y, run.x2, rows.row(y)); };
    toxic_rain_walk(
        run, [&](int32_t x, int32_t y, uint8_t* p) { std::memcpy(p, at(x, y), 4); },
        [&](int32_t x, int32_t y, const uint8_t* p) {
          if (fx_on_layer(run, x, y)) std::memcpy(at(x, y), p, 4);
        },
        [&](int32_t y) {
          put_row(y);
          rows.forget(y);
        },
        // The rows below that drips have changed in memory go to the layer as well.
        [&](int32_t y) {
          for (int32_t below = y; below < y + toxic_rain_reach; ++below)
            if (rows.holds(below)) put_row(below);
        });
    return;
  }
  toxic_rain_walk(
      run, [&](int32_t x, int32_t y, uint8_t* p) { api->layer_get_pixel(run.image, run.layer, x, y, p); },
      [&](int32_t x, int32_t y, const uint8_t* p) { api->layer_put_pixel(run.image, run.layer, x, y, p); },
      [](int32_t) {}, [](int32_t) {});
}

namespace {

// Shingle's tile rows; get and put read and write one pixel as the layer holds it then, fill(xa, y,
// xb, pixels) writes a row piece; done(tile row, y0) is told after each tile row, before the update.
template <class tget, class tput, class tfill, class tdone>
void shingle_walk(tfxrun& run, uint8_t* tile, tget get, tput put, tfill fill, tdone done) {
  const int32_t cw = run.width / 4, ch = run.height / 4;
  const auto shade = [&](int32_t x, int32_t y) {
    uint8_t p[4];
    get(x, y, p);
    for (int32_t k = 0; k < 3; ++k) p[k] = uint8_t(std::max(p[k] - 16, 0));
    put(x, y, p);
  };
  for (int32_t tj = 0; tj <= ch; ++tj) {
    if (art_step(run, tj, ch)) return;
    const int32_t y0 = run.y1 + 4 * tj;
    for (int32_t ti = 0; ti <= cw; ++ti) {
      const int32_t x0 = run.x1 + 4 * ti;
      uint8_t c[4];
      get(x0 + 2, y0 + 2, c);
      // The tile filled, clipped to the rectangle.
      const int32_t xa = std::max(x0, run.x1), xb = std::min(x0 + 3, run.x2);
      for (int32_t i = 0; i < 4; ++i) std::memcpy(&tile[i * 4], c, 4);
      for (int32_t y = std::max(y0, run.y1); xa <= xb && y <= std::min(y0 + 3, run.y2); ++y) fill(xa, y, xb, tile);
      if ((ti + tj) % 2 == 0) {
        for (int32_t i = 0; i < 4; ++i) shade(x0 + i, y0);
        for (int32_t j = 1; j < 4; ++j) shade(x0, y0 + j);
      }
    }
    done(y0);
    sdk_set_update_rect(run.api, run.x1, run.y1, run.x2, std::min(y0 + 3, run.y2));
  }
}

}  // namespace

void shingle_rows(tfxrun& run) {
  tpluginapi* api = run.api;
  if (!api->layer_get_pixel || !api->layer_put_pixel) return;
  // The tile's row, taken before anything is written.
  thostblock<uint8_t> tile(api, 16);
  if (!tile) return;
  // A tile row touches its four rows from the rectangle's left column to the last tile's right one.
  const int32_t xb = run.x1 + 4 * (run.width / 4) + 3;
  const int64_t span = int64_t(xb) - run.x1 + 1;
  const bool plain = fx_plain_pixels(run);
  thostblock<uint8_t> rows(api, plain ? 4 * span * 4 : 0);
  if (plain && !rows) return;
  if (plain) {
    int32_t top = run.y1;
    const auto at = [&](int32_t x, int32_t y) { return &rows[(int64_t(y - top) * span + (x - run.x1)) * 4]; };
    bool loaded = false;
    const auto load = [&](int32_t y0) {
      if (loaded && y0 == top) return;
      top = y0;
      for (int32_t j = 0; j < 4; ++j) read_pixels(run, run.x1, xb, y0 + j, at(run.x1, y0 + j));
      loaded = true;
    };
    shingle_walk(
        run, tile.get(),
        [&](int32_t x, int32_t y, uint8_t* p) {
          load(run.y1 + 4 * ((y - run.y1) / 4));
          std::memcpy(p, at(x, y), 4);
        },
        [&](int32_t x, int32_t y, const uint8_t* p) {
          if (fx_on_layer(run, x, y)) std::memcpy(at(x, y), p, 4);
        },
        [&](int32_t xa, int32_t y, int32_t xe, const uint8_t* pixels) {
          for (int32_t x = xa; x <= xe; ++x)
            if (fx_on_layer(run, x, y)) std::memcpy(at(x, y), pixels + int64_t(x - xa) * 4, 4);
        },
        [&](int32_t y0) {
          load(y0);
          for (int32_t j = 0; j < 4; ++j) api->layer_put_row(run.image, run.layer, run.x1, y0 + j, xb, at(run.x1, y0 + j));
          loaded = false;
        });
    return;
  }
  shingle_walk(
      run, tile.get(), [&](int32_t x, int32_t y, uint8_t* p) { api->layer_get_pixel(run.image, run.layer, x, y, p); },
      [&](int32_t x, int32_t y, const uint8_t* p) { api->layer_put_pixel(run.image, run.layer, x, y, p); },
      [&](int32_t xa, int32_t y, int32_t xe, uint8_t* pixels) { api->layer_put_row(run.image, run.layer, xa, y, xe, pixels); },
      [](int32_t) {});
}
