// Paintbrush, Graphic pen and Water painting: pixel colours copied unmixed into small random
// shapes through the row cache: blocks with single-pixel spikes removed, short diagonal pen
// strokes from a snapshot, round splats followed by a pass that sharpens light and dark along the
// diagonal.
#include <algorithm>
#include <cstring>

#include "effects/art/art_common.h"

void paintbrush_rows(tfxrun& run) {
  // Nine entries hold the at most seven rows, y - 3 to y + 3, that one block touches.
  tartcache cache(run, 9);
  if (!cache) return;
  for (int32_t y = run.y1; y <= run.y2; ++y) {
    if (art_step(run, y - run.y1, run.y2 - run.y1)) return;
    for (int32_t x = run.x1; x <= run.x2; ++x) {
      uint8_t p[4];
      // The colour is copied out because the block may overwrite this very pixel or evict its row.
      // It is read from the painted layer, so colours spread on from block to block.
      std::memcpy(p, art_pixel(cache, run, x, y), 4);
      const int32_t a = int32_t(frame_random(art_frame, 4));
      const int32_t b = int32_t(frame_random(art_frame, 4));
      // The block measures 2a + 1 by 2b + 1, and about one cell in five is painted: a = 1 and b =
      // 3 give 21 cells, some four of them painted.
      for (int32_t r = y - a; r <= y + a; ++r)
        for (int32_t c = x - b; c <= x + b; ++c) {
          const int32_t column = std::clamp(c, run.x1, run.x2);
          if (frame_random(art_frame, 5) == 0) std::memcpy(art_pixel(cache, run, column, r), p, 4);
        }
    }
    // Single-pixel spikes: a pixel between two equal neighbours takes their colour.
    uint8_t* line = art_pixel(cache, run, run.x1, y);
    // Working in place lets each result feed the next test: A B A B A becomes all A, where a
    // separate copy would give A A B A A. Rows narrower than three pixels skip the loop.
    for (int32_t i = 1; i <= run.width - 2; ++i) {
      uint8_t* before = line + int64_t(i - 1) * 4;
      uint8_t* here = line + int64_t(i) * 4;
      if (std::memcmp(before, here + 4, 4) == 0 && std::memcmp(before, here, 4) != 0) std::memcpy(here, before, 4);
    }
    sdk_set_update_rect(run.api, run.x1, run.y1, run.x2, y);
  }
}

namespace {

// Draws a diagonal one pixel per row, leaning either way at random. Length 16 covers rows y - 8 to
// y + 7, and columns past the rectangle pile up on its edge.
void graphic_pen_stroke(tartcache& cache, const tfxrun& run, int32_t x, int32_t y, int32_t length,
                        const uint8_t* colour) {
  const int32_t half = length / 2;
  const bool right = frame_random(art_frame, 2) == 1;
  for (int32_t j = 0; j < length; ++j) {
    const int32_t column = std::clamp(right ? x - half + j : x + half - j, run.x1, run.x2);
    std::memcpy(art_pixel(cache, run, column, y - half + j), colour, 4);
  }
}

void water_painting_splat(tartcache& cache, const tfxrun& run, int32_t x, int32_t y, const uint8_t* colour) {
  // The radius is 2 to 4 and the distance test is strict, so e = 2 paints a 3 by 3 block and the
  // largest splat reaches three pixels out.
  const int32_t e = int32_t(frame_random(art_frame, 3)) + 2;
  for (int32_t i = -e; i <= e; ++i)
    for (int32_t j = -e; j <= e; ++j)
      if (j * j + i * i < e * e) std::memcpy(art_pixel(cache, run, std::clamp(x + j, run.x1, run.x2), y + i), colour, 4);
}

}  // namespace

void graphic_pen_rows(tfxrun& run) {
  tartsnapshot snapshot(run);
  tartcache cache(run, 32);
  if (!snapshot || !cache) return;
  // The snapshot is filled without blanking the layer, so the strokes lie on the original picture
  // yet take their colours from untouched pixels.
  for (int32_t y = run.y1; y <= run.y2; ++y)
    run.api->layer_get_row(run.image, run.layer, run.x1, y, run.x2,
                           snapshot.pixels.get() + int64_t(y - run.y1) * run.width * 4);
  for (int32_t y = run.y1; y <= run.y2; ++y) {
    if (art_step(run, y - run.y1, run.y2 - run.y1)) return;
    for (int32_t x = run.x1; x <= run.x2; ++x)
      if (frame_random(art_frame, 6) == 0) graphic_pen_stroke(cache, run, x, y, 16, snapshot.at(run, x, y));
    sdk_set_update_rect(run.api, run.x1, run.y1, run.x2, y);
  }
}

void water_painting_rows(tfxrun& run) {
  // Both passes share one progress scale: the splats cover the first h steps and the sharpening
  // the rest.
  const int32_t h = run.height, total = 2 * h;
  thostblock<uint8_t> upper(run.api, int64_t(run.width) * 4), lower(run.api, int64_t(run.width) * 4);
  if (!upper || !lower) return;
  {
    // The cache must close before the second pass, because closing writes the splats back and that
    // pass reads the layer directly.
    tartcache cache(run, 16);
    if (!cache) return;
    for (int32_t y = run.y1; y <= run.y2; ++y) {
      if (art_step(run, y - run.y1, total)) return;
      for (int32_t x = run.x1; x <= run.x2; ++x) {
        if (frame_random(art_frame, 16) != 0) continue;
        uint8_t colour[4];
        std::memcpy(colour, art_pixel(cache, run, x, y), 4);
        water_painting_splat(cache, run, x, y, colour);
      }
    }
  }
  for (int32_t y = run.y1; y <= run.y2; ++y) {
    if (art_step(run, h + y - run.y1, total)) return;
    run.api->layer_get_row(run.image, run.layer, run.x1, y, run.x2, upper.get());
    run.api->layer_get_row(run.image, run.layer, run.x1 + 1, y + 1, run.x2 + 1, lower.get());
    for (int32_t i = 0; i < run.width; ++i) {
      uint8_t* a = &upper[int64_t(i) * 4];
      uint8_t* b = &lower[int64_t(i) * 4];
      // Each pixel is compared with its neighbour one right and one down: 100 against 120 darkens
      // the first to 84, while 120 against 100, or equal values, lifts the second by 16.
      if ((a[0] + a[1] + a[2]) / 3 < (b[0] + b[1] + b[2]) / 3) {
        for (int32_t k = 0; k < 3; ++k) a[k] = uint8_t(std::max(a[k] - 16, 0));
      } else {
        for (int32_t k = 0; k < 3; ++k) b[k] = uint8_t(std::min(b[k] + 16, 255));
      }
    }
    run.api->layer_put_row(run.image, run.layer, run.x1, y, run.x2, upper.get());
    // The lower row goes back before the next step reads it as its upper row, so changes build up
    // along the diagonal.
    run.api->layer_put_row(run.image, run.layer, run.x1 + 1, y + 1, run.x2 + 1, lower.get());
    sdk_set_update_rect(run.api, run.x1, run.y1, run.x2, y);
  }
}
