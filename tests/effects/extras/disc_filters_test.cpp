// The disc filters against a plain implementation of their steps written here (a snapshot, a window
// of clamped rows, the samples visited column by column, a sorted insertion for the Median) on random
// pixels at radii 1, 2, 5 and 32; the plus-shaped disc of radius 1; an area of luminance 0 giving
// black; fewer Median samples at the rectangle's edge; flat areas staying flat; the stroke around an
// opaque disc; Chromatic aberration changing nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <tuple>

#include "gui/surface/colors.h"
#include "sundry_fixture.h"

namespace {

uint8_t luminance(const uint8_t* p) {
  return uint8_t(std::nearbyintl(0.2126L * p[0] + 0.7152L * p[1] + 0.0722L * p[2]));
}

// The effect's steps on the rectangle of a layer of width w.
std::vector<uint8_t> plain_disc(const std::vector<uint8_t>& source, int32_t w, const int32_t* rect, int32_t effect,
                                int32_t r, const uint8_t* colour = nullptr) {
  std::vector<uint8_t> out = source;
  const int32_t rw = rect[2] - rect[0] + 1, rh = rect[3] - rect[1] + 1;
  auto snap = [&](int32_t i, int32_t row) { return &source[(size_t(rect[1] + row) * w + rect[0] + i) * 4]; };
  for (int32_t y = 0; y < rh; ++y)
    for (int32_t i = 0; i < rw; ++i) {
      int32_t best = effect == fx_maximum ? 0 : 9999, tmin = 255;
      uint8_t rgb[3] = {0, 0, 0};
      // The Median's sorted insertion (before the first entry of a luminance at least its own) leaves
      // the samples in ascending luminance, a later one first among equals: kept as (luminance,
      // -visit) and sorted once.
      std::vector<std::tuple<int32_t, int32_t, const uint8_t*>> list;
      for (int32_t dx = -r; dx <= r; ++dx)
        for (int32_t k = 0; k <= 2 * r; ++k) {
          const int32_t dy = k - r;
          if (dx * dx + dy * dy > r * r) continue;
          const int32_t row = std::clamp(y - r + k, 0, rh - 1);
          if (effect == fx_median && (i + dx < 0 || i + dx >= rw)) continue;
          const uint8_t* p = snap(std::clamp(i + dx, 0, rw - 1), row);
          const int32_t l = luminance(p);
          if (effect == fx_stroke) tmin = std::min<int32_t>(tmin, p[3]);
          if (effect == fx_maximum ? l > best : effect == fx_minimum && l < best) {
            best = l;
            std::copy_n(p, 3, rgb);
          }
          if (effect == fx_median) list.emplace_back(l, -int32_t(list.size()), p);
        }
      uint8_t* o = &out[(size_t(rect[1] + y) * w + rect[0] + i) * 4];
      const uint8_t* own = snap(i, y);
      if (effect == fx_median) {
        std::sort(list.begin(), list.end());
        std::copy_n(std::get<2>(list[list.size() / 2]), 3, rgb);
      }
      if (effect == fx_stroke) {
        int32_t v[4];
        composite_pixel(colour[0], colour[1], colour[2], tmin, own[0], own[1], own[2], own[3], v[0], v[1], v[2], v[3]);
        for (int32_t c = 0; c < 4; ++c) o[c] = uint8_t(v[c]);
      } else {
        std::copy_n(rgb, 3, o);
        o[3] = own[3];
      }
    }
  return out;
}

class DiscFilters : public SpecialTest {
 protected:
  static std::vector<uint8_t> run_stroke(int32_t image, int32_t r, const uint8_t* colour, const int32_t* rect) {
    tpluginapi api;
    make_record(api, fx_stroke, image);
    set_options(api, fx_stroke, {r});
    for (int32_t c = 0; c < 3; ++c) api.options[1].values[c] = colour[c];
    if (rect) api.x1 = rect[0], api.y1 = rect[1], api.x2 = rect[2], api.y2 = rect[3];
    start(fx_stroke);
    EXPECT_TRUE(poll(fx_stroke));
    free_plugin_options(api);
    extras_frame.slots[1] = nullptr;
    return pixels(image);
  }
};

TEST_F(DiscFilters, EqualTheirPlainStepsOnRandomPixels) {
  const int32_t whole[4] = {0, 0, 40, 28}, inner[4] = {4, 3, 33, 25};
  struct tcase {
    int32_t r;
    const int32_t* rect;
  } cases[] = {{1, whole}, {2, whole}, {5, whole}, {32, whole}, {3, inner}, {32, inner}};
  const uint8_t colour[3] = {250, 20, 90};
  for (const tcase& c : cases)
    for (const int32_t effect : {fx_maximum, fx_minimum, fx_median, fx_stroke}) {
      SCOPED_TRACE(std::string(fx_effects[effect].name) + " R " + std::to_string(c.r) + (c.rect == inner ? " inner" : ""));
      const int32_t image = rgb_image(41, 29, uint32_t(c.r * 7 + effect));
      // Few luminances, so that equal luminances of different colours meet in every disc.
      std::vector<uint8_t> source = pixels(image);
      for (size_t p = 0; p < source.size(); p += 4)
        for (int32_t k = 0; k < 3; ++k) source[p + size_t(k)] = uint8_t(source[p + size_t(k)] & 0xC1);
      set_pixels(image, source);
      if (effect == fx_stroke) {
        EXPECT_EQ(run_stroke(image, c.r, colour, c.rect), plain_disc(source, 41, c.rect, effect, c.r, colour));
        continue;
      }
      run_direct(effect, image, {c.r}, c.rect);
      EXPECT_EQ(pixels(image), plain_disc(source, 41, c.rect, effect, c.r));
    }
}

// The Median's own row against its plain row on larger random pictures: few luminances of many
// colours (equal luminances meet in every disc, so which of them is taken matters), smooth areas
// with noise, and flat runs; every radius from the clamped 0 up to 32 across the rows; the whole
// layer and rectangles touching each edge; one thread and four.
TEST_F(DiscFilters, TheMedianRowEqualsItsPlainRow) {
  struct tpicture {
    int32_t w, h;
    uint8_t mask;  // colour bits kept: few of them make many equal luminances
  };
  const tpicture pictures[] = {{1, 1, 0xFF}, {1, 40, 0xC1}, {97, 1, 0xE3}, {150, 70, 0xC1}, {70, 150, 0xFF}, {130, 90, 0xF0}};
  const int32_t radii[] = {0, 1, 2, 3, 7, 16, 31, 32};
  uint32_t seed = 93;
  for (const tpicture& p : pictures)
    for (const int32_t r : radii) {
      const int32_t image = rgb_image(p.w, p.h, seed++);
      std::vector<uint8_t> source = pixels(image);
      std::mt19937 rng(seed);
      for (size_t i = 0; i < source.size(); i += 4) {
        // Flat runs here and there, else the random pixel with the bits kept.
        if (i >= 4 && rng() % 4 == 0) std::copy_n(&source[i - 4], 3, &source[i]);
        for (int32_t k = 0; k < 3; ++k) source[i + size_t(k)] = uint8_t(source[i + size_t(k)] & p.mask);
      }
      const int32_t whole[4] = {0, 0, p.w - 1, p.h - 1};
      const int32_t left_top[4] = {0, 0, p.w / 2, p.h / 2};
      const int32_t right_bottom[4] = {p.w / 3, p.h / 3, p.w - 1, p.h - 1};
      for (const int32_t* rect : {whole, left_top, right_bottom})
        for (const int32_t threads : {1, 4}) {
          SCOPED_TRACE(std::to_string(p.w) + " x " + std::to_string(p.h) + " R " + std::to_string(r) + " rectangle " +
                       std::to_string(rect[0]) + "," + std::to_string(rect[1]) + " - " + std::to_string(rect[2]) +
                       "," + std::to_string(rect[3]) + ", threads " + std::to_string(threads));
          band_thread_count = threads;
          disc_median_plain = true;
          set_pixels(image, source);
          run_direct(fx_median, image, {r}, rect);
          const std::vector<uint8_t> plain = pixels(image);
          disc_median_plain = false;
          set_pixels(image, source);
          run_direct(fx_median, image, {r}, rect);
          const std::vector<uint8_t> own = pixels(image);
          const auto differ = std::mismatch(own.begin(), own.end(), plain.begin()).first;
          EXPECT_TRUE(differ == own.end()) << "first at pixel " << (differ - own.begin()) / 4;
        }
    }
  band_thread_count = 0;
}

TEST_F(DiscFilters, MaximumOfRadiusOneTakesThePlusShapedDisc) {
  // One white pixel on black: the centre and its four neighbours turn white, the diagonals not.
  const int32_t image = flat_image(9, 9, 0, 0, 0);
  std::vector<uint8_t> bytes = pixels(image);
  std::fill_n(&bytes[(4 * 9 + 4) * 4], 3, uint8_t(255));
  set_pixels(image, bytes);
  run_direct(fx_maximum, image, {1});
  const std::vector<uint8_t> after = pixels(image);
  int32_t white = 0;
  for (int32_t y = 0; y < 9; ++y)
    for (int32_t x = 0; x < 9; ++x)
      if (fx_at(after, 9, x, y)[0] == 255) {
        ++white;
        EXPECT_EQ(std::abs(x - 4) + std::abs(y - 4) <= 1, true) << x << "," << y;
      }
  EXPECT_EQ(white, 5);
}

TEST_F(DiscFilters, MaximumOverLuminanceZeroGivesBlack) {
  // Dark blue: 0.0722 x 3 rounds to luminance 0, so no sample ever beats the start.
  const int32_t image = flat_image(7, 5, 0, 0, 3, 30);
  run_direct(fx_maximum, image, {2});
  const std::vector<uint8_t> after = pixels(image);
  for (size_t i = 0; i < after.size(); i += 4) {
    EXPECT_EQ(after[i + 2], 0);
    EXPECT_EQ(after[i + 3], 30);
  }
}

TEST_F(DiscFilters, TheMedianLeavesOutColumnsBeyondTheRectangle) {
  // Column 0: white, black, white; column 1: black, black, black. At (0, 1) the samples are the
  // three of column 0 and the middle one of column 1 (nothing from the left): black, black, white,
  // white in order, and position 2 is white. A clamped column would add a fifth, black one.
  std::vector<uint8_t> bytes;
  for (int32_t y = 0; y < 3; ++y)
    for (int32_t x = 0; x < 2; ++x) {
      const uint8_t v = x == 0 && y != 1 ? 255 : 0;
      bytes.insert(bytes.end(), {v, v, v, 0});
    }
  const int32_t image = rgb_of(2, 3, bytes);
  run_direct(fx_median, image, {1});
  EXPECT_EQ(fx_at(pixels(image), 2, 0, 1)[0], 255);
}

TEST_F(DiscFilters, AFlatAreaStaysFlatWithItsTransparency) {
  for (const int32_t effect : {fx_maximum, fx_minimum, fx_median}) {
    SCOPED_TRACE(fx_effects[effect].name);
    const int32_t image = rgb_image(23, 17, 3);
    std::vector<uint8_t> bytes = pixels(image);
    for (size_t i = 0; i < bytes.size(); i += 4) bytes[i] = 37, bytes[i + 1] = 120, bytes[i + 2] = 200;
    set_pixels(image, bytes);
    run_direct(effect, image, {4});
    EXPECT_EQ(pixels(image), bytes);
  }
}

TEST_F(DiscFilters, TheStrokeTurnsTransparencyNearAnOpaqueDiscIntoTheColour) {
  // An opaque disc of radius 4 at (15, 15) on a transparent layer.
  const int32_t image = flat_image(31, 31, 10, 20, 30, 255);
  std::vector<uint8_t> bytes = pixels(image);
  auto opaque = [](int32_t x, int32_t y) { return (x - 15) * (x - 15) + (y - 15) * (y - 15) <= 16; };
  for (int32_t y = 0; y < 31; ++y)
    for (int32_t x = 0; x < 31; ++x)
      if (opaque(x, y)) bytes[(size_t(y) * 31 + x) * 4 + 3] = 0;
  set_pixels(image, bytes);
  const uint8_t colour[3] = {200, 0, 0};
  const std::vector<uint8_t> after = run_stroke(image, 3, colour, nullptr);
  for (int32_t y = 0; y < 31; ++y)
    for (int32_t x = 0; x < 31; ++x) {
      bool near = false;
      for (int32_t py = 0; py < 31 && !near; ++py)
        for (int32_t px = 0; px < 31 && !near; ++px)
          near = opaque(px, py) && (x - px) * (x - px) + (y - py) * (y - py) <= 9;
      const uint8_t* p = fx_at(after, 31, x, y);
      SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
      if (opaque(x, y)) {
        EXPECT_EQ(std::vector<uint8_t>(p, p + 4), (std::vector<uint8_t>{10, 20, 30, 0}));
      } else if (near) {
        EXPECT_EQ(std::vector<uint8_t>(p, p + 4), (std::vector<uint8_t>{200, 0, 0, 0}));
      } else {
        EXPECT_EQ(p[3], 255);
      }
    }
}

TEST_F(DiscFilters, ChromaticAberrationHasNoOptionsAndChangesNothing) {
  const int32_t image = rgb_image(20, 10, 5);
  const std::vector<uint8_t> before = pixels(image);
  tpluginapi api;
  make_record(api, fx_chromatic, image);
  set_options(api, fx_chromatic, {});
  EXPECT_EQ(api.option_count, 0);
  extras_frame.done[11] = 0;
  start(fx_chromatic);
  EXPECT_TRUE(poll(fx_chromatic));
  EXPECT_EQ(pixels(image), before);
  free_plugin_options(api);
}

}  // namespace
