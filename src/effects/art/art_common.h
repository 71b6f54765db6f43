// What the artistic plug-in's workers share: the plug-in's frame, the worker frame (8-bit RGB
// layers only, done set last), the blank canvas with its snapshot of the untouched picture, the
// write-back row cache over the layer and the soft round dab painted into it.
#pragma once
#include <cstdint>

#include "effects/frame/row_bands.h"

extern tpluginframe art_frame;

template <void (*body)(tfxrun&)>
void art_worker(intptr_t n) {
  tfxrun run;
  if (fx_begin(art_frame, int32_t(n), run) && fx_is_rgb8(run) && run.api->composite_pixel) body(run);
  frame_done(art_frame, int32_t(n));
}

// Progress of done of total, then the cancel test: true to stop.
inline bool art_step(const tfxrun& run, int32_t done, int32_t total) { return effect_step(run, done, total); }

// The rows that the marks are painted into: rows of the layer over x1..x2, written back when they
// are evicted and when the cache is closed (also after a cancel).
struct tartcache {
  tsdkrowcache cache{};
  bool open = false;
  tartcache(tfxrun& run, int32_t entries) {
    open = sdk_cache_open(cache, run.api, run.image, run.layer, entries, run.width, false);
  }
  ~tartcache() {
    if (open) sdk_cache_close(cache);
  }
  tartcache(const tartcache&) = delete;
  tartcache& operator=(const tartcache&) = delete;
  explicit operator bool() const { return open; }
};

// The pixel at column x (x1..x2 of the run) of image row y, through the cache.
uint8_t* art_pixel(tartcache& c, const tfxrun& run, int32_t x, int32_t y);

// The rectangle's untouched pixels (4 bytes each, rows of width pixels).
struct tartsnapshot {
  thostblock<uint8_t> pixels;
  int32_t width;
  explicit tartsnapshot(const tfxrun& run) : pixels(run.api, int64_t(run.width) * run.height * 4), width(run.width) {}
  explicit operator bool() const { return bool(pixels); }
  const uint8_t* at(const tfxrun& run, int32_t x, int32_t y) const {
    return pixels.get() + (int64_t(y - run.y1) * width + (x - run.x1)) * 4;
  }
};

// Copies every row of the rectangle into the snapshot, then paints its red, green and blue in the
// canvas colour (the transparency kept); row is a buffer of the rectangle's width.
void art_blank_canvas(const tfxrun& run, tartsnapshot& snapshot, uint8_t* row, const uint8_t* canvas);

// How a dab treats columns beyond x1..x2: skipped, or laid onto the edge column.
enum class tartedge { skip, clamp };

// A soft dab of radius s about (cx, cy): t = round((dx² + dy²) / (s² / 256)), plus, when noise is
// 0 or more, plugin_random(192) + noise drawn per painted pixel; at most 255; the colour laid over
// each pixel with that transparency.
void art_soft_dab(tartcache& c, const tfxrun& run, int32_t cx, int32_t cy, int32_t s, const uint8_t* colour,
                  tartedge edge, int32_t noise);

// The workers' bodies.
void broken_painting_rows(tfxrun& run);
void chalk_rows(tfxrun& run);
void halftone_pixelate_rows(tfxrun& run);
void sponge_rows(tfxrun& run);
void paintbrush_rows(tfxrun& run);
void graphic_pen_rows(tfxrun& run);
void water_painting_rows(tfxrun& run);
void toxic_rain_rows(tfxrun& run);
void shingle_rows(tfxrun& run);
