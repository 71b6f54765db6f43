// Lens flare against its formulas written out here: the centre turns white at Intensity 100; on an
// HDR layer of zeros every value becomes the light itself, the ring lights only 0.32 < r < 0.44 and
// peaks next to 0.38; Falloff 0 lifts red uniformly; 8-bit and HDR layers equal the formulas with
// every option in play; the redraw rectangle ends as the rectangle; the preview scale (at least 1)
// brings centre and size into a reduced layer, and a size below the scale stays at least 1.
#include <gtest/gtest.h>

#include <cmath>

#include "sundry_fixture.h"

namespace {

struct tflareoptions {
  int32_t x, y, size, intensity, falloff, rays, count, frequency, level;
};

// The flare's light per channel at (x, y), in single precision, from the formulas.
void reference_lights(const tflareoptions& o, int32_t x, int32_t y, float c[3], float* radius = nullptr) {
  const float d2 = float((x - o.x) * (x - o.x) + (y - o.y) * (y - o.y));
  const float r = (d2 + std::sqrt(d2)) * 0.02f / float(o.size);
  const float f = float(o.falloff) / 10.0f;
  const float q0 = 1.0f / (f * r + 1.0f);
  c[0] = 1.0f / (f * r + 1.0f);
  c[1] = 1.0f / ((11.0f * q0 + f) * r + 1.0f);
  c[2] = 1.0f / ((10.0f * q0 + f) * r + 1.0f);
  if (0.32f < r && r < 0.44f) {
    float t = (r - 0.32f) * 2.0f / (0.44f - 0.32f);
    if (t > 1.0f) t = 2.0f - t;
    const float w = (3.0f - 2.0f * t) * (t * t) / 255.0f;
    c[0] += 40.0f * w, c[1] += 10.0f * w, c[2] += 5.0f * w;
  }
  auto hash = [](int32_t a) { return (a * 37621) % 2000 > 1000 ? 1.0f : 0.0f; };
  const float a = std::atan2(float(x - o.x), float(y - o.y)) / 3.14159265358979323846f + 1.0f;
  const float s = float(o.frequency) * a;
  const float fr = s - std::floor(s);
  const int32_t a0 = int32_t(std::floor(s));
  const float n = hash(a0 + 1) * fr + hash(a0) * (1.0f - fr);
  const float k = float(int64_t(std::nearbyint(float(o.count) * a + float(o.level) * n)) % 2);
  const float ray = float(o.rays) * 0.01f * k / (1.0f + 2.0f * r) * n * n;
  if (ray > 0) c[0] += ray, c[1] += ray, c[2] += ray;
  if (radius) *radius = r;
}

// The screen blend of a byte with a light at the gain.
uint8_t reference_screen(uint8_t v, float c, float gain) {
  const float lit = c * gain;
  const int32_t level = lit > 255.0f ? 255 : int32_t(std::nearbyint(lit));
  return uint8_t(std::nearbyint(double(v) + level - double(v) * level / 255.0));
}

class LensFlare : public SpecialTest {
 protected:
  // Runs the flare with the options on the image (the rectangle when given) at the preview scale.
  static void run_flare(int32_t image, const tflareoptions& o, int32_t scale = 1, const int32_t* rect = nullptr,
                        int32_t* update = nullptr) {
    tpluginapi api;
    make_record(api, fx_lens_flare, image);
    set_options(api, fx_lens_flare, {o.x, o.y, o.size, o.intensity, o.falloff, o.rays, o.count, o.frequency, o.level});
    api.preview_scale = scale;
    if (rect) api.x1 = rect[0], api.y1 = rect[1], api.x2 = rect[2], api.y2 = rect[3];
    start(fx_lens_flare);
    EXPECT_TRUE(poll(fx_lens_flare));
    if (update) update[0] = api.update_x1, update[1] = api.update_y1, update[2] = api.update_x2, update[3] = api.update_y2;
    free_plugin_options(api);
    lighting_frame.slots[1] = nullptr;
  }
  // An HDR layer of the floats (red, green, blue per pixel), transparency 0.
  static int32_t hdr_of(int32_t width, int32_t height, const std::vector<float>& rgb) {
    const int32_t image = random_image(test_layouts[8], width, height);
    std::vector<uint8_t> bytes(size_t(width) * height * 16, 0);
    for (size_t i = 0; i < size_t(width) * height; ++i) std::memcpy(&bytes[i * 16], &rgb[i * 3], 12);
    set_pixels(image, bytes);
    return image;
  }
  static float hdr_value(const std::vector<uint8_t>& bytes, int32_t width, int32_t x, int32_t y, int32_t c) {
    float v;
    std::memcpy(&v, &bytes[(size_t(y) * width + x) * 16 + size_t(c) * 4], 4);
    return v;
  }
};

TEST_F(LensFlare, IntensityHundredTurnsTheCentreWhite) {
  for (const auto& [x, y] : {std::pair{13, 17}, {0, 0}, {39, 29}}) {
    const int32_t image = rgb_image(40, 30, uint32_t(x + y));
    const std::vector<uint8_t> before = pixels(image);
    run_flare(image, {x, y, 100, 100, 40, 5, 50, 25, 5});
    const std::vector<uint8_t> after = pixels(image);
    const uint8_t* centre = fx_at(after, 40, x, y);
    EXPECT_EQ(centre[0], 255);
    EXPECT_EQ(centre[1], 255);
    EXPECT_EQ(centre[2], 255);
    EXPECT_EQ(centre[3], fx_at(before, 40, x, y)[3]);
  }
}

TEST_F(LensFlare, OnHdrZerosEveryValueBecomesTheLightAndTheRingLiesBetweenPointThirtyTwoAndFortyFour) {
  // Falloff 0 and no rays: red is 1 everywhere but on the ring, which adds 40 w.
  const tflareoptions o{30, 30, 10, 100, 0, 0, 50, 25, 5};
  const int32_t image = hdr_of(61, 61, std::vector<float>(61 * 61 * 3, 0.0f));
  run_flare(image, o);
  const std::vector<uint8_t> after = pixels(image);
  int32_t ring = 0;
  float strongest = 0, strongest_r = 0;
  for (int32_t y = 0; y < 61; ++y)
    for (int32_t x = 0; x < 61; ++x) {
      float c[3], r;
      reference_lights(o, x, y, c, &r);
      for (int32_t k = 0; k < 3; ++k) ASSERT_EQ(hdr_value(after, 61, x, y, k), c[k]) << x << "," << y;
      const float red = hdr_value(after, 61, x, y, 0);
      if (r > 0.32f && r < 0.44f) {
        EXPECT_GT(red, 1.0f);
        ++ring;
      } else {
        EXPECT_EQ(red, 1.0f) << r;
      }
      if (red > strongest) strongest = red, strongest_r = r;
    }
  EXPECT_GT(ring, 20);
  // The strongest pixel of the ring lies nearer 0.38 than any pixel's step of r around there.
  EXPECT_NEAR(strongest_r, 0.38f, 0.01f);
}

TEST_F(LensFlare, FalloffZeroLiftsRedUniformly) {
  // Size 500: r stays below 0.32 on this layer, so no ring; no rays.
  const int32_t image = rgb_image(60, 40, 5);
  const std::vector<uint8_t> before = pixels(image);
  run_flare(image, {45, 10, 500, 20, 0, 0, 50, 25, 5});
  const std::vector<uint8_t> after = pixels(image);
  int32_t green_differs = 0;
  for (int32_t i = 0; i < 60 * 40; ++i) {
    const uint8_t v = before[size_t(i) * 4];
    // Gain 20 x 255 / 100 = 51 for red everywhere.
    EXPECT_EQ(after[size_t(i) * 4], uint8_t(std::nearbyint(v + 51 - v * 51 / 255.0))) << i;
    EXPECT_EQ(after[size_t(i) * 4 + 3], before[size_t(i) * 4 + 3]);
    green_differs += after[size_t(i) * 4 + 1] != reference_screen(before[size_t(i) * 4 + 1], 1.0f, 51.0f);
  }
  EXPECT_GT(green_differs, 0) << "green falls off through the glow";
}

TEST_F(LensFlare, EightBitAndHdrLayersEqualTheFormulasWithEveryOption) {
  const tflareoptions cases[] = {{30, 12, 40, 100, 40, 5, 50, 25, 5},
                                 {5, 35, 10, 150, 100, 100, 300, 100, 10},
                                 {59, 0, 500, 37, 7, 60, 10, 1, 1}};
  for (const tflareoptions& o : cases) {
    SCOPED_TRACE(o.size);
    const int32_t image = rgb_image(60, 40, uint32_t(o.size));
    const std::vector<uint8_t> before = pixels(image);
    run_flare(image, o);
    const std::vector<uint8_t> after = pixels(image);
    const float gain = float(o.intensity) * 255.0f / 100.0f;
    for (int32_t y = 0; y < 40; ++y)
      for (int32_t x = 0; x < 60; ++x) {
        float c[3];
        reference_lights(o, x, y, c);
        for (int32_t k = 0; k < 3; ++k)
          ASSERT_EQ(fx_at(after, 60, x, y)[k], reference_screen(fx_at(before, 60, x, y)[k], c[k], gain))
              << x << "," << y << " " << k;
        ASSERT_EQ(fx_at(after, 60, x, y)[3], fx_at(before, 60, x, y)[3]);
      }

    std::vector<float> values(60 * 40 * 3);
    std::mt19937 rng(uint32_t(o.count));
    for (float& v : values) v = float(rng() % 4096) / 512.0f;
    const int32_t hdr = hdr_of(60, 40, values);
    run_flare(hdr, o);
    const std::vector<uint8_t> lit = pixels(hdr);
    for (int32_t y = 0; y < 40; ++y)
      for (int32_t x = 0; x < 60; ++x) {
        float c[3];
        reference_lights(o, x, y, c);
        for (int32_t k = 0; k < 3; ++k) {
          const float v = values[(size_t(y) * 60 + x) * 3 + size_t(k)], l = c[k] * (float(o.intensity) / 100.0f);
          ASSERT_EQ(hdr_value(lit, 60, x, y, k), v + l - v * l / 255.0f) << x << "," << y;
        }
        ASSERT_EQ(lit[(size_t(y) * 60 + x) * 16 + 12], 0);
      }
  }
}

TEST_F(LensFlare, TheRedrawRectangleAfterTheLastRowIsTheRectangle) {
  for (const int32_t threads : {1, 4}) {
    band_thread_count = threads;
    const int32_t image = rgb_image(50, 40, 2);
    const int32_t rect[4] = {5, 4, 30, 33};
    int32_t update[4];
    run_flare(image, {20, 20, 100, 100, 40, 5, 50, 25, 5}, 1, rect, update);
    EXPECT_EQ(std::vector<int32_t>(update, update + 4), std::vector<int32_t>(rect, rect + 4)) << threads;
  }
}

// After each row the rectangle reaches down to that row (one thread).
tpluginapi* watched_record = nullptr;
std::vector<int32_t> bottoms_seen;
void note_bottom(int32_t, int32_t) { bottoms_seen.push_back(plugin_load(watched_record->update_y2)); }

TEST_F(LensFlare, TheRedrawRectangleGrowsRowByRow) {
  const int32_t image = rgb_image(20, 6, 2);
  tpluginapi api;
  make_record(api, fx_lens_flare, image);
  set_options(api, fx_lens_flare, {});
  watched_record = &api;
  bottoms_seen.clear();
  api.progress = note_bottom;
  api.y1 = 1;
  start(fx_lens_flare);
  // Before row y the rectangle ends at the row above (none before the first).
  EXPECT_EQ(bottoms_seen, (std::vector<int32_t>{-1, 1, 2, 3, 4}));
  EXPECT_EQ(plugin_load(api.update_y2), 5);
  free_plugin_options(api);
  lighting_frame.slots[1] = nullptr;
}

TEST_F(LensFlare, ThePreviewScaleBringsCentreAndSizeIntoTheReducedLayerAndIsAtLeastOne) {
  struct tcase {
    int32_t scale;
    tflareoptions scaled, plain;
  };
  const tcase cases[] = {
      // A 100-pixel layer is previewed at scale 1 (the host may report 0).
      {0, {60, 30, 40, 100, 40, 5, 50, 25, 5}, {60, 30, 40, 100, 40, 5, 50, 25, 5}},
      {2, {80, 60, 60, 100, 40, 5, 50, 25, 5}, {40, 30, 30, 100, 40, 5, 50, 25, 5}},
      // Size div scale would be 0: it stays 1.
      {20, {400, 200, 10, 100, 40, 5, 50, 25, 5}, {20, 10, 1, 100, 40, 5, 50, 25, 5}},
  };
  for (const tcase& c : cases) {
    SCOPED_TRACE(c.scale);
    const int32_t a = rgb_image(100, 100, 9), b = rgb_image(100, 100, 9);
    run_flare(a, c.scaled, c.scale);
    run_flare(b, c.plain, 1);
    EXPECT_EQ(pixels(a), pixels(b));
  }
}

}  // namespace
