// The built-in per-pixel brush effects on small fixtures, dabbed directly with a fixed random seed:
// coverage 0 and 1 change no pixel of any kind, and the kinds' own edge cases (Noise's offsets,
// Redeye's limits, Pixelate's remainders, Colorize's steps, Smear's first and later dabs, Brush
// FX's spacing, Hot wax's effects, the pattern kinds without a pattern).
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "app/resources/patterns.h"
#include "os/rounding.h"
#include "plugins/files/file_hooks.h"
#include "tools/paint/stroke.h"
#include "brushfx_fixture.h"

namespace {

class BrushEffects : public BrushFxTest {
 protected:
  // An RGB image whose pixels all differ: (x x 20 + y, 200 - y x 30, 50 + x x 10, 0).
  static int32_t varied_image(int32_t width, int32_t height) {
    const int32_t image = rgb_image(width, height, 0, 0, 0);
    tbytes all;
    for (int32_t y = 0; y < height; ++y)
      for (int32_t x = 0; x < width; ++x)
        all.insert(all.end(), {uint8_t(x * 20 + y), uint8_t(200 - y * 30), uint8_t(50 + x * 10), 0});
    write_layer(image, 1, all);
    return image;
  }
};

constexpr int32_t builtin_kinds[] = {3, 5, 6, 8, 9, 10, 11, 12, 13, 15, 16, 17, 18, 20, 21, 22, 23, 24, 25, 26, 28, 30};

TEST_F(BrushEffects, CoverageZeroAndOneChangeNoPixelOfAnyKind) {
  // One stamp row: the kinds that change the rows above and below leave the dab row's uncovered
  // pixels alone. (Hair spray draws its hairs from the dab centre across the stamp by design.)
  install_stamp(7, 1, {0, 1, 255, 200, 255, 1, 0});
  install_pattern(2, 2, {0, 0, 0, 90, 90, 90, 180, 180, 180, 255, 255, 255});
  for (int32_t kind : builtin_kinds) {
    SCOPED_TRACE(kind);
    random_seed = 777;
    const int32_t image = varied_image(9, 3);
    const tbytes before = layer_pixels(image, 1);
    tdabproc dab = dab_of(kind);
    ASSERT_NE(dab, nullptr);
    dab(4, 1);
    const tbytes after = layer_pixels(image, 1);
    for (int32_t x : {0, 1, 2, 6, 7, 8}) {
      const size_t at = size_t(9 + x) * 4;
      EXPECT_EQ(tbytes(after.begin() + at, after.begin() + at + 4), tbytes(before.begin() + at, before.begin() + at + 4))
          << "x " << x;
    }
    finish_brush_apply();
    free_image(image);
  }
}

TEST_F(BrushEffects, NoiseAddsOneOffsetOfMinus8To8ToRedGreenAndBlue) {
  install_solid_stamp(9, 9);
  random_seed = 4242;
  const int32_t image = rgb_image(9, 9, 100, 120, 140);
  dab_of(10)(4, 4);
  std::set<int32_t> offsets;
  const tbytes all = layer_pixels(image, 1);
  for (size_t i = 0; i < all.size(); i += 4) {
    const int32_t n = all[i] - 100;
    EXPECT_EQ(all[i + 1] - 120, n);
    EXPECT_EQ(all[i + 2] - 140, n);
    EXPECT_GE(n, -8);
    EXPECT_LE(n, 8);
    offsets.insert(n);
  }
  EXPECT_GE(offsets.size(), 12u) << "81 draws spread over the 17 offsets";
  random_seed = 4242;
  const int32_t again = rgb_image(9, 9, 100, 120, 140);
  dab_of(10)(4, 4);
  EXPECT_EQ(layer_pixels(again, 1), all) << "the same seed gives the same noise";
}

TEST_F(BrushEffects, RedeyeRemovesOnlyRedAbove96WithGreenAndBlueBelow156) {
  install_solid_stamp(1, 1);
  struct tcase {
    tbytes pixel, expected;
  } cases[] = {
      {{96, 0, 0, 0}, {96, 0, 0, 0}},
      {{200, 156, 0, 0}, {200, 156, 0, 0}},
      {{200, 0, 156, 0}, {200, 0, 156, 0}},
      // L = round(0.2126 x 97 + 0.7152 x 155 + 0.0722 x 155) = 143.
      {{97, 155, 155, 0}, {143, 143, 143, 0}},
  };
  for (const tcase& c : cases) {
    const int32_t image = rgb_image(1, 1, c.pixel[0], c.pixel[1], c.pixel[2]);
    dab_of(5)(0, 0);
    EXPECT_EQ(pixel_at(image, 1, 0, 0), c.expected);
    free_image(image);
  }
}

TEST_F(BrushEffects, PixelateTakesRemaindersTowardZero) {
  install_solid_stamp(1, 1);
  const int32_t image = rgb_image(8, 1, 0, 0, 0);
  // A layer reaching four pixels left of the image, its column n coloured n x 10.
  const int32_t layer = add_layer(image, 12, 1, 255, 255, 255, 255);
  image_layer(image, layer)->x = -4;
  tbytes row;
  for (int32_t n = 0; n < 12; ++n) row.insert(row.end(), {uint8_t(n * 10), 0, 0, 0});
  write_layer(image, layer, row);
  const tdabproc dab = dab_of(30);
  for (int32_t x : {-1, -3, 3}) dab(x, 0);
  auto red_at = [&](int32_t image_x) { return pixel_at(image, layer, image_x + 4, 0)[0]; };
  EXPECT_EQ(red_at(-1), 40) << "-1 reads 0";
  EXPECT_EQ(red_at(-3), 20) << "-3 reads -2";
  EXPECT_EQ(red_at(3), 60) << "3 reads 2";
}

TEST_F(BrushEffects, ColorizeStepsEachChannelByOneTowardsTheForeground) {
  install_solid_stamp(1, 1);
  set_active_color_rgb(1, 100, 50, 200);
  const int32_t image = rgb_image(1, 1, 100, 60, 150);
  dab_of(20)(0, 0);
  EXPECT_EQ(pixel_at(image, 1, 0, 0), (tbytes{99, 59, 151, 0})) << "a channel equal to the foreground's steps down";
  dab_of(20)(0, 0);
  EXPECT_EQ(pixel_at(image, 1, 0, 0), (tbytes{100, 58, 152, 0})) << "and the next dab raises it again";
}

TEST_F(BrushEffects, SmearsFirstDabCopiesAndTheNextDragsThePreviousPixels) {
  install_solid_stamp(3, 3);
  const int32_t image = varied_image(8, 3);
  const tbytes before = layer_pixels(image, 1);
  const tdabproc dab = dab_of(3);
  dab(2, 1);
  EXPECT_EQ(layer_pixels(image, 1), before);
  dab(3, 1);
  // Pixel (2, 1) drags towards what lay under the same dab column before: (1, 1). Strength 255 - 16.
  const tbytes p = pixel_at(image, 1, 2, 1), a = tbytes(before.begin() + (8 + 1) * 4, before.begin() + (8 + 2) * 4);
  const tbytes v = tbytes(before.begin() + (8 + 2) * 4, before.begin() + (8 + 3) * 4);
  for (int32_t j = 0; j < 3; ++j) EXPECT_EQ(p[j], v[j] + round_int((239.0L * (a[j] - v[j])) / 255.0L)) << j;
  finish_brush_apply();
}

TEST_F(BrushEffects, BrushFxSpacingIsPutBackAfterTheStrokeAndAfterAShape) {
  install_solid_stamp(3, 3);
  const int32_t image = rgb_image(20, 12, 100, 100, 100);
  window_for(image, 90, 70, 160, 150, 100, 100, 119, 111);
  brush_spacing = 5;
  current_brushfx = 8;
  current_tool = tool_brushfx;
  script_stroke(100, 100, {{4, 5}, {14, 5}});
  clickedimage_brush(image, 4, 5);
  EXPECT_EQ(brush_spacing, 5);
  // Every point took a dab once the first one set the spacing to 0: three dabs over (7, 5), each
  // halving it towards black.
  EXPECT_EQ(pixel_at(image, 1, 7, 5)[0], 12);

  ASSERT_TRUE(prepare_brush_apply(3));
  dab_of(8)(4, 5);
  EXPECT_EQ(brush_spacing, 0);
  finish_brush_apply();
  EXPECT_EQ(brush_spacing, 5);
}

TEST_F(BrushEffects, HotWaxInstallsItsTwoEffectsOnceOnALayerWithoutEffects) {
  install_solid_stamp(3, 3);
  const int32_t image = rgb_image(8, 8, 100, 100, 100);
  const int32_t layer = add_layer(image, 8, 8, 255, 255, 255, 255);
  const tdabproc dab = dab_of(26);
  dab(3, 3);
  dab(4, 4);
  const tlayerrecord& l = *image_layer(image, layer);
  EXPECT_EQ(l.transparency, 100);
  ASSERT_EQ(l.effect_count, 2);
  EXPECT_EQ(std::vector<int32_t>(l.effects[0].settings, l.effects[0].settings + 3), (std::vector<int32_t>{0, 0, 0}));
  EXPECT_EQ(std::vector<int32_t>(l.effects[1].settings, l.effects[1].settings + 4),
            (std::vector<int32_t>{5, 45, 50, 33}));
  EXPECT_EQ(l.effects[0].kind, 9);
  EXPECT_EQ(l.effects[1].kind, 16);
  EXPECT_EQ(l.effects[0].enabled, -1);
  EXPECT_EQ(pixel_at(image, layer, 3, 3), (tbytes{0, 0, 0, 0})) << "the foreground, made opaque by the coverage";
}

TEST_F(BrushEffects, TexturizeAndPatternChangeNothingWithoutAPattern) {
  install_solid_stamp(3, 3);
  for (int32_t kind : {22, 24}) {
    const int32_t image = varied_image(5, 5);
    const tbytes before = layer_pixels(image, 1);
    dab_of(kind)(2, 2);
    EXPECT_EQ(layer_pixels(image, 1), before) << kind;
    free_image(image);
  }
  install_pattern(1, 1, {0, 0, 0});
  const int32_t image = rgb_image(3, 3, 200, 200, 200);
  dab_of(24)(1, 1);
  EXPECT_EQ(pixel_at(image, 1, 1, 1), (tbytes{0, 0, 0, 0})) << "a black texel paints the foreground fully";
}

TEST_F(BrushEffects, HistoryBrushAndKindsAbove100LeaveThePixels) {
  install_solid_stamp(3, 3);
  tbrushfxrecord inert{};
  inert.flags = 1;
  for (int32_t k = 31; k <= 101; ++k) brushfx_table[k] = &inert;
  brushfx_count = 101;
  for (int32_t kind : {6, 101}) {
    const int32_t image = varied_image(5, 5);
    const tbytes before = layer_pixels(image, 1);
    const int32_t counted = dab_counter;
    dab_of(kind)(2, 2);
    EXPECT_EQ(layer_pixels(image, 1), before) << kind;
    EXPECT_EQ(dab_counter, counted + 1) << "the dab is counted";
    free_image(image);
  }
  for (int32_t k = 31; k <= 101; ++k) brushfx_table[k] = nullptr;
  brushfx_count = 30;
}

}  // namespace
