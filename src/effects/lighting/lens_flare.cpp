// Lens flare of the lighting plug-in (see lens_flare.h). Each pixel depends only on itself, so rows
// go to several threads; the host learns after every row how far the rows from the top are done.
#include "effects/lighting/lens_flare.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "effects/frame/effect_options.h"
#include "effects/frame/row_bands.h"
#include "effects/lighting/lighting_plugin.h"
#include "os/rounding.h"

namespace {

// Adds a glow, a ring and rays to each pixel by a screen blend. The options are read once into a
// run record, which the row functions share read-only through the job while the band walk calls
// them. A row function asks for the three channel lights at a pixel's layer position, scales them
// by the gain and blends: 8-bit pixels through a table built before the walk, HDR pixels by
// arithmetic.
struct tflarerun {
  tflare flare;
  float gain;
  const uint8_t* screen;  // S[a][b] of 8-bit pixels: 256 x 256 bytes
};

constexpr float flare_pi = 3.14159265358979323846f;

void flare_row_rgb8(tbandthread& t, int32_t y) {
  const tfxrun& run = *t.job->run;
  const tflarerun& f = *static_cast<const tflarerun*>(t.job->effect);
  const uint8_t* in = t.own + run.bpp;
  for (int32_t i = 0; i < run.width; ++i) {
    float light[3];
    flare_lights(f.flare, run.x1 + i, y, light);
    const uint8_t* p = in + int64_t(i) * 4;
    uint8_t* o = t.out + int64_t(i) * 4;
    // The stored channel picks the table row and the light level the column; both are bytes, so
    // the index stays below 65536.
    for (int32_t c = 0; c < 3; ++c) o[c] = f.screen[p[c] * 256 + flare_level(light[c], f.gain)];
    o[3] = p[3];
  }
}

void flare_row_hdr(tbandthread& t, int32_t y) {
  const tfxrun& run = *t.job->run;
  const tflarerun& f = *static_cast<const tflarerun*>(t.job->effect);
  // Copying whole pixels first carries the fourth float through unchanged, since only the first
  // three are rewritten below.
  std::memcpy(t.out, t.own + run.bpp, size_t(run.width) * 16);
  for (int32_t i = 0; i < run.width; ++i) {
    float light[3], v[3];
    flare_lights(f.flare, run.x1 + i, y, light);
    uint8_t* o = t.out + int64_t(i) * 16;
    std::memcpy(v, o, 12);
    for (int32_t c = 0; c < 3; ++c) {
      const float l = light[c] * f.gain;
      v[c] = v[c] + l - v[c] * l / 255.0f;
    }
    std::memcpy(o, v, 12);
  }
}

void lens_flare_rows(tfxrun& run) {
  const bool hdr = fx_is_hdr(run);
  if (!hdr && !fx_is_rgb8(run)) return;
  const tpluginapi* api = run.api;
  const int32_t p = frame_preview_scale(api);
  tflarerun f{};
  f.flare.x = int32_t(frame_option(api, 0, 0) / p);
  f.flare.y = int32_t(frame_option(api, 1, 0) / p);
  // At least 1, because flare_lights divides by the size and a small size over a large preview
  // scale truncates to 0.
  f.flare.size = std::max<int32_t>(1, int32_t(frame_option(api, 2, 100) / p));
  const float intensity = float(frame_option(api, 3, 100));
  f.flare.falloff = float(frame_option(api, 4, 40)) / 10.0f;
  f.flare.ray_intensity = float(frame_option(api, 5, 5));
  f.flare.count = float(frame_option(api, 6, 50));
  f.flare.noise_frequency = float(frame_option(api, 7, 25));
  f.flare.noise_level = float(frame_option(api, 8, 5));
  // At intensity 100 a light of 1 becomes level 255 for bytes but stays 1.0 for HDR.
  f.gain = hdr ? intensity / 100.0f : intensity * 255.0f / 100.0f;
  thostblock<uint8_t> screen(api, hdr ? 0 : 256 * 256);
  if (!hdr) {
    if (!screen) return;
    // Screen blend: a = b = 128 gives 256 - 64.25 = 191.75, stored as 192.
    for (int32_t a = 0; a < 256; ++a)
      for (int32_t b = 0; b < 256; ++b)
        screen[a * 256 + b] = round_byte(float(a + b) - float(a * b) / 255.0f);
    f.screen = screen.get();
  }
  trowbandjob job;
  job.run = &run;
  job.effect = &f;
  job.row = hdr ? flare_row_hdr : flare_row_rgb8;
  job.uneven_rows = true;
  job.report_rows = true;
  walk_bands(job);
}

}  // namespace

float flare_hash(int32_t a) {
  // The product wraps as unsigned; read as signed it may be negative, and then the remainder is
  // too, giving 0. For a = 3, 112863 leaves 863, so 0; for a = 2, 75242 leaves 1242, so 1.
  const int32_t remainder = int32_t(uint32_t(a) * 37621u) % 2000;
  return remainder > 1000 ? 1.0f : 0.0f;
}

float flare_noise(float s) {
  const float floor_s = std::floor(s);
  const int32_t a0 = int32_t(floor_s);
  const float fr = s - floor_s;
  return flare_hash(a0 + 1) * fr + flare_hash(a0) * (1.0f - fr);
}

uint8_t flare_level(float c, float g) {
  const float v = c * g;
  return v > 255.0f ? 255 : round_byte_in_range(v);
}

void flare_lights(const tflare& flare, int32_t x, int32_t y, float light[3]) {
  const int32_t dx = x - flare.x, dy = y - flare.y;
  const float d2 = float(int64_t(dx) * dx + int64_t(dy) * dy);
  // Grows roughly with the squared distance: 100 pixels away at size 100 gives 10100 x 0.02 / 100
  // = 2.02.
  const float r = (d2 + std::sqrt(d2)) * 0.02f / float(flare.size);
  const float f = flare.falloff;
  const float q0 = 1.0f / (f * r + 1.0f);
  // Green and blue get steeper falloffs than red, so the glow reddens outwards. With f = 4 and r =
  // 0.25, q0 is 0.5 and the lights are about 0.50, 0.30 and 0.31.
  const float fg = 11.0f * q0 + f, fb = 10.0f * q0 + f;
  float cr = 1.0f / (f * r + 1.0f), cg = 1.0f / (fg * r + 1.0f), cb = 1.0f / (fb * r + 1.0f);
  if (r > 0.32f && r < 0.44f) {
    // Runs from 0 to 2 across the ring and is folded at 1, so the smooth weight peaks at r = 0.38,
    // where red gains 40/255.
    float t = (r - 0.32f) * 2.0f / (0.44f - 0.32f);
    if (t > 1.0f) t = 2.0f - t;
    const float w = (3.0f - 2.0f * t) * (t * t) / 255.0f;
    cr += 40.0f * w;
    cg += 10.0f * w;
    cb += 5.0f * w;
  }
  // The direction from the centre as 0 to 2, with the jump directly above it; the centre itself
  // gives 1.
  const float a = std::atan2(float(dx), float(dy)) / flare_pi + 1.0f;
  const float n = flare_noise(flare.noise_frequency * a);
  // Odd rounded values are lit and even ones dark, so a count of 50 makes about 50 rays per turn,
  // their edges shifted by the noise.
  const float k = float(int64_t(std::nearbyint(flare.count * a + flare.noise_level * n)) & 1);
  const float ray = flare.ray_intensity * 0.01f * k / (1.0f + 2.0f * r) * n * n;
  if (ray > 0.0f) {
    cr += ray;
    cg += ray;
    cb += ray;
  }
  light[0] = cr;
  light[1] = cg;
  light[2] = cb;
}

void lens_flare_options(tpluginapi* api) {
  // Without a usable image both sides count as 1, which keeps the slider limits at 0 instead of
  // negative.
  const timagerecord* image = sdk_image(api, api->image);
  const int32_t width = image && image->width > 0 ? image->width : 1;
  const int32_t height = image && image->height > 0 ? image->height : 1;
  sdk_clear_items(api);
  // The order of these rows must match the option indices 0 to 8 read in lens_flare_rows.
  add_slider_rows(api, {{"X:", width / 4 * 3, 0, width - 1},
                        {"Y:", height / 4, 0, height - 1},
                        {"Size:", 100, 10, 500},
                        {"Intensity:", 100, 0, 200},
                        {"Falloff:", 40, 0, 100},
                        {"Intensity:", 5, 0, 100},
                        {"Count:", 50, 10, 300},
                        {"Noise freq:", 25, 1, 100},
                        {"Noise level:", 5, 1, 10}});
}

void worker_lens_flare(intptr_t n) {
  tfxrun run;
  if (fx_begin(lighting_frame, int32_t(n), run)) lens_flare_rows(run);
  // Reached also when fx_begin fails or the walk stops early, so the frame is told about the slot
  // in those cases too.
  frame_done(lighting_frame, int32_t(n));
}
