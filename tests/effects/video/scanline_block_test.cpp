// The video plug-in's scanline, block and transparency effects: DeInterlace's rows by the
// rectangle's first row, Interlace's bands, Pixelate's half-block offset, Gradient pixelate on a
// flat area, Alpha diffusion's draws (one after another, and on several threads), and every effect
// stopped at its first step.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

#include "app/resources/resource_records.h"
#include "effects/frame/effect_bands.h"
#include "support/passing_pixels.h"
#include "video_fixture.h"

namespace {

// Row y of the picture holds the value 10 y in red and green and transparency y.
std::vector<uint8_t> row_numbers(int32_t w, int32_t h) {
  std::vector<uint8_t> out;
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) out.insert(out.end(), {uint8_t(10 * y), uint8_t(10 * y), 0, uint8_t(y)});
  return out;
}

TEST_F(VideoTest, DeInterlaceEvenRowsFromTheNeighbourInsideTheRectangle) {
  struct tcase {
    int32_t y1;
    std::vector<std::pair<int32_t, int32_t>> rewritten;  // row <- source row
  };
  const tcase cases[] = {{10, {{10, 11}, {12, 13}, {14, 15}, {16, 17}}}, {11, {{12, 11}, {14, 13}, {16, 15}}}};
  for (const tcase& c : cases) {
    SCOPED_TRACE(c.y1);
    const std::vector<uint8_t> bytes = row_numbers(3, 20);
    const int32_t image = rgb_of(3, 20, bytes);
    tpluginapi api;
    make_record(api, sub_deinterlace, image);
    set_options(api, sub_deinterlace, {});
    api.y1 = c.y1;
    api.y2 = 17;
    finish(api, sub_deinterlace);
    std::vector<uint8_t> expected = bytes;
    for (const auto& [row, source] : c.rewritten)
      std::copy_n(bytes.begin() + source * 12, 12, expected.begin() + row * 12);
    EXPECT_EQ(pixels(image), expected);
  }
}

TEST_F(VideoTest, DeInterlaceAverageIsTheMeanOfBothNeighboursWithItsOwnTransparency) {
  const std::vector<uint8_t> bytes = row_numbers(2, 8);
  const int32_t image = rgb_of(2, 8, bytes);
  tpluginapi api;
  make_record(api, sub_deinterlace, image);
  set_options(api, sub_deinterlace, {});
  set_value(api, 0, 2, 2);  // odd scanlines
  set_value(api, 3, 2, 2);  // calculate average
  api.y1 = 1, api.y2 = 6;
  finish(api, sub_deinterlace);
  const std::vector<uint8_t> after = pixels(image);
  for (int32_t y = 0; y < 8; ++y) {
    const bool rewritten = y == 1 || y == 3 || y == 5;
    // The mean of 10 (y - 1) and 10 (y + 1) is 10 y again: the odd rows keep their values.
    EXPECT_EQ(after[size_t(y) * 8], uint8_t(10 * y)) << y;
    EXPECT_EQ(after[size_t(y) * 8 + 3], uint8_t(y)) << (rewritten ? "own transparency" : "untouched");
  }
  // A row whose neighbours differ unevenly: replace row 2 by 7s and run again on rows 2..3.
  std::vector<uint8_t> uneven = bytes;
  std::fill_n(uneven.begin() + 2 * 8, 8, 7);
  set_pixels(image, uneven);
  make_record(api, sub_deinterlace, image);
  set_options(api, sub_deinterlace, {});
  set_value(api, 0, 2, 2);
  set_value(api, 3, 2, 2);
  api.y1 = 2, api.y2 = 3;
  finish(api, sub_deinterlace);
  // Row 3 from rows 2 and 4: (7 + 40) shr 1 = 23.
  EXPECT_EQ(pixels(image)[3 * 8], 23);
  EXPECT_EQ(pixels(image)[3 * 8 + 3], 3);
}

TEST_F(VideoTest, InterlaceBandsRowsByHeightAndStart) {
  struct tcase {
    int32_t height, start;
    std::vector<int32_t> rows;  // changed rows counted from y1
  };
  const tcase cases[] = {{1, 0, {0, 2, 4, 6, 8}}, {1, 1, {1, 3, 5, 7}}, {2, 0, {0, 1, 4, 5, 8}}, {3, 2, {0, 4, 5, 6}}};
  for (const tcase& c : cases) {
    SCOPED_TRACE(std::to_string(c.height) + "/" + std::to_string(c.start));
    const std::vector<uint8_t> bytes = flat(2, 12, {100, 100, 100, 6});
    const int32_t image = rgb_of(2, 12, bytes);
    tpluginapi api;
    make_record(api, sub_interlace, image);
    set_options(api, sub_interlace, {c.height, c.start, 1, 30});
    api.y1 = 2, api.y2 = 10;
    finish(api, sub_interlace);
    const std::vector<uint8_t> after = pixels(image);
    for (int32_t y = 0; y < 12; ++y) {
      const bool changed = y >= 2 && std::count(c.rows.begin(), c.rows.end(), y - 2);
      EXPECT_EQ(after[size_t(y) * 8], changed ? 70 : 100) << y;
      EXPECT_EQ(after[size_t(y) * 8 + 3], 6);
    }
  }
}

TEST_F(VideoTest, InterlacePaintsTheBandsInTheActiveColours) {
  for (const int32_t mode : {3, 4}) {
    const int32_t image = rgb_of(2, 4, flat(2, 4, {100, 100, 100, 6}));
    tpluginapi api;
    make_record(api, sub_interlace, image);
    set_options(api, sub_interlace, {1, 0, mode, 32});
    const uint8_t fg[3] = {1, 2, 3}, bg[3] = {7, 8, 9};
    std::memcpy(api.foreground, fg, 3);
    std::memcpy(api.background, bg, 3);
    finish(api, sub_interlace);
    const uint8_t* c = mode == 3 ? fg : bg;
    EXPECT_EQ(pixels(image), (std::vector<uint8_t>{c[0], c[1], c[2], 6, c[0], c[1], c[2], 6, 100, 100, 100, 6, 100, 100,
                                                   100, 6, c[0], c[1], c[2], 6, c[0], c[1], c[2], 6, 100, 100, 100, 6,
                                                   100, 100, 100, 6}));
  }
}

// Size 4 from (0, 0): blocks start two columns (rows) before the rectangle, each takes the colour
// of the pixel two in from its corner: columns 0..1 from column 0, 2..5 from 4, 6..9 from 8 (the
// block at the last column samples a pixel its left neighbour has just painted). Rows: 0..1 from row
// 0, 2..3 from row 4, and 4..6 from the last row, whose block (held to the rectangle's last row)
// paints over the lower half of the one before.
TEST_F(VideoTest, PixelateSamplesHalfABlockIn) {
  constexpr int32_t w = 10, h = 7;
  const int32_t image = rgb_image(w, h, 6);
  const std::vector<uint8_t> before = pixels(image);
  run_direct(sub_pixelate, image, {4, 4});
  const std::vector<uint8_t> after = pixels(image);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      const int32_t sx = x < 2 ? 0 : x < 6 ? 4 : 8, sy = y < 2 ? 0 : y < 4 ? 4 : 6;
      const uint8_t* expected = rgba_at(before, w, sx, sy);
      ASSERT_TRUE(std::equal(expected, expected + 4, rgba_at(after, w, x, y))) << x << "," << y;
    }
}

TEST_F(VideoTest, PixelateOfSizeOneAndGradientPixelateOfAFlatAreaChangeNothing) {
  const int32_t image = rgb_image(9, 8, 2);
  const std::vector<uint8_t> before = pixels(image);
  run_direct(sub_pixelate, image, {1, 1});
  EXPECT_EQ(pixels(image), before);
  // The last blocks reach past the rectangle (20 x 18 in a layer of 60 x 50): they read the layer
  // there, which is as flat.
  const std::vector<uint8_t> grey = flat(60, 50, {90, 40, 210, 3});
  const int32_t flat_image = rgb_of(60, 50, grey);
  for (const auto& [sx, sy] : {std::pair{16, 16}, {3, 5}}) {
    tpluginapi api;
    make_record(api, sub_gradient_pixelate, flat_image);
    set_options(api, sub_gradient_pixelate, {sx, sy});
    api.x2 = 19, api.y2 = 17;
    finish(api, sub_gradient_pixelate);
    EXPECT_EQ(pixels(flat_image), grey) << sx << " x " << sy;
  }
}

// Gradient pixelate of one 4 x 2 block from 0 to 40 in red, both rows alike: each column takes the
// top colour after its step, 10, 20, 30, 40 (the right corner's colour is reached at the last column).
TEST_F(VideoTest, GradientPixelateRampsBetweenTheCorners) {
  const int32_t image = rgb_of(4, 2, {0, 0, 0, 0, 99, 0, 0, 0, 99, 0, 0, 0, 40, 0, 0, 0,
                                      0, 0, 0, 0, 99, 0, 0, 0, 99, 0, 0, 0, 40, 0, 0, 0});
  run_direct(sub_gradient_pixelate, image, {4, 2});
  const std::vector<uint8_t> after = pixels(image);
  for (int32_t x = 0; x < 4; ++x) EXPECT_EQ(after[size_t(x) * 4], 10 * (x + 1)) << x;
}

TEST_F(VideoTest, AlphaDiffusionMakesPartialTransparencyOpaqueOrInvisible) {
  std::vector<uint8_t> bytes;
  for (int32_t t = 0; t < 256; ++t) bytes.insert(bytes.end(), {uint8_t(t), 5, 6, uint8_t(t)});
  // Amount 7: T shr 7 is 0 or 1, so every draw is 0 and every partial pixel turns opaque.
  const int32_t image = rgb_of(256, 1, bytes);
  run_direct(sub_alpha_diffusion, image, {7});
  const std::vector<uint8_t> after = pixels(image);
  for (int32_t t = 0; t < 256; ++t) {
    EXPECT_EQ(after[size_t(t) * 4 + 3], t == 255 ? 255 : 0) << t;
    EXPECT_EQ(after[size_t(t) * 4], t);
  }
  // Amount 1 on transparency 200: the draw is ((state shr 16) x 100) shr 16 from the known seed.
  video_frame.random_state = 0;
  const int32_t second = rgb_of(64, 1, flat(64, 1, {1, 2, 3, 200}));
  run_direct(sub_alpha_diffusion, second, {1});
  const std::vector<uint8_t> drawn = pixels(second);
  uint32_t state = 12345;
  for (int32_t i = 0; i < 64; ++i) {
    state = state * 1664525u + 1013904223u;
    const uint32_t r = uint32_t((uint64_t(state >> 16) * 100) >> 16);
    EXPECT_EQ(drawn[size_t(i) * 4 + 3], r != 0 ? 255 : 0) << i;
  }
}

// Alpha diffusion on the effect threads: a picture whose rows hold different counts of partly
// transparent pixels (none in some, so that a band may start on a row without draws), tall enough
// for several bands, gives on 1, 3 and 8 threads what the draws one after another in pixel order
// give, computed here, and leaves the random source where they leave it; also when the source comes
// to 0 among the draws and seeds itself again there.
TEST_F(VideoTest, AlphaDiffusionOnThreadsDrawsAsOneDrawAfterAnother) {
  constexpr int32_t w = 37, h = 700;
  std::vector<uint8_t> bytes;
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      const bool partial = x < (y * 7) % 38;
      const int32_t t = partial ? 1 + (x * 31 + y) % 254 : (x + y) % 2 * 255;
      bytes.insert(bytes.end(), {uint8_t(x), uint8_t(y), 9, uint8_t(t)});
    }
  const int32_t image = rgb_of(w, h, bytes);
  // State 50 draws before 0: the fifty-first draw seeds again.
  uint32_t near_zero = 0;
  for (int32_t k = 0; k < 50; ++k) near_zero = frame_random_jump(near_zero, 0xFFFFFFFFull);
  for (const uint32_t from : {0u, near_zero}) {
    tfxrandom<12345> random;
    random.state = from;
    std::vector<uint8_t> expected = bytes;
    for (size_t i = 3; i < expected.size(); i += 4)
      if (expected[i] > 0 && expected[i] < 255) expected[i] = random(uint32_t(expected[i] >> 1)) != 0 ? 255 : 0;
    for (const int32_t threads : {1, 3, 8}) {
      SCOPED_TRACE(std::to_string(threads) + " threads from state " + std::to_string(from));
      effect_thread_count = threads;
      video_frame.random_state = from;
      set_pixels(image, bytes);
      run_direct(sub_alpha_diffusion, image, {1});
      const std::vector<uint8_t> after = pixels(image);
      const auto differ = std::mismatch(after.begin(), after.end(), expected.begin()).first;
      EXPECT_TRUE(differ == after.end()) << "first at pixel " << (differ - after.begin()) / 4;
      EXPECT_EQ(video_frame.random_state.load(), random.state);
    }
  }
}

// A stop asked for at the first progress call: the worker sets its done flag and gives back every
// block and buffer (the fixture checks both).

TEST_F(VideoTest, EveryEffectStoppedAtItsFirstStepEndsAndFreesItsMemory) {
  tgradientrecord gradient{};
  gradient.stop_count = 2;
  gradient.stops[1] = {100, 255, 255, 255, 0, 0};
  effect_thread_count = 1;  // helpers would start rows before the first report asks for the stop
  for (int32_t sub = 1; sub <= 14; ++sub) {
    SCOPED_TRACE(plugin_effects[sub]->name.str());
    const int32_t image = rgb_image(30, 20, 4);
    const std::vector<uint8_t> before = pixels(image);
    tpluginapi api;
    make_record(api, sub, image);
    api.gradient = &gradient;
    set_options(api, sub, {});
    fx_stop_record = &api;
    api.progress = fx_stop_at_once;
    finish(api, sub);
    fx_stop_record = nullptr;
    // Normalize's first pass reports nothing, so it stops at the first row of its second.
    EXPECT_EQ(pixels(image), before);
  }
}

}  // namespace

// Gradient pixelate is defined pixel by pixel through the host's procedures, Pixelate block by block
// through the host's one-pixel reader and row writer; with the image unit's own on a plain layer
// both work rows of blocks in memory on several threads. Run so and through procedures that only
// pass the calls on (which keeps them pixel by pixel and block by block), on random pictures with
// the layer at the origin and moved off it, blocks of several sizes and inner rectangles, on one
// thread and on three, both leave the same bytes.
TEST_F(VideoTest, BlockEffectsInRowsLeaveWhatPixelByPixelLeaves) {
  struct tplace {
    int32_t w, h, layer_x, layer_y;
  };
  for (const int32_t sub : {sub_gradient_pixelate, sub_pixelate})
    for (const tplace& p : {tplace{90, 70, 0, 0}, tplace{53, 81, 6, -5}, tplace{5, 3, -2, 1}})
      for (const auto& [sx, sy] : {std::pair{16, 16}, std::pair{2, 64}, std::pair{7, 3}})
        for (const bool inner : {false, true})
          for (const int32_t threads : {1, 3}) {
            SCOPED_TRACE(plugin_effects[sub]->name.str() + " " + std::to_string(p.w) + " x " + std::to_string(p.h) +
                         " blocks " + std::to_string(sx) + " x " + std::to_string(sy) + (inner ? " inner" : "") +
                         " threads " + std::to_string(threads));
            const int32_t image = rgb_image(p.w, p.h, uint32_t(sx * 31 + sy + p.w));
            tlayerrecord* l = image_layer(image, image_table[image].current_layer);
            l->x = p.layer_x, l->y = p.layer_y;
            const std::vector<uint8_t> source = pixels(image);
            effect_thread_count = threads;
            std::vector<uint8_t> results[2];
            for (const bool by_pixel : {true, false}) {
              set_pixels(image, source);
              tpluginapi api;
              make_record(api, sub, image);
              set_options(api, sub, {sx, sy});
              if (inner) api.x1 = p.w / 4, api.y1 = p.h / 3, api.x2 = p.w - 2, api.y2 = p.h - 1;
              if (by_pixel) pass_pixels_on(api);
              finish(api, sub);
              results[by_pixel ? 0 : 1] = pixels(image);
            }
            effect_thread_count = 0;
            EXPECT_NE(results[0], source);
            const auto differ = std::mismatch(results[1].begin(), results[1].end(), results[0].begin()).first;
            EXPECT_TRUE(differ == results[1].end()) << "first at pixel " << (differ - results[1].begin()) / 4;
            free_image(image);
          }
}
