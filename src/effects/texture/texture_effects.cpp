// Add pattern and Pointilize of the texture plug-in (see texture_effects.h). Each pixel depends only
// on itself and its place, so rows go to several threads in bands. The pattern is tiled from the
// image's origin, so neighbouring selections join without a seam.
#include "effects/texture/texture_effects.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "app/resources/patterns.h"
#include "effects/frame/row_bands.h"
#include "effects/texture/texture_plugin.h"
#include "os/rounding.h"
#include "os/translation.h"

namespace {

// Filled before the bands start and only read by them. It lives on the stack of add_pattern_rows,
// so it must outlast walk_bands.
struct tpatternrun {
  const tpatternrecord* pattern;
  int16_t change[256];  // by the brightness of a pattern pixel
};

// The active pattern of the record with its pixels loaded; nil when it has none.
const tpatternrecord* texture_pattern(const tpluginapi* api) {
  const auto* p = static_cast<const tpatternrecord*>(api->pattern);
  // add_pattern_row indexes the pixels without checks of its own and relies on this one: a 16 x 16
  // pattern needs at least 768 bytes.
  if (!p || p->width < 1 || p->height < 1 || int64_t(p->pixels.size()) < int64_t(p->width) * p->height * 3)
    return nullptr;
  return p;
}

void add_pattern_row(tbandthread& t, int32_t y) {
  const tfxrun& run = *t.job->run;
  const tpatternrun& a = *static_cast<const tpatternrun*>(t.job->effect);
  const tpatternrecord& p = *a.pattern;
  // The absolute value keeps the remainder from going negative, so the pattern is mirrored about
  // the origin: with a height of 8, rows 11 and -3 both use pattern row 3.
  const uint8_t* pattern_row = p.pixels.data() + int64_t(std::abs(y) % p.height) * p.width * 3;
  for (int32_t i = 0; i < run.width; ++i) {
    const uint8_t* q = pattern_row + int64_t(std::abs(run.x1 + i) % p.width) * 3;
    // The mean of the three bytes, rounded down, stays within 0..255 and so within the table.
    const int32_t v = a.change[(q[0] + q[1] + q[2]) / 3];
    // The source row holds one extra pixel to the left of the rectangle, the output row none,
    // hence i + 1 against i.
    const uint8_t* c = t.own + int64_t(i + 1) * 4;
    uint8_t* out = t.out + int64_t(i) * 4;
    for (int32_t k = 0; k < 3; ++k) out[k] = uint8_t(std::clamp(c[k] + v, 0, 255));
    out[3] = c[3];
  }
}

void add_pattern_rows(tfxrun& run) {
  tpatternrun a{};
  a.pattern = texture_pattern(run.api);
  if (!a.pattern) return;
  // The upper limit matters: an amount of 33 would make s zero and the divisions below fail.
  // Within the limits s runs from 3.2 down to 0.1.
  const int32_t amount = int32_t(std::clamp<intptr_t>(frame_option(run.api, 0, 1), 1, 32));
  const float s = float(33 - amount) / 10.0f;
  // Subtracting q makes brightness 128 neutral. Amount 1 gives s = 3.2 and q = 40, so changes run
  // from -40 to 40; amount 32 gives s = 0.1 and q = 1280, so they run from -1280 to 1270, which
  // still fits 16 bits.
  const float q = float((256.0L / s) / 2.0L);
  for (int32_t n = 0; n < 256; ++n) a.change[n] = int16_t(round_int((long double)n / s - q));
  trowbandjob job;
  job.run = &run;
  job.effect = &a;
  job.row = add_pattern_row;
  walk_bands(job);
}

struct tpointilizerun {
  uint8_t value[3][256];  // the byte times 0.4, 0.75 and 0.9, rounded
};

void pointilize_row(tbandthread& t, int32_t y) {
  const tfxrun& run = *t.job->run;
  const tpointilizerun& p = *static_cast<const tpointilizerun*>(t.job->effect);
  for (int32_t i = 0; i < run.width; ++i) {
    const int32_t w = pointilize_weight(run.x1 + i, y, run.x1);
    const uint8_t* c = t.own + int64_t(i + 1) * 4;
    uint8_t* out = t.out + int64_t(i) * 4;
    // Weight 3 has no table row and must be tested first; it leaves the byte unchanged. A byte of
    // 200 becomes 80, 150 or 180 at weights 0, 1 and 2.
    for (int32_t k = 0; k < 3; ++k) out[k] = w == 3 ? c[k] : p.value[w][c[k]];
    out[3] = c[3];
  }
}

void pointilize_rows(tfxrun& run) {
  tpointilizerun p{};
  const long double factors[3] = {0.4L, (long double)0.75f, 0.9L};
  for (int32_t w = 0; w < 3; ++w)
    for (int32_t v = 0; v < 256; ++v) p.value[w][v] = round_byte((long double)v * factors[w]);
  trowbandjob job;
  job.run = &run;
  job.effect = &p;
  job.row = pointilize_row;
  walk_bands(job);
}

template <void (*body)(tfxrun&)>
void texture_worker(intptr_t n) {
  tfxrun run;
  // The body runs only on a run that began and has 8-bit RGB pixels, but frame_done is called
  // either way, so the frame hears from every worker.
  if (fx_begin(texture_frame, int32_t(n), run) && fx_is_rgb8(run)) body(run);
  frame_done(texture_frame, int32_t(n));
}

}  // namespace

// The last row and column are all 0, which leaves a dark gap between neighbouring dots.
const std::array<std::array<uint8_t, 8>, 8> pointilize_dots = {{{0, 0, 1, 1, 1, 0, 0, 0},
                                                                {0, 1, 1, 2, 1, 1, 0, 0},
                                                                {1, 1, 2, 3, 2, 1, 1, 0},
                                                                {1, 2, 3, 3, 3, 2, 1, 0},
                                                                {1, 1, 2, 3, 2, 1, 1, 0},
                                                                {0, 1, 1, 2, 1, 1, 0, 0},
                                                                {0, 0, 1, 1, 1, 0, 0, 0},
                                                                {0, 0, 0, 0, 0, 0, 0, 0}}};

// Columns count from the rectangle's left edge but rows from the image's, and each further cell to
// the right is shifted by one row. With x1 = 100, pixel (119, 1) has i = 19, so it reads [3][(2 +
// 1) % 8], the dot's centre of weight 3. x must not be below x1, nor i / 8 + y below 0.
int32_t pointilize_weight(int32_t x, int32_t y, int32_t x1) {
  const int32_t i = x - x1;
  return pointilize_dots[size_t(i % 8)][size_t((i / 8 + y) % 8)];
}

void add_pattern_options(tpluginapi* api) {
  sdk_clear_items(api);
  // The range has to agree with the clamp in add_pattern_rows.
  insert_slider(api, tr("Amount:"), 1, 1, 32);
}

void add_pattern_prepare(tpluginapi* api) {
  // The host hands over a pointer, but loading takes a number counted from 1, so the entry is
  // found by its address. Without an active pattern the loop does not run.
  for (int32_t i = 1; api->pattern && i <= pattern_count && i <= int32_t(pattern_table.size()); ++i)
    if (&pattern_at(i) == api->pattern) load_pattern_pixels(i);
  // The same test as the worker's, made after loading, so a pattern whose pixels could not be
  // loaded is reported here too.
  if (!texture_pattern(api)) sdk_set_error(api, tr("Please select a pattern to proceed."));
}

void worker_add_pattern(intptr_t n) { texture_worker<add_pattern_rows>(n); }
void worker_pointilize(intptr_t n) { texture_worker<pointilize_rows>(n); }
