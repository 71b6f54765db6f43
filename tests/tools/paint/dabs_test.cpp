// The dab families laid straight into a layer, with the numbers their rules give: the same-point
// test, the fade, full and partial coverage, the paint modes' sources (pattern times colour, the
// gradient ramp's orders, the random walk), signed Lab, the airbrush's flow, the spray's noise, the
// eraser's two kinds, animated brushes and the symmetric dab.
#include <gtest/gtest.h>

#include <cstdlib>

#include "tools/paint/animated_brush.h"
#include "tools/paint/brush_dabs.h"
#include "tools/paint/clone_dabs.h"
#include "tools/paint/color_sources.h"
#include "tools/paint/eraser_dabs.h"
#include "tools/paint/line_walk.h"
#include "paint_fixture.h"

namespace {

// The dab procedures take only a point and work on globals such as stroke_color, paint_mode,
// last_dab_x and dab_counter. A test therefore sets these before the call, and must reset the last
// dab itself when it needs a point painted again.
class Dabs : public PaintTest {};

TEST_F(Dabs, ASecondDabAtTheSamePointPaintsNothingAndIsNotCounted) {
  const int32_t image = rgb_image(8, 8, 255, 255, 255);
  dab_brush_color(3, 3);
  EXPECT_EQ(dab_counter, 1);
  // The colour changes between the two dabs so that a repeat would show: had the second one
  // painted, the pixel would hold 200 in red instead of 0.
  stroke_color[0] = 200;
  dab_brush_color(3, 3);
  EXPECT_EQ(dab_counter, 1);
  EXPECT_EQ(pixel_at(image, 1, 3, 3), (tbytes{0, 0, 0, 0}));
  dab_brush_color(4, 3);
  EXPECT_EQ(pixel_at(image, 1, 4, 3), (tbytes{200, 0, 0, 0}));
  // A new press forgets the previous dab: the same point paints again.
  last_dab_x = last_dab_y = no_dab;
  stroke_color[0] = 100;
  dab_brush_color(3, 3);
  EXPECT_EQ(pixel_at(image, 1, 3, 3), (tbytes{100, 0, 0, 0}));
}

TEST_F(Dabs, FadeOut32PaintsNothingFromThe81stDab) {
  // The layer starts fully clear (T = 255), so each pixel's final transparency shows directly how
  // much coverage its one dab still had.
  const int32_t image = rgb_image(120, 1, 0, 0, 0, 255);
  brush_fadeout = 32;
  for (int32_t x = 0; x < 100; ++x) dab_brush_color(x, 0);
  // Dab n (from 1) loses round(3.2 (n - 1)) of its coverage; on a clear pixel T = 255 - coverage.
  EXPECT_EQ(pixel_at(image, 1, 0, 0)[3], 0);
  // Dab 2 loses round(3.2) = 3 of 255, which leaves coverage 252 and so T = 3.
  EXPECT_EQ(pixel_at(image, 1, 1, 0)[3], 3);
  EXPECT_EQ(pixel_at(image, 1, 79, 0)[3], 253) << "dab 80 loses round(252.8) = 253";
  // Dab 81 would lose 3.2 x 80 = 256, more than the whole coverage, so from x = 80 on the pixels
  // keep their starting transparency.
  for (int32_t x = 80; x < 100; ++x) EXPECT_EQ(pixel_at(image, 1, x, 0)[3], 255) << "dab " << x + 1;
  EXPECT_EQ(dab_counter, 100) << "a faded-out dab still counts";
}

TEST_F(Dabs, FullCoverageGivesTheColourAndPartialCoverageOnAClearPixelItsTransparency) {
  const int32_t image = rgb_image(4, 1, 0, 0, 0, 0);
  // The four pixels start opaque, partly transparent (80) and twice clear. Full coverage must
  // bring the first three to the same result whatever was there; the last is kept for the partial
  // stamp.
  write_layer(image, 1, {9, 9, 9, 0, 9, 9, 9, 80, 9, 9, 9, 255, 9, 9, 9, 255});
  stroke_color[0] = 10, stroke_color[1] = 20, stroke_color[2] = 30;
  dab_brush_color(0, 0);
  dab_brush_color(1, 0);
  dab_brush_color(2, 0);
  EXPECT_EQ(pixel_at(image, 1, 0, 0), (tbytes{10, 20, 30, 0}));
  EXPECT_EQ(pixel_at(image, 1, 1, 0), (tbytes{10, 20, 30, 0}));
  EXPECT_EQ(pixel_at(image, 1, 2, 0), (tbytes{10, 20, 30, 0}));
  // Coverage 100 on a clear pixel gives T = 155, yet the colour is taken whole: the old 9, 9, 9
  // has no opacity and so no weight in the mix.
  install_stamp(1, 1, {100});
  dab_brush_color(3, 0);
  EXPECT_EQ(pixel_at(image, 1, 3, 0), (tbytes{10, 20, 30, 155})) << "T = 255 - coverage";
}

TEST_F(Dabs, TheStampIsCentredAndItsEmptyPixelsLeaveThePixelAlone) {
  const int32_t image = rgb_image(6, 6, 255, 255, 255);
  // The stamp is a plus sign. Laid at (2, 2) it covers 1 to 3 on both axes, so its empty corners
  // fall on (1, 1) and (3, 3), which must stay white.
  install_stamp(3, 3, {0, 255, 0, 255, 255, 255, 0, 255, 0});
  dab_brush_color(2, 2);
  const tbytes black{0, 0, 0, 0}, white{255, 255, 255, 0};
  EXPECT_EQ(pixel_at(image, 1, 1, 1), white);
  EXPECT_EQ(pixel_at(image, 1, 2, 1), black);
  EXPECT_EQ(pixel_at(image, 1, 1, 2), black);
  EXPECT_EQ(pixel_at(image, 1, 2, 2), black);
  EXPECT_EQ(pixel_at(image, 1, 3, 2), black);
  EXPECT_EQ(pixel_at(image, 1, 3, 3), white);
  // A dab across the image's edge paints what lies on the layer.
  dab_brush_color(0, 5);
  EXPECT_EQ(pixel_at(image, 1, 0, 5), black);
}

// The expected 254 agrees with 255 x 255 / 256 = 254.004 cut to a whole number. Dividing by 255
// instead would keep 255, so this pins the exact arithmetic of the product.
TEST_F(Dabs, PatternTimesWhiteIsTwoHundredFiftyFour) {
  const int32_t image = rgb_image(2, 1, 0, 0, 0);
  install_pattern(1, 1, {255, 255, 255});
  set_active_color_rgb(1, 255, 255, 255);
  paint_mode = paint_mode_pattern_color;
  tdabproc dab = nullptr;
  brush_dabselect(dab);
  // The selector picks the procedure from paint_mode. The check is an ASSERT so that a wrong or
  // null pointer ends the test before it is called.
  ASSERT_EQ(dab, dab_brush_patterncolor);
  dab(0, 0);
  EXPECT_EQ(pixel_at(image, 1, 0, 0), (tbytes{254, 254, 254, 0}));
}

// Pattern pixels are chosen by image position, not by dab: with a pattern two pixels wide, x = 4
// falls on 4 mod 2 = 0 and takes the first colour again.
TEST_F(Dabs, ThePatternTilesFromTheImageOrigin) {
  const int32_t image = rgb_image(5, 1, 0, 0, 0);
  install_pattern(2, 1, {10, 11, 12, 20, 21, 22});
  paint_mode = paint_mode_pattern;
  tdabproc dab = nullptr;
  brush_dabselect(dab);
  for (int32_t x = 0; x < 5; ++x) dab(x, 0);
  EXPECT_EQ(pixel_at(image, 1, 0, 0), (tbytes{10, 11, 12, 0}));
  EXPECT_EQ(pixel_at(image, 1, 1, 0), (tbytes{20, 21, 22, 0}));
  EXPECT_EQ(pixel_at(image, 1, 4, 0), (tbytes{10, 11, 12, 0}));
}

// A 32-entry ramp whose entry k has red 2k: each dab's red tells which entry it took.
std::vector<int> ramp_entries_painted(PaintTest& t, int32_t cycling, int32_t dabs) {
  // One clear pixel per dab: a dab that paints nothing leaves T at 255, which is reported below as
  // entry -1.
  const int32_t image = PaintTest::rgb_image(dabs, 1, 1, 1, 1, 255);
  // Red runs from 0 to 64 over 32 entries, a step of 64 / 32 = 2, so halving a painted red gives
  // back the entry's index.
  PaintTest::install_gradient({{0, 0, 0, 0, 0, 0}, {100, 64, 0, 0, 0, 0}});
  gradient_points = 32;
  gradient_cycling = cycling;
  paint_mode = paint_mode_gradient;
  tdabproc dab = nullptr;
  brush_dabselect(dab);
  for (int32_t x = 0; x < dabs; ++x) dab(x, 0);
  std::vector<int> entries;
  for (int32_t x = 0; x < dabs; ++x) {
    const tbytes p = PaintTest::pixel_at(image, 1, x, 0);
    entries.push_back(p[3] == 255 ? -1 : p[0] / 2);
  }
  (void)t;
  return entries;
}

// With cycling 1, dabs 1 to 31 take entries 0 to 30. Entry 31 is never painted, and dab 32 and
// later leave their pixels clear.
TEST_F(Dabs, AStoppingRampPaintsOneDabLessThanItsEntriesThenNothing) {
  const std::vector<int> entries = ramp_entries_painted(*this, 1, 40);
  for (int i = 0; i < 31; ++i) EXPECT_EQ(entries[static_cast<size_t>(i)], i);
  for (int i = 31; i < 40; ++i) EXPECT_EQ(entries[static_cast<size_t>(i)], -1) << "dab " << i + 1;
}

TEST_F(Dabs, ABackAndForthRampRunsOutAndBack) {
  const std::vector<int> entries = ramp_entries_painted(*this, 3, 70);
  std::vector<int> want;
  for (int i = 0; i <= 31; ++i) want.push_back(i);
  for (int i = 30; i >= 1; --i) want.push_back(i);
  // The first run out and back takes 32 + 30 = 62 dabs and ends on entry 1. The next run goes on
  // from 2, not from 0, so the remaining eight dabs take entries 2 to 9.
  for (int i = 2; want.size() < 70; ++i) want.push_back(i);
  EXPECT_EQ(entries, want);
}

// With cycling 0 the last entry is painted, unlike in the stopping ramp: dab 32 takes entry 31 and
// dab 33 is back at entry 0.
TEST_F(Dabs, ARepeatingRampStartsAgainAtItsFirstEntry) {
  const std::vector<int> entries = ramp_entries_painted(*this, 0, 34);
  EXPECT_EQ(entries[31], 31);
  EXPECT_EQ(entries[32], 0);
  EXPECT_EQ(entries[33], 1);
}

TEST_F(Dabs, TheRampInterpolatesEachPairOfStops) {
  // The step divides by the number of entries, so the last one stops short of the second stop. Red
  // steps by 101 / 101 = 1 and ends at 100; green ends at 100 - 99.01 = 0.99, stored as 1;
  // transparency ends at 252.48, stored as 252.
  install_gradient({{0, 0, 100, 0, 0, 0}, {100, 101, 0, 0, 255, 0}});
  gradient_points = 101;
  gradient_ramp_build();
  // Step (c2 - c1) / 101 from c1, accumulated.
  EXPECT_EQ(gradient_ramp[0][0], 0);
  EXPECT_EQ(gradient_ramp[50][0], 50);
  EXPECT_EQ(gradient_ramp[100][0], 100);
  EXPECT_EQ(gradient_ramp[100][1], 1);
  EXPECT_EQ(gradient_ramp[100][3], 252);
}

TEST_F(Dabs, ARampEntrysTransparencyScalesTheCoverage) {
  const int32_t image = rgb_image(1, 1, 0, 0, 0, 255);
  // Both stops are equal, so the result does not depend on which entry the dab takes. Transparency
  // 128 leaves opacity 127, hence coverage 127 and T = 255 - 127 = 128 on the clear pixel.
  install_gradient({{0, 50, 60, 70, 128, 0}, {100, 50, 60, 70, 128, 0}});
  paint_mode = paint_mode_gradient;
  tdabproc dab = nullptr;
  brush_dabselect(dab);
  dab(0, 0);
  EXPECT_EQ(pixel_at(image, 1, 0, 0), (tbytes{50, 60, 70, 128})) << "coverage 255 x 127 / 255";
}

TEST_F(Dabs, RandomColourStartsAtTheForegroundAndStepsByAtMostOne) {
  const int32_t image = rgb_image(50, 1, 0, 0, 0);
  // Green and blue start at the ends of the byte range on purpose: a step that wrapped from 0 to
  // 255 or back would differ by 255 and break the limit of one below.
  set_active_color_rgb(1, 100, 0, 255);
  paint_mode = paint_mode_random_color;
  tdabproc dab = nullptr;
  brush_dabselect(dab);
  for (int32_t x = 0; x < 50; ++x) dab(x, 0);
  EXPECT_EQ(pixel_at(image, 1, 0, 0), (tbytes{100, 0, 255, 0}));
  bool moved = false;
  for (int32_t x = 1; x < 50; ++x) {
    const tbytes a = pixel_at(image, 1, x - 1, 0), b = pixel_at(image, 1, x, 0);
    for (int k = 0; k < 3; ++k) EXPECT_LE(std::abs(a[k] - b[k]), 1);
    moved = moved || a != b;
  }
  // A source that stayed at the foreground colour would pass the step limit too, so at least one
  // change is required.
  EXPECT_TRUE(moved);
}

TEST_F(Dabs, LabAAndBMixAsSignedValues) {
  const int32_t image = image_of(test_layouts[1], 1, 1, {128, 100, 0, 0});
  foreground_color.lab.bytes[0] = 128;
  // Half coverage between a = 100 and a = -100 gives 100 - 200 x 128 / 255, about 0. Mixed as
  // unsigned bytes, -100 would count as 156 and the result would be near 128, far outside the
  // tolerance.
  foreground_color.lab.bytes[1] = static_cast<uint8_t>(-100);
  foreground_color.lab.bytes[2] = 0;
  install_stamp(1, 1, {128});
  tdabproc dab = nullptr;
  brush_dabselect(dab);
  dab(0, 0);
  const tbytes p = pixel_at(image, 1, 0, 0);
  EXPECT_LE(std::abs(static_cast<int8_t>(p[1])), 1) << "a = " << static_cast<int>(static_cast<int8_t>(p[1]));
  EXPECT_EQ(p[0], 128);
}

TEST_F(Dabs, TheAirbrushLaysAnEighthAndBuildsUpAtOnePoint) {
  const int32_t image = rgb_image(2, 1, 255, 255, 255);
  write_layer(image, 1, {255, 255, 255, 0, 0, 0, 0, 255});
  current_tool = tool_airbrush;
  tdabproc dab = nullptr;
  airbrush_dabselect(dab);
  ASSERT_EQ(dab, dab_airbrush_color);
  dab(0, 0);
  // An eighth of full coverage is 32: black over white gives 255 x (1 - 32 / 255) = 223, and the
  // second dab takes 223 x 223 / 255 = 195. Unlike the brush, the airbrush does not skip a
  // repeated point.
  EXPECT_EQ(pixel_at(image, 1, 0, 0), (tbytes{223, 223, 223, 0}));
  dab(0, 0);
  EXPECT_EQ(pixel_at(image, 1, 0, 0), (tbytes{195, 195, 195, 0}));
  EXPECT_EQ(dab_counter, 2) << "a repeated airbrush dab counts";
  dab(1, 0);
  EXPECT_EQ(pixel_at(image, 1, 1, 0), (tbytes{0, 0, 0, 223})) << "coverage 32 on a clear pixel";
}

// Returns the layer after six overlapping spray dabs from the given seed. The 5 x 5 stamp covers x
// 1 to 10 and y 4 to 8, so nothing is cut off at the image's edge.
tbytes spray_bytes(uint32_t seed) {
  const int32_t image = PaintTest::rgb_image(12, 12, 255, 255, 255);
  PaintTest::install_solid_stamp(5, 5);
  random_seed = seed;
  tdabproc dab = nullptr;
  spray_dabselect(dab);
  // Forgets the last dab of an earlier stroke, so that every call starts from the same state and
  // only the seed can make a difference.
  last_dab_x = last_dab_y = no_dab;
  for (int32_t x = 3; x < 9; ++x) dab(x, 6);
  tbytes bytes = PaintTest::layer_pixels(image, 1);
  free_image(image);
  return bytes;
}

TEST_F(Dabs, EqualSeedsGiveEqualSprayAndADifferentSeedOther) {
  const tbytes a = spray_bytes(777), b = spray_bytes(777), c = spray_bytes(778);
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
  bool partial = false;
  // Steps through the red bytes. Black on white gives values strictly between 0 and 255 only where
  // a pixel got part of the coverage.
  for (size_t i = 0; i < a.size(); i += 4) partial = partial || (a[i] != 0 && a[i] != 255);
  EXPECT_TRUE(partial) << "the spray lays random shares of the coverage";
}

TEST_F(Dabs, TheSprayDrawsOncePerCoveredPixelAndNotForARepeatedPoint) {
  rgb_image(8, 8, 255, 255, 255);
  // Only two of the four stamp pixels are covered, and the weak 9 costs a draw just as the full
  // 255 does, so one dab moves the seed two steps.
  install_stamp(2, 2, {255, 0, 0, 9});
  random_seed = 1;
  dab_spray_color(3, 3);
  uint32_t twice = 1;
  // Repeats the generator's step on 32-bit unsigned values, where overflow wraps modulo 2^32.
  // Changing the constants or the number of draws per pixel changes every seeded spray.
  for (int i = 0; i < 2; ++i) twice = twice * 1664525u + 1013904223u;
  EXPECT_EQ(random_seed, twice);
  dab_spray_color(3, 3);
  EXPECT_EQ(random_seed, twice);
}

// Erasing raises only the transparency; the colour bytes stay even under a fully clear pixel.
// Coverage 128 on an opaque pixel leaves opacity 127, so T = 128.
TEST_F(Dabs, TransparentEraseKeepsTheColours) {
  const int32_t image = rgb_image(3, 1, 10, 20, 30);
  write_layer(image, 1, {10, 20, 30, 0, 10, 20, 30, 0, 10, 20, 30, 255});
  dab_eraser_transparent(0, 0);
  install_stamp(1, 1, {128});
  dab_eraser_transparent(1, 0);
  dab_eraser_transparent(2, 0);
  EXPECT_EQ(pixel_at(image, 1, 0, 0), (tbytes{10, 20, 30, 255}));
  EXPECT_EQ(pixel_at(image, 1, 1, 0), (tbytes{10, 20, 30, 128})) << "opacity x (1 - 128/255)";
  EXPECT_EQ(pixel_at(image, 1, 2, 0), (tbytes{10, 20, 30, 255})) << "a clear pixel stays clear";
}

TEST_F(Dabs, BackgroundEraseNeverFadesAndFullyCoveredPixelsBecomeTheBackground) {
  const int32_t image = rgb_image(100, 1, 0, 0, 0, 200);
  // With this fade-out a brush paints nothing from dab 81 on. The eraser ignores it, so pixel 99,
  // laid by dab 100, must still be fully background.
  brush_fadeout = 32;
  set_active_color_rgb(2, 250, 240, 230);
  for (int32_t k = 0; k < 3; ++k) stroke_color[k] = background_color.rgb.bytes[k];
  for (int32_t x = 0; x < 100; ++x) dab_eraser(x, 0);
  EXPECT_EQ(pixel_at(image, 1, 0, 0), (tbytes{250, 240, 230, 0}));
  EXPECT_EQ(pixel_at(image, 1, 99, 0), (tbytes{250, 240, 230, 0}));
}

TEST_F(Dabs, BackgroundEraseOfWideLayoutsWithoutARuleChangesOnlyFullyCoveredPixels) {
  for (int layout : {5, 6, 7}) {  // 16-bit Lab, CMYK, grey
    const ttestlayout& lay = test_layouts[layout];
    SCOPED_TRACE(lay.name);
    tbytes pixel(static_cast<size_t>(lay.bpp), 0x40);
    pixel[static_cast<size_t>(lay.t)] = 0;
    const int32_t image = image_of(lay, 2, 1, pixel);
    install_stamp(2, 1, {255, 100});
    // Each layout is dabbed at the same point (1, 0), so without this reset the same-point test
    // could skip the second and third layouts.
    last_dab_x = last_dab_y = no_dab;
    // A stamp two pixels wide laid at x = 1 starts at x = 0, so coverage 255 falls on the first
    // pixel and 100 on the second.
    dab_eraser(1, 0);
    EXPECT_NE(pixel_at(image, 1, 0, 0), pixel) << "full coverage";
    EXPECT_EQ(pixel_at(image, 1, 0, 0)[static_cast<size_t>(lay.t)], 0);
    EXPECT_EQ(pixel_at(image, 1, 1, 0), pixel) << "partial coverage leaves it";
    free_image(image);
  }
}

TEST_F(Dabs, SprayAirbrushAndBrushPaintEveryLayoutWithColour) {
  for (const ttestlayout& lay : test_layouts) {
    SCOPED_TRACE(lay.name);
    tbytes pixel(static_cast<size_t>(lay.bpp), 0);
    pixel[static_cast<size_t>(lay.t)] = 255;
    const int32_t image = image_of(lay, 3, 1, pixel);
    for (tdabproc dab : {dab_brush_color, dab_airbrush_color, dab_spray_color}) {
      last_dab_x = last_dab_y = no_dab;
      random_seed = 99;
      // Each family gets its own clear pixel: the brush x = 0, the airbrush x = 1 and the spray x
      // = 2. The spray's share is random, so below it only has to lower the transparency, while
      // the airbrush must give 255 - 32 = 223.
      dab(dab == dab_brush_color ? 0 : dab == dab_airbrush_color ? 1 : 2, 0);
    }
    EXPECT_EQ(pixel_at(image, 1, 0, 0)[static_cast<size_t>(lay.t)], 0) << "brush";
    EXPECT_EQ(pixel_at(image, 1, 1, 0)[static_cast<size_t>(lay.t)], 223) << "airbrush";
    EXPECT_LT(pixel_at(image, 1, 2, 0)[static_cast<size_t>(lay.t)], 255) << "spray";
    free_image(image);
  }
}

TEST_F(Dabs, AFullColourBrushPaintsItsOwnPixels) {
  const int32_t image = rgb_image(2, 1, 9, 9, 9);
  // A full-colour stamp holds four bytes a pixel, the colour and then transparency rather than
  // coverage: 0 paints the stamp's pixel and 255 leaves the layer's alone.
  install_stamp(2, 1, {10, 20, 30, 0, 40, 50, 60, 255}, true);
  tdabproc dab = nullptr;
  brush_dabselect(dab);
  ASSERT_EQ(dab, dab_brush_fullcolor);
  dab(1, 0);
  EXPECT_EQ(pixel_at(image, 1, 0, 0), (tbytes{10, 20, 30, 0}));
  EXPECT_EQ(pixel_at(image, 1, 1, 0), (tbytes{9, 9, 9, 0})) << "transparency 255 leaves it";
}

TEST_F(Dabs, AnAnimatedBrushStampsItsFramesInTurn) {
  const int32_t image = rgb_image(5, 1, 255, 255, 255, 255);
  install_stamp(1, 1, {0});
  tbrushrecord& b = brush_at(1);
  b.animated = -1;
  b.frame_count = 3;
  // Each frame is a one-pixel coverage, so T = 255 - coverage tells which frame was laid: 245,
  // 235, 225, then 245 again as the frames start over. The brush's own shape is 0 and would paint
  // nothing.
  b.frames = {{10}, {20}, {30}};
  tdabproc dab = dab_brush_color;
  animbrush_install(dab);
  for (int32_t x = 0; x < 5; ++x) dab(x, 0);
  const int want[5] = {245, 235, 225, 245, 235};
  for (int32_t x = 0; x < 5; ++x) EXPECT_EQ(pixel_at(image, 1, x, 0)[3], want[x]) << x;
  // The frames are stamped through the brush's pixel pointer, which must point to its own shape
  // again after the dabs, or later users of the brush would read a frame.
  EXPECT_EQ(b.pixels, b.shape.data()) << "the brush's own shape is back";
}

TEST_F(Dabs, TheSymmetricDabLaysFourMirrorPoints) {
  const int32_t image = rgb_image(9, 9, 255, 255, 255);
  circle_mode = 2;
  // The points are (4 ± 2, 4 ± 1), the four mirror images around the centre.
  dab_symmetric4(4, 4, 2, 1);
  for (auto [x, y] : {std::pair{6, 5}, std::pair{2, 5}, std::pair{6, 3}, std::pair{2, 3}})
    EXPECT_EQ(pixel_at(image, 1, x, y), (tbytes{0, 0, 0, 0})) << x << "," << y;
  EXPECT_EQ(dab_counter, 4);
  dab_counter = 0;
  last_dab_x = last_dab_y = no_dab;
  dab_symmetric4(4, 4, 2, 0);
  EXPECT_EQ(dab_counter, 4) << "b = 0: each point twice, the test compares only the previous dab";
  circle_mode = 1;
  // All four points would fall on (1, 1), which is not the last dab's point, so even one dab laid
  // would raise the count to 5. With circle_mode 1 nothing is laid.
  dab_symmetric4(1, 1, 0, 0);
  EXPECT_EQ(dab_counter, 4);
}

// The walk's spacing counts every visited point across segments, the joint twice.
TEST_F(Dabs, SpacingThreeLaysEveryFourthWalkPointAcrossSegments) {
  // Static, because the recorder must convert to a plain function pointer and so cannot capture a
  // local. It keeps its contents between runs and is cleared first.
  static std::vector<std::pair<int32_t, int32_t>> laid;
  laid.clear();
  brush_spacing = 3;
  spacing_counter = 0;
  const tdabproc record = [](int32_t x, int32_t y) { laid.emplace_back(x, y); };
  line_walk(10, 10, 15, 10, record);
  // The first segment visits six points, counted 0 to 5. The joint x = 15 comes again as 6, so
  // counts 8, 12 and 16 fall on x = 17, 21 and 25, and the counter ends at 17.
  line_walk(15, 10, 25, 10, record);
  EXPECT_EQ(laid, (std::vector<std::pair<int32_t, int32_t>>{{10, 10}, {14, 10}, {17, 10}, {21, 10}, {25, 10}}));
  EXPECT_EQ(spacing_counter, 17);
  laid.clear();
  spacing_counter = 0;
  // The point at x = 0 takes count 0 but lies left of the clip edge at 3, so it is not laid;
  // counts 4 and 8 still fall on x = 4 and 8.
  line_walk_clipped(0, 0, 8, 0, 3, 0, 100, 0, record);
  EXPECT_EQ(laid, (std::vector<std::pair<int32_t, int32_t>>{{4, 0}, {8, 0}})) << "clipped points still count";
}

TEST_F(Dabs, TheWalkFollowsBresenhamBothEndsIncluded) {
  static std::vector<std::pair<int32_t, int32_t>> laid;
  laid.clear();
  const tdabproc record = [](int32_t x, int32_t y) { laid.emplace_back(x, y); };
  line_walk(0, 0, 4, 2, record);
  // At x = 1 and x = 3 the exact line lies halfway between two rows, and the walk takes the higher
  // y both times.
  EXPECT_EQ(laid, (std::vector<std::pair<int32_t, int32_t>>{{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}}));
  laid.clear();
  line_walk(3, 3, 3, 0, record);
  EXPECT_EQ(laid, (std::vector<std::pair<int32_t, int32_t>>{{3, 3}, {3, 2}, {3, 1}, {3, 0}}));
  laid.clear();
  // A repeated airbrush dab builds up, so a joint laid by both segments would come out too strong.
  // The walk from 0 to 3 therefore lays only x = 0, 1 and 2.
  current_tool = tool_airbrush;
  line_walk(0, 0, 3, 0, record);
  EXPECT_EQ(laid.size(), 3u) << "the airbrush leaves the segment's last point to the next";
}

}  // namespace
