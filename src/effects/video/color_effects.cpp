// The video plug-in's per-pixel colour effects: Black & White, Gradient colorize, Desaturate,
// Negative, Old movie, Posterize, Expand histogram and Remove color. Each reads its settings once,
// then changes every row of the rectangle from its own pixels (rows may go to several threads).
// Where an effect has an "Opacity:", its colour is laid over the pixel with the host's compositing
// at the transparency of that opacity.
#include <algorithm>
#include <cmath>

#include "effects/frame/effect_options.h"
#include "effects/frame/gradient_table.h"
#include "effects/frame/row_transform.h"
#include "effects/video/video_effects.h"
#include "os/rounding.h"

namespace {

struct tcolorjob {
  int32_t choice = 1;
  int32_t m = 0;  // the transparency the colour is laid over the pixel with
  int32_t light = 0, divider = 1, lift = 0, lo = 0, hi = 255, fuzz = 0, hue = 0;
  float f = 1;
  int32_t colour[3] = {0, 0, 0};
  tgradienttable table{};
};

void lay_over(const teffectrun& run, int32_t m, uint8_t* p, int32_t r, int32_t g, int32_t b) {
  int32_t out_r, out_g, out_b, out_t;
  run.api->composite_pixel(p[0], p[1], p[2], p[3], r, g, b, m, &out_r, &out_g, &out_b, &out_t);
  p[0] = uint8_t(out_r), p[1] = uint8_t(out_g), p[2] = uint8_t(out_b), p[3] = uint8_t(out_t);
}

bool black_white_row(const void* context, const teffectrun& run, int32_t y, uint8_t* row) {
  const tcolorjob& j = *static_cast<const tcolorjob*>(context);
  for (int32_t i = 0; i < run.width; ++i) {
    uint8_t* p = row + int64_t(i) * 4;
    const int32_t t = 4 * bayer_matrix[i % 8][y % 8] + 3;
    if (j.choice == 2) {
      for (int32_t c = 0; c < 3; ++c) p[c] = t < p[c] ? 255 : 0;
    } else {
      const uint8_t v = t < (p[0] + p[1] + p[2]) / 3 ? 255 : 0;
      p[0] = p[1] = p[2] = v;
    }
  }
  return true;
}

bool gradient_colorize_row(const void* context, const teffectrun& run, int32_t, uint8_t* row) {
  const tcolorjob& j = *static_cast<const tcolorjob*>(context);
  for (int32_t i = 0; i < run.width; ++i) {
    uint8_t* p = row + int64_t(i) * 4;
    int32_t v = (p[0] + p[1] + p[2]) / 3;
    if (j.choice == 2) v = 255 - v;
    const uint8_t* e = j.table.entries[v];
    lay_over(run, j.m, p, e[0], e[1], e[2]);
  }
  return true;
}

bool desaturate_row(const void* context, const teffectrun& run, int32_t, uint8_t* row) {
  const tcolorjob& j = *static_cast<const tcolorjob*>(context);
  for (int32_t i = 0; i < run.width; ++i) {
    uint8_t* p = row + int64_t(i) * 4;
    const int32_t v = (p[0] + p[1] + p[2]) / 3;
    lay_over(run, j.m, p, v, v, v);
  }
  return true;
}

bool negative_row(const void* context, const teffectrun& run, int32_t, uint8_t* row) {
  const tcolorjob& j = *static_cast<const tcolorjob*>(context);
  for (int32_t i = 0; i < run.width; ++i) {
    uint8_t* p = row + int64_t(i) * 4;
    lay_over(run, j.m, p, 255 - p[0], 255 - p[1], 255 - p[2]);
  }
  return true;
}

// Old movie's tints: each output channel is a channel, the mean of two (shifted) or a channel over
// 1.25, before the light is added.
enum : int32_t { tint_own = 0, tint_mean = 1, tint_fifth_less = 2 };
struct ttintterm {
  int32_t kind, a, b;  // channels 0 R, 1 G, 2 B
};
constexpr ttintterm old_movie_tints[4][3] = {
    {{tint_own, 0, 0}, {tint_mean, 0, 2}, {tint_fifth_less, 2, 0}},         // Yellow
    {{tint_fifth_less, 0, 0}, {tint_mean, 0, 2}, {tint_own, 2, 0}},         // Blue
    {{tint_own, 0, 0}, {tint_fifth_less, 1, 0}, {tint_mean, 0, 1}},         // Pink
    {{tint_mean, 1, 2}, {tint_fifth_less, 1, 0}, {tint_own, 2, 0}},         // Magenta
};

bool old_movie_row(const void* context, const teffectrun& run, int32_t, uint8_t* row) {
  const tcolorjob& j = *static_cast<const tcolorjob*>(context);
  const ttintterm* tint = old_movie_tints[j.choice - 1];
  for (int32_t i = 0; i < run.width; ++i) {
    uint8_t* p = row + int64_t(i) * 4;
    int32_t out[3];
    for (int32_t c = 0; c < 3; ++c) {
      const ttintterm& t = tint[c];
      // v / 1.25 never lies halfway between two integers, so the plain nearest integer is the rule's.
      const int32_t v = t.kind == tint_own ? p[t.a] : t.kind == tint_mean ? (p[t.a] + p[t.b]) >> 1
                                                                          : int32_t(std::lrint(p[t.a] / 1.25));
      out[c] = std::min(v + j.light, 255);
    }
    p[0] = uint8_t(out[0]), p[1] = uint8_t(out[1]), p[2] = uint8_t(out[2]);
  }
  return true;
}

bool posterize_row(const void* context, const teffectrun& run, int32_t, uint8_t* row) {
  const tcolorjob& j = *static_cast<const tcolorjob*>(context);
  const int32_t lift = j.lift ? 255 % j.divider : 0;
  for (int32_t i = 0; i < run.width; ++i)
    for (int32_t c = 0; c < 3; ++c) {
      uint8_t& v = row[int64_t(i) * 4 + c];
      v = uint8_t(v / j.divider * j.divider + lift);
    }
  return true;
}

bool expand_histogram_row(const void* context, const teffectrun& run, int32_t, uint8_t* row) {
  const tcolorjob& j = *static_cast<const tcolorjob*>(context);
  for (int32_t i = 0; i < run.width; ++i)
    for (int32_t c = 0; c < 3; ++c) {
      uint8_t& v = row[int64_t(i) * 4 + c];
      // A byte times a float is exact in double, so this is the rounding of the exact product.
      v = round_byte(double(std::clamp<int32_t>(v, j.lo, j.hi) - j.lo) * double(j.f));
    }
  return true;
}

bool remove_color_row(const void* context, const teffectrun& run, int32_t, uint8_t* row) {
  const tcolorjob& j = *static_cast<const tcolorjob*>(context);
  for (int32_t i = 0; i < run.width; ++i) {
    uint8_t* p = row + int64_t(i) * 4;
    int32_t h = rgb_to_hsv255(p[0], p[1], p[2]).hue;
    if (h < j.hue) h += 256;
    if (h - j.hue > j.fuzz) continue;
    lay_over(run, j.m, p, std::max(p[0] - j.colour[0], 0), std::max(p[1] - j.colour[1], 0),
             std::max(p[2] - j.colour[2], 0));
  }
  return true;
}

int32_t opacity_transparency(const teffectrun& run, int32_t index, int32_t fallback) {
  return percent_to_transparency(int32_t(std::clamp<intptr_t>(frame_option(run.api, index, fallback), 1, 100)));
}

void run_colour(const teffectrun& run, trowproc proc, const tcolorjob& j, bool composites) {
  if (!effect_is_rgb8(run) || (composites && !run.api->composite_pixel)) return;
  transform_rows(run, proc, &j, true);
}

void black_white_rows(teffectrun& run) {
  tcolorjob j;
  j.choice = int32_t(std::clamp<intptr_t>(radio_choice(run.api, 0, 1), 1, 2));
  run_colour(run, black_white_row, j, false);
}

void gradient_colorize_rows(teffectrun& run) {
  tcolorjob j;
  const auto* gradient = static_cast<const tgradientrecord*>(run.api->gradient);
  // Without an active gradient there are no colours to lay: the layer stays as it is.
  if (!gradient || !build_gradient_table(*gradient, j.table)) return;
  j.m = opacity_transparency(run, 0, 100);
  j.choice = int32_t(std::clamp<intptr_t>(radio_choice(run.api, 2, 1), 1, 2));
  run_colour(run, gradient_colorize_row, j, true);
}

void desaturate_rows(teffectrun& run) {
  tcolorjob j;
  j.m = opacity_transparency(run, 0, 60);
  run_colour(run, desaturate_row, j, true);
}

void negative_rows(teffectrun& run) {
  tcolorjob j;
  j.m = opacity_transparency(run, 0, 100);
  run_colour(run, negative_row, j, true);
}

void old_movie_rows(teffectrun& run) {
  tcolorjob j;
  j.light = int32_t(std::clamp<intptr_t>(frame_option(run.api, 0, 16), 1, 128));
  j.choice = int32_t(std::clamp<intptr_t>(radio_choice(run.api, 2, 1), 1, 4));
  run_colour(run, old_movie_row, j, false);
}

void posterize_rows(teffectrun& run) {
  tcolorjob j;
  j.divider = int32_t(std::clamp<intptr_t>(frame_option(run.api, 0, 32), 2, 192));
  j.lift = frame_option(run.api, 1, 1) != 0 ? 1 : 0;
  run_colour(run, posterize_row, j, false);
}

// A Maximum below the Minimum is exchanged with it in the options items themselves.
void expand_histogram_rows(teffectrun& run) {
  tcolorjob j;
  intptr_t lo = frame_option(run.api, 0, 32), hi = frame_option(run.api, 1, 223);
  if (hi < lo && run.api->option_count >= 2 && run.api->options[0].value_count > 0 &&
      run.api->options[1].value_count > 0) {
    run.api->options[0].values[0] = hi;
    run.api->options[1].values[0] = lo;
  }
  if (hi < lo) std::swap(lo, hi);
  j.lo = int32_t(std::clamp<intptr_t>(lo, 0, 255));
  j.hi = int32_t(std::clamp<intptr_t>(hi, 0, 255));
  j.f = 255.0f / float(j.hi - j.lo + 1);
  run_colour(run, expand_histogram_row, j, false);
}

void remove_color_rows(teffectrun& run) {
  tcolorjob j;
  j.m = opacity_transparency(run, 0, 50);
  j.fuzz = int32_t(std::clamp<intptr_t>(frame_option(run.api, 1, 32), 0, 256));
  const int32_t defaults[3] = {255, 0, 0};
  for (int32_t c = 0; c < 3; ++c) j.colour[c] = int32_t(std::clamp<intptr_t>(option_value(run.api, 2, c, defaults[c]), 0, 255));
  j.hue = rgb_to_hsv255(j.colour[0], j.colour[1], j.colour[2]).hue;
  run_colour(run, remove_color_row, j, true);
}

}  // namespace

thsv255 rgb_to_hsv255(int32_t red, int32_t green, int32_t blue) {
  const float r = float(red) / 255.0f, g = float(green) / 255.0f, b = float(blue) / 255.0f;
  const float mx = std::max({r, g, b}), mn = std::min({r, g, b}), d = mx - mn;
  thsv255 out{0, 0, round_int(255.0L * mx)};
  out.saturation = mx != 0 ? round_int(255.0L * d / mx) : 0;
  // Without saturation there is no hue: such colours count as hue 0.
  if (out.saturation == 0) return out;
  long double h;
  if (mx == r)
    h = ((long double)g - b) / d;
  else if (mx == g)
    h = ((long double)b - r) / d + 2;
  else
    h = ((long double)r - g) / d + 4;
  out.hue = round_int(255.0L * h / 6);
  if (out.hue < 0) out.hue += 256;
  return out;
}

void worker_black_white(intptr_t n) { video_worker<black_white_rows>(n); }
void worker_gradient_colorize(intptr_t n) { video_worker<gradient_colorize_rows>(n); }
void worker_desaturate(intptr_t n) { video_worker<desaturate_rows>(n); }
void worker_negative(intptr_t n) { video_worker<negative_rows>(n); }
void worker_old_movie(intptr_t n) { video_worker<old_movie_rows>(n); }
void worker_posterize(intptr_t n) { video_worker<posterize_rows>(n); }
void worker_expand_histogram(intptr_t n) { video_worker<expand_histogram_rows>(n); }
void worker_remove_color(intptr_t n) { video_worker<remove_color_rows>(n); }
