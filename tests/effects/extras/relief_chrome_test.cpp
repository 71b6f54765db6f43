// The relief and chrome effects against their steps written out here: Emboss of a flat area and of a
// +60 step, the left column and the row above the rectangle; Bump mapping at Hilight 0 and the same
// at and off the origin; Chrome texture's bands; Water paper and Blizzard at Visibility 0 and the
// upper transparency of Visibility 16; and each on random pixels, whole and in a rectangle.
#include <gtest/gtest.h>

#include <cmath>

#include "gui/surface/colors.h"
#include "sundry_fixture.h"

namespace {

// A picture of width x height pixels and the one-pixel reader's answer outside it.
struct tpicture {
  std::vector<uint8_t> p;
  int32_t width, height;
  uint8_t outside[4];
  const uint8_t* at(int32_t x, int32_t y) const {
    return x < 0 || y < 0 || x >= width || y >= height ? outside : &p[(size_t(y) * width + x) * 4];
  }
  uint8_t* at(int32_t x, int32_t y) { return &p[(size_t(y) * width + x) * 4]; }
};

int32_t brightness(const uint8_t* p) { return (p[0] + p[1] + p[2]) / 3; }

std::vector<uint8_t> plain_emboss(const tpicture& s, const int32_t* rect, bool mono) {
  tpicture o = s;
  for (int32_t y = rect[1]; y <= rect[3]; ++y)
    for (int32_t x = rect[0]; x <= rect[2]; ++x) {
      const uint8_t* c = s.at(x, y);
      const uint8_t* n = x == rect[0] ? c : s.at(x - 1, y - 1);
      int32_t m[3], sum = 0;
      for (int32_t k = 0; k < 3; ++k) sum += m[k] = fx_clamp(c[k] - n[k] + 127);
      for (int32_t k = 0; k < 3; ++k) o.at(x, y)[k] = mono ? uint8_t(255 - m[k]) : fx_clamp(c[k] + sum / 3 - 128);
    }
  return o.p;
}

std::vector<uint8_t> plain_bump(const tpicture& s, const int32_t* rect, int32_t lx_percent, int32_t ly_percent,
                                int32_t hilight, int32_t size) {
  tpicture o = s;
  const int32_t w = rect[2] - rect[0] + 1, h = rect[3] - rect[1] + 1;
  const int32_t lx = rect[0] + int32_t(std::nearbyintl(lx_percent * (long double)float((rect[2] - rect[0]) / 100.0L)));
  const int32_t ly = rect[1] + int32_t(std::nearbyintl(ly_percent * (long double)float((rect[3] - rect[1]) / 100.0L)));
  for (int32_t y = rect[1]; y <= rect[3]; ++y)
    for (int32_t x = rect[0]; x <= rect[2]; ++x) {
      const uint8_t* c = s.at(x, y);
      const int32_t gx = brightness(s.at(x + 1, y)) - brightness(c), gy = brightness(s.at(x, y + 1)) - brightness(c);
      const int32_t sx = int32_t(std::nearbyintl((x - lx) * (size / 100.0L)));
      const int32_t sy = int32_t(std::nearbyintl((y - ly) * (size / 100.0L)));
      const int32_t u = std::clamp(gx - sx + w / 2, 0, w - 1), v = std::clamp(gy - sy + h / 2, 0, h - 1);
      const double du = (u - w / 2) / 128.0, dv = (v - h / 2) / 128.0;
      const double q = std::max(0.0, 1 - std::sqrt(du * du + dv * dv));
      const int32_t level = std::min(255, int32_t(std::nearbyintl(255 * q * (hilight / 100.0L))));
      for (int32_t k = 0; k < 3; ++k) o.at(x, y)[k] = fx_clamp(c[k] + level - 128);
    }
  return o.p;
}

uint8_t wave(int32_t i) { return uint8_t(i % 128 < 64 ? 4 * (i % 64) : 255 - 4 * (i % 64)); }

// Water paper (rows up, neighbours unchanged) or Blizzard (rows down, neighbours written).
std::vector<uint8_t> plain_chrome(const tpicture& s, const int32_t* rect, int32_t visibility, bool blizzard) {
  tpicture o = s;
  const int32_t upper = int32_t(std::nearbyintl((100 - visibility) * 2.55L));
  for (int32_t step = 0; step <= rect[3] - rect[1]; ++step) {
    const int32_t y = blizzard ? rect[1] + step : rect[3] - step;
    for (int32_t x = rect[0]; x <= rect[2]; ++x) {
      const uint8_t* c = s.at(x, y);
      const int32_t t = wave(brightness(c));
      int32_t m[4];
      composite_pixel(c[0], c[1], c[2], c[3], t, std::max(t - 10, 0), std::max(t - 20, 0), upper, m[0], m[1], m[2],
                      m[3]);
      const tpicture& read = blizzard ? o : s;
      const uint8_t* n = read.at(x - 1, y - 1);
      int32_t sum = 0;
      for (int32_t k = 0; k < 3; ++k) sum += fx_clamp(m[k] - n[k] + 127);
      const int32_t v = sum / 3 - 128;
      for (int32_t k = 0; k < 3; ++k) o.at(x, y)[k] = fx_clamp(blizzard ? m[k] - v : m[k] + v);
      o.at(x, y)[3] = uint8_t(m[3]);
    }
  }
  return o.p;
}

class Relief : public SpecialTest {
 protected:
  // The layer of the image as a picture, with the one-pixel reader's answer outside the layer.
  static tpicture picture_of(int32_t image) {
    tpicture s{pixels(image), image_table[image].width, image_table[image].height, {}};
    layer_get_pixel(image, image_table[image].current_layer, -5, -5, s.outside);
    return s;
  }
};

TEST_F(Relief, EmbossOfAFlatAreaAndOfAStepInsideARectangle) {
  // Rows 0..4 grey 100, rows 5..9 grey 160: row 5 lies 60 above its upper-left neighbours.
  std::vector<uint8_t> bytes;
  for (int32_t y = 0; y < 10; ++y)
    for (int32_t x = 0; x < 12; ++x) {
      const uint8_t v = y < 5 ? 100 : 160;
      bytes.insert(bytes.end(), {v, v, v, 9});
    }
  const int32_t rect[4] = {2, 2, 9, 7};
  struct tcase {
    int32_t effect;
    uint8_t flat_low, step, flat_high;
  } cases[] = {{fx_emboss, 99, 219, 159}, {fx_emboss_mono, 128, 68, 128}};
  for (const tcase& c : cases) {
    SCOPED_TRACE(fx_effects[c.effect].name);
    const int32_t image = rgb_of(12, 10, bytes);
    run_direct(c.effect, image, {}, rect);
    const std::vector<uint8_t> after = pixels(image);
    for (int32_t y = 0; y < 10; ++y)
      for (int32_t x = 0; x < 12; ++x) {
        const uint8_t* p = fx_at(after, 12, x, y);
        uint8_t expected = bytes[(size_t(y) * 12 + x) * 4];
        if (x >= 2 && x <= 9 && y >= 2 && y <= 7) {
          // The left column is its own neighbour: flat whatever lies above.
          expected = y == 5 && x > 2 ? c.step : y < 5 ? c.flat_low : c.flat_high;
        }
        EXPECT_EQ(p[0], expected) << x << "," << y;
        EXPECT_EQ(p[1], p[0]);
        EXPECT_EQ(p[2], p[0]);
        EXPECT_EQ(p[3], 9);
      }
  }
}

TEST_F(Relief, EmbossAndBumpMappingEqualTheirStepsOnRandomPixels) {
  const int32_t whole[4] = {0, 0, 40, 28}, inner[4] = {3, 2, 30, 20}, corner[4] = {30, 18, 40, 28};
  for (const int32_t* rect : {whole, inner, corner}) {
    SCOPED_TRACE(rect[0]);
    for (const bool mono : {false, true}) {
      const int32_t image = rgb_image(41, 29, uint32_t(rect[0] + 1));
      const tpicture source = picture_of(image);
      run_direct(mono ? fx_emboss_mono : fx_emboss, image, {}, rect);
      EXPECT_EQ(pixels(image), plain_emboss(source, rect, mono)) << mono;
    }
    const int32_t options[][4] = {{50, 50, 100, 100}, {30, 70, 150, 130}, {0, 100, 500, 10}, {100, 0, 37, 500}};
    for (const auto& o : options) {
      const int32_t image = rgb_image(41, 29, uint32_t(o[2]));
      const tpicture source = picture_of(image);
      run_direct(fx_bump, image, {o[0], o[1], o[2], o[3]}, rect);
      EXPECT_EQ(pixels(image), plain_bump(source, rect, o[0], o[1], o[2], o[3])) << o[0] << " " << o[2];
    }
  }
}

TEST_F(Relief, BumpMappingAtHilightZeroDarkensBy128) {
  const int32_t image = rgb_image(30, 20, 4);
  const std::vector<uint8_t> before = pixels(image);
  run_direct(fx_bump, image, {50, 50, 0, 100});
  const std::vector<uint8_t> after = pixels(image);
  for (size_t i = 0; i < after.size(); ++i) EXPECT_EQ(after[i], i % 4 == 3 ? before[i] : fx_clamp(before[i] - 128));
}

TEST_F(Relief, BumpMappingLightsASelectionOffTheOriginAsTheSameContentAtTheOrigin) {
  const int32_t a = rgb_image(30, 20, 6);
  const tpicture content = picture_of(a);
  // The same pixels at (10, 7) of a larger layer, with what the reader gives beyond the layer's
  // edge in the column right of them and the row below them.
  tpicture big{std::vector<uint8_t>(size_t(50) * 40 * 4, 77), 50, 40, {}};
  for (int32_t y = 0; y <= 20; ++y)
    for (int32_t x = 0; x <= 30; ++x) std::memcpy(big.at(10 + x, 7 + y), content.at(x, y), 4);
  const int32_t b = rgb_of(50, 40, big.p);
  run_direct(fx_bump, a, {20, 80, 140, 120});
  const int32_t rect[4] = {10, 7, 39, 26};
  run_direct(fx_bump, b, {20, 80, 140, 120}, rect);
  const std::vector<uint8_t> at_origin = pixels(a), off = pixels(b);
  for (int32_t y = 0; y < 20; ++y)
    for (int32_t x = 0; x < 30; ++x)
      ASSERT_EQ(std::memcmp(fx_at(at_origin, 30, x, y), fx_at(off, 50, x + 10, y + 7), 4), 0) << x << "," << y;
}

TEST_F(Relief, TheTriangleWaveRisesByFourAndFallsByFourTwice) {
  for (int32_t i = 0; i < 256; ++i) {
    SCOPED_TRACE(i);
    const int32_t rising = i % 128 < 64;
    if (i % 64 > 0) {
      EXPECT_EQ(int32_t(triangle_wave[size_t(i)]) - triangle_wave[size_t(i - 1)], rising ? 4 : -4);
    }
    EXPECT_EQ(triangle_wave[size_t(i)] % 4, rising ? 0 : 3);
    EXPECT_EQ(triangle_wave[size_t(i)], triangle_wave[size_t(i % 128)]);
    if (rising) {
      EXPECT_EQ(triangle_wave[size_t(i)] + triangle_wave[size_t(i + 64)], 255);
    }
  }
  EXPECT_EQ(triangle_wave[0], 0);
  EXPECT_EQ(triangle_wave[255], 3);
}

TEST_F(Relief, ChromeTextureGreysByTheWave) {
  const uint8_t greys[] = {0, 63, 64, 127, 128, 255}, bands[] = {0, 252, 255, 3, 0, 3};
  std::vector<uint8_t> bytes;
  for (uint8_t g : greys) bytes.insert(bytes.end(), {g, g, g, 40});
  // A brightness of 64 from unequal channels: (60 + 64 + 68) div 3.
  bytes.insert(bytes.end(), {60, 64, 68, 0});
  const int32_t image = rgb_of(7, 1, bytes);
  run_direct(fx_chrome, image, {});
  const std::vector<uint8_t> after = pixels(image);
  for (int32_t i = 0; i < 6; ++i) {
    EXPECT_EQ(after[size_t(i) * 4], bands[i]) << int(greys[i]);
    EXPECT_EQ(after[size_t(i) * 4 + 2], bands[i]);
    EXPECT_EQ(after[size_t(i) * 4 + 3], 40);
  }
  EXPECT_EQ(after[6 * 4 + 1], 255);
}

TEST_F(Relief, WaterPaperAndBlizzardAtVisibilityZeroShiftAFlatAreaByOne) {
  const int32_t rect[4] = {2, 2, 9, 7};
  // Water paper darkens every pixel of the rectangle by one (its neighbours beyond the rectangle
  // are of the same flat area); Blizzard brightens its first row, against the row above, by one.
  const int32_t paper = flat_image(12, 10, 90, 90, 90);
  run_direct(fx_water_paper, paper, {0}, rect);
  const std::vector<uint8_t> after = pixels(paper);
  for (int32_t y = 2; y <= 7; ++y)
    for (int32_t x = 2; x <= 9; ++x) EXPECT_EQ(fx_at(after, 12, x, y)[0], 89) << x << "," << y;
  EXPECT_EQ(fx_at(after, 12, 1, 5)[0], 90);
  const int32_t blizzard = flat_image(12, 10, 90, 90, 90);
  run_direct(fx_blizzard, blizzard, {0}, rect);
  const std::vector<uint8_t> blown = pixels(blizzard);
  for (int32_t x = 2; x <= 9; ++x) EXPECT_EQ(fx_at(blown, 12, x, 2)[0], 91) << x;
}

TEST_F(Relief, VisibilitySixteenLaysTheWaveColourWithTransparency214) {
  // Over a fully transparent pixel the wave colour keeps its own transparency.
  for (const auto& [visibility, upper] : {std::pair{16, 214}, {100, 0}, {0, 255}}) {
    const int32_t image = flat_image(5, 4, 200, 150, 100, 255);
    run_direct(fx_water_paper, image, {visibility});
    int32_t r, g, b, t;
    const int32_t w = wave(150);
    composite_pixel(200, 150, 100, 255, w, w - 10, w - 20, upper, r, g, b, t);
    EXPECT_EQ(pixels(image)[(1 * 5 + 2) * 4 + 3], t) << visibility;
    if (upper == 214) {
      EXPECT_EQ(t, 214);
    }
  }
}

TEST_F(Relief, WaterPaperAndBlizzardEqualTheirStepsOnRandomPixels) {
  const int32_t whole[4] = {0, 0, 40, 28}, inner[4] = {3, 2, 30, 20};
  for (const int32_t* rect : {whole, inner})
    for (const int32_t visibility : {0, 16, 32, 100}) {
      for (const bool blizzard : {false, true}) {
        if (blizzard && visibility > 32) continue;
        const int32_t image = rgb_image(41, 29, uint32_t(visibility + 1));
        const tpicture source = picture_of(image);
        run_direct(blizzard ? fx_blizzard : fx_water_paper, image, {visibility}, rect);
        EXPECT_EQ(pixels(image), plain_chrome(source, rect, visibility, blizzard)) << visibility << " " << blizzard;
      }
    }
}

}  // namespace
