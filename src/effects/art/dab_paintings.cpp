// Broken painting, Chalk, Halftone pixelate and Sponge: soft round dabs painted through the row
// cache. The first three paint a blank canvas from a snapshot of the untouched picture; Sponge
// dabs the picture with its own, already dabbed, colours.
#include <algorithm>

#include "effects/art/art_common.h"
#include "effects/frame/effect_options.h"
#include "os/rounding.h"

namespace {

// The streaks of Broken painting and Chalk: from pixels where (x + y) mod (s + random(s)) is 0, a
// run of len + 1 dabs down and to the left. Grey paints the brightness in all three channels.
void dab_streak_rows(tfxrun& run, int32_t s, int32_t entries, bool grey, tartedge edge) {
  thostblock<uint8_t> row(run.api, int64_t(run.width) * 4);
  tartsnapshot snapshot(run);
  tartcache cache(run, entries);
  if (!row || !snapshot || !cache) return;
  const uint8_t white[3] = {255, 255, 255};
  art_blank_canvas(run, snapshot, row.get(), white);
  for (int32_t y = run.y1; y <= run.y2; ++y) {
    if (art_step(run, y - run.y1, run.y2 - run.y1)) return;
    for (int32_t x = run.x1; x <= run.x2; ++x) {
      const int32_t r1 = int32_t(frame_random(art_frame, uint32_t(s)));
      if ((x + y) % (s + r1) != 0) continue;
      const uint8_t* p = snapshot.at(run, x, y);
      const int32_t len = int32_t(frame_random(art_frame, uint32_t(s)));
      const int32_t v = int32_t(frame_random(art_frame, 64));
      uint8_t colour[3] = {p[0], p[1], p[2]};
      if (grey) colour[0] = colour[1] = colour[2] = uint8_t((p[0] + p[1] + p[2]) / 3);
      for (int32_t k = 0; k <= len; ++k) art_soft_dab(cache, run, x - k, y + k, s, colour, edge, v);
    }
    sdk_set_update_rect(run.api, run.x1, run.y1, run.x2, y);
  }
}

}  // namespace

void broken_painting_rows(tfxrun& run) {
  const bool grey = frame_option(run.api, 0, 1) == 2;
  // "Quality:" decides the dab's size: "less" 3, "more" 4.
  const int32_t s = frame_option(run.api, 1, 1) == 2 ? 4 : 3;
  dab_streak_rows(run, s, s * s, grey, tartedge::skip);
}

void chalk_rows(tfxrun& run) {
  const int32_t s = int32_t(std::clamp<intptr_t>(frame_option(run.api, 0, 2), 1, 16)) + 4;
  dab_streak_rows(run, s, 5 * s, true, tartedge::clamp);
}

void halftone_pixelate_rows(tfxrun& run) {
  const int32_t size = int32_t(std::clamp<intptr_t>(frame_option(run.api, 0, 6), 1, 255));
  const bool skip = frame_option(run.api, 1, 1) == 2;
  const bool inverted = radio_choice(run.api, 3, 1) == 2;
  const uint8_t* canvas = inverted ? run.api->background : run.api->foreground;
  const uint8_t* dot = inverted ? run.api->foreground : run.api->background;
  const float k = float(size) / 255.0f;
  thostblock<uint8_t> row(run.api, int64_t(run.width) * 4);
  tartsnapshot snapshot(run);
  tartcache cache(run, 2 * size + 1);
  if (!row || !snapshot || !cache) return;
  art_blank_canvas(run, snapshot, row.get(), canvas);
  for (int32_t y = run.y1; y <= run.y2; ++y) {
    if (art_step(run, y - run.y1, run.y2 - run.y1)) return;
    for (int32_t x = run.x1; x <= run.x2; ++x) {
      if ((x + y) % size != 0) continue;
      const uint8_t* p = snapshot.at(run, x, y);
      const int32_t q = (p[0] + p[1] + p[2]) / 5;
      const float qk = float(q) * k;
      const int32_t r = round_int(qk);
      if (!skip || r > 1) art_soft_dab(cache, run, x, y, r, dot, tartedge::clamp, -1);
    }
    sdk_set_update_rect(run.api, run.x1, run.y1, run.x2, y);
  }
}

void sponge_rows(tfxrun& run) {
  const int32_t size = int32_t(std::clamp<intptr_t>(frame_option(run.api, 0, 8), 1, 255));
  const int32_t frequency = int32_t(frame_option(run.api, 1, 24));
  const uint32_t n = uint32_t(std::max(0, 32 - frequency));
  tartcache cache(run, size);
  if (!cache) return;
  for (int32_t y = run.y1; y <= run.y2; ++y) {
    if (art_step(run, y - run.y1, run.y2 - run.y1)) return;
    for (int32_t x = run.x1; x <= run.x2; ++x) {
      if (frame_random(art_frame, n) != 0) continue;
      const uint8_t* p = art_pixel(cache, run, x, y);
      const uint8_t colour[3] = {p[0], p[1], p[2]};
      const int32_t radius = int32_t(frame_random(art_frame, uint32_t(size + 1)));
      art_soft_dab(cache, run, x, y, radius, colour, tartedge::clamp, -1);
    }
    sdk_set_update_rect(run.api, run.x1, run.y1, run.x2, y);
  }
}
