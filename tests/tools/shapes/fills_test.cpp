// The layer and selection fills: the opacity rule over opaque pixels in 8 and 16 bits, 0 %, the
// pattern, a fill limited by an elliptic selection, the rounded rectangle's radius and corner
// rules, the feathered ellipse's reach, the ellipse painted into the layer and the refused mask.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "image/kernels/ellipse_mask.h"
#include "image/records/rows.h"
#include "os/rounding.h"
#include "tools/paint/paint_fixture.h"
#include "tools/shapes/fills.h"

namespace {

// Checks the layer and selection fills by comparing the bytes they leave with values worked out in
// the test or taken from ellipse_mask. A test makes a small image, sets the global tool settings
// or gives it a selection, calls one fill and reads the result back through pixel_at or
// selection_bytes. The selection lives in the image's record as a mask with its own box, and the
// layer fills are limited by it. Settings and selection must therefore be in place before the fill
// is called.
class Fills : public PaintTest {
 protected:
  // The fills read these settings from globals, so the neutral values, hard edges and full
  // opacity, are set before a test changes the ones it needs.
  void SetUp() override {
    PaintTest::SetUp();
    tool_antialias = 0;
    selection_feather = 0;
    tool_opacity = 100;
  }
  // An empty selection of the image's size, or of the box given, filled with bytes (or 0).
  static void give_selection(int32_t image, int32_t x, int32_t y, int32_t w, int32_t h, const tbytes& bytes = {}) {
    timagerecord& r = image_table[image];
    // Tests call this several times on one image, so the mask of the previous call is released
    // before its buffer is allocated again.
    vbuffer_free(r.selection_mask);
    // ASSERT_TRUE leaves only this helper when it fails; the calling test goes on after the call.
    ASSERT_TRUE(vbuffer_alloc(r.selection_mask, int64_t{w} * h, w));
    r.selection_x = x;
    r.selection_y = y;
    r.selection_width = w;
    r.selection_height = h;
    r.has_selection = -1;
    // When bytes are given there must be at least w * h of them, row after row, because the loop
    // below reads a full row of w at j * w.
    tbytes all = bytes.empty() ? tbytes(static_cast<size_t>(w) * h, 0) : bytes;
    for (int32_t j = 0; j < h; ++j) selection_put_row(image, x, y + j, x + w - 1, all.data() + static_cast<size_t>(j) * w);
  }
  // Every pixel of the layer's w x h corner is inside where the mask is not 0, else outside.
  static void expect_by_mask(int32_t image, const tbytes& mask, int32_t w, int32_t h, const tbytes& inside,
                             const tbytes& outside) {
    // A mask byte that is not 0 counts as wholly inside, so this suits only masks with hard edges:
    // a half covered pixel would be expected in the full inside colour.
    for (int32_t y = 0; y < h; ++y)
      for (int32_t x = 0; x < w; ++x)
        EXPECT_EQ(pixel_at(image, 1, x, y), mask[static_cast<size_t>(y) * w + x] ? inside : outside) << x << "," << y;
  }
  // The result is indexed from the selection box's corner, not the image's. With a box at (0, 0),
  // pixel (x, y) is at y * width + x; with a box at (5, 5), index 3 is column 8 of the image.
  static tbytes selection_bytes(int32_t image) {
    const timagerecord& r = image_table[image];
    tbytes all(static_cast<size_t>(r.selection_width) * r.selection_height);
    for (int32_t j = 0; j < r.selection_height; ++j)
      selection_get_row(image, r.selection_x, r.selection_y + j, r.selection_x + r.selection_width - 1,
                        all.data() + static_cast<size_t>(j) * r.selection_width);
    return all;
  }
};

TEST_F(Fills, OpacityMixesOpaquePixelsByTheOverRuleAndZeroChangesNothing) {
  const struct {
    int32_t opacity;
    uint8_t old, colour;
  } cases[] = {{50, 10, 250}, {50, 200, 0}, {50, 77, 77}, {100, 10, 250}, {0, 10, 250}, {1, 0, 255}};
  for (const auto& c : cases) {
    const int32_t image = rgb_image(6, 4, c.old, c.old, c.old);
    const uint8_t colour[16] = {c.colour, c.colour, c.colour, 0};
    // The corners are given as (4, 2) and (1, 1), so the fill also has to put them in order before
    // it covers columns 1 to 4 of rows 1 and 2.
    layer_fill_rect(image, 1, 4, 2, 1, 1, colour, c.opacity);
    const int32_t t = percent_to_transparency(c.opacity);
    // At 50 % t is 127, which leaves a weight of 128: from 10 towards 250 the step is 128 * 240 /
    // 255 = 120.47, so 130 is expected. From 200 towards 0 the step is -100.39, giving 100. 0 % is
    // kept apart so that it must leave the old value exactly.
    const uint8_t mixed = c.opacity == 0 ? c.old
                                         : static_cast<uint8_t>(c.old + round_even<int32_t>((255 - t) * (c.colour - c.old) / 255.0));
    if (c.opacity == 50) { EXPECT_EQ(t, 127); }
    for (int32_t y = 0; y < 4; ++y)
      for (int32_t x = 0; x < 6; ++x) {
        const bool inside = x >= 1 && x <= 4 && y >= 1 && y <= 2;
        EXPECT_EQ(pixel_at(image, 1, x, y), (tbytes{inside ? mixed : c.old, inside ? mixed : c.old,
                                                     inside ? mixed : c.old, 0}))
            << "opacity " << c.opacity << " at " << x << "," << y;
      }
    free_image(image);
  }
}

TEST_F(Fills, SixteenBitRgbMixesAtHalfOpacity) {
  const int32_t image = image_of(test_layouts[4], 3, 1, {0x10, 0x27, 0x10, 0x27, 0x10, 0x27, 0, 0});  // 10000
  const uint8_t colour[16] = {0x30, 0x75, 0x30, 0x75, 0x30, 0x75, 0, 0};                                // 30000
  layer_fill_rect(image, 1, 0, 0, 1, 0, colour, 50);
  for (int32_t x = 0; x < 3; ++x) {
    const tbytes p = pixel_at(image, 1, x, 0);
    // The channels are 16-bit with the low byte first, so 0x10, 0x27 reads as 10000. Half opacity
    // should give about 10000 + 10039 = 20039, and the tolerance of 2 leaves room for rounding at
    // this depth.
    const int32_t red = p[0] | p[1] << 8, t = p[6] | p[7] << 8;
    if (x < 2) EXPECT_NEAR(red, 10000 + 20000 * 128 / 255.0, 2) << x;
    else EXPECT_EQ(red, 10000) << "outside the rectangle";
    EXPECT_EQ(t, 0);
  }
}

TEST_F(Fills, PatternModePaintsThePatternTiledFromTheImageOrigin) {
  install_pattern(2, 1, {1, 2, 3, 4, 5, 6});
  paint_mode = paint_mode_pattern;
  const int32_t image = rgb_image(5, 2, 9, 9, 9);
  const uint8_t colour[16] = {200, 200, 200, 0};
  // The colour of 200 must not show up anywhere, since pattern mode takes its pixels from the
  // pattern. Checking row 1 of a pattern one row high proves that it also repeats downwards.
  layer_fill_rect(image, 1, 0, 0, 4, 1, colour, 100);
  for (int32_t x = 0; x < 5; ++x)
    EXPECT_EQ(pixel_at(image, 1, x, 1), (x % 2 ? tbytes{4, 5, 6, 0} : tbytes{1, 2, 3, 0})) << x;
}

TEST_F(Fills, EllipticSelectionLimitsAFullFillToItsPixels) {
  const int32_t image = rgb_image(10, 10, 30, 60, 90);
  // The ellipse is added to a selection of zeros, so what the mask holds afterwards is the ellipse
  // alone and can be compared with ellipse_mask directly.
  give_selection(image, 0, 0, 10, 10);
  ASSERT_EQ(selection_fill_ellipse(image, 0, 0, 9, 9, ellipse_add), 0);
  const tbytes selected = selection_bytes(image);
  const uint8_t colour[16] = {250, 5, 7, 0};
  layer_fill_rect(image, 1, 0, 0, 9, 9, colour, 100);
  EXPECT_EQ(selected, ellipse_mask(10, 10, 1));
  expect_by_mask(image, selected, 10, 10, {250, 5, 7, 0}, {30, 60, 90, 0});
}

TEST_F(Fills, RoundedRectangleLowersItsRadiusUntilItFits) {
  const int32_t image = rgb_image(20, 20, 0, 0, 0);
  give_selection(image, 0, 0, 20, 20);
  // The larger radius comes first and its bytes are kept, because the selection is then replaced
  // by an empty one for the call with radius 5. Equal results also show that the swapped corners
  // make no difference.
  selection_fill_rect(image, 12, 17, 3, 4, 255, selection_rect_set, 8);  // 10 x 14, corners swapped
  const tbytes eight = selection_bytes(image);
  give_selection(image, 0, 0, 20, 20);
  selection_fill_rect(image, 3, 4, 12, 17, 255, selection_rect_set, 5);
  EXPECT_EQ(eight, selection_bytes(image)) << "radius 8 on a width of 10 is drawn as 5";
  // Two corners of radius 5 fill the width of 10, so the four corners together make a 10 x 10 disc
  // cut into quarters. The corners match the mask made with 16 although tool_antialias is 0 here.
  const tbytes disc = ellipse_mask(10, 10, 16);
  for (int32_t j = 0; j < 5; ++j)
    for (int32_t i = 0; i < 5; ++i) {
      EXPECT_EQ(eight[(4 + j) * 20 + 3 + i], disc[j * 10 + i]) << "top left " << i << "," << j;
      // The bottom right corner starts at column 12 - 4 = 8 and row 17 - 4 = 13, and takes the
      // disc's last quarter, from (5, 5) on.
      EXPECT_EQ(eight[(13 + j) * 20 + 8 + i], disc[(5 + j) * 10 + 5 + i]) << "bottom right " << i << "," << j;
    }
  // Row 10 lies between the corner rows 4 to 8 and 13 to 17, so the rectangle is filled there
  // right up to its left edge.
  EXPECT_EQ(eight[10 * 20 + 3], 255) << "the middle band";
  EXPECT_EQ(eight[3 * 20 + 8], 0) << "above the rectangle";
}

TEST_F(Fills, InvertingTwiceRestoresTheBodyWhileCornersTakeTheDifference) {
  const int32_t image = rgb_image(16, 12, 0, 0, 0);
  tbytes start(16 * 12);
  // The 192 start values all differ, because 37 is odd and the bytes repeat only after 256 steps.
  // A row or column put in the wrong place therefore shows.
  for (size_t i = 0; i < start.size(); ++i) start[i] = static_cast<uint8_t>(i * 37 + 11);
  give_selection(image, 0, 0, 16, 12, start);
  selection_fill_rect(image, 2, 1, 13, 10, 0, selection_rect_invert, 4);
  const tbytes once = selection_bytes(image);
  selection_fill_rect(image, 2, 1, 13, 10, 0, selection_rect_invert, 4);
  const tbytes twice = selection_bytes(image);
  const tbytes disc = ellipse_mask(8, 8, 16);
  for (int32_t y = 0; y < 12; ++y)
    for (int32_t x = 0; x < 16; ++x) {
      const size_t at = static_cast<size_t>(y) * 16 + x;
      const bool inside = x >= 2 && x <= 13 && y >= 1 && y <= 10;
      // With radius 4 the corners take columns 2 to 5 and 10 to 13, in rows 1 to 4 and 7 to 10.
      const bool corner = inside && (x < 6 || x > 9) && (y < 5 || y > 6);
      if (!corner) {
        EXPECT_EQ(once[at], inside ? 255 - start[at] : start[at]) << x << "," << y;
        EXPECT_EQ(twice[at], start[at]) << x << "," << y;
        continue;
      }
      // Leaves out the straight part between the corners to find the place in the 8 x 8 disc:
      // column 10 becomes 4 and column 13 becomes 7, while row 7 becomes 4.
      const int32_t dx = x < 6 ? x - 2 : x - 6, dy = y < 5 ? y - 1 : y - 3;
      const int32_t d = disc[static_cast<size_t>(dy) * 8 + dx];
      EXPECT_EQ(once[at], std::abs(d - start[at])) << x << "," << y;
      // The difference undoes itself only where the disc's value is at least the start value. With
      // d = 100, a start of 30 goes to 70 and back to 30, but a start of 150 goes to 50 and stays
      // at 50.
      EXPECT_EQ(twice[at], std::abs(d - once[at])) << x << "," << y;
    }
}

TEST_F(Fills, SelectionRectangleOutsideTheBoxChangesNothing) {
  const int32_t image = rgb_image(20, 20, 0, 0, 0);
  give_selection(image, 5, 5, 6, 6);
  // The box covers columns 5 to 10, so a rectangle from column 12 on misses it entirely and must
  // write nothing.
  selection_fill_rect(image, 12, 0, 19, 19, 255, selection_rect_set, 0);
  EXPECT_EQ(selection_bytes(image), tbytes(36, 0));
  // This rectangle is cut on the left by the box and ends at column 7, so columns 5 to 7, indices
  // 0 to 2, take 200.
  selection_fill_rect(image, 0, 0, 7, 19, 200, selection_rect_set, 0);
  const tbytes clipped = selection_bytes(image);
  EXPECT_EQ(clipped[0], 200);
  EXPECT_EQ(clipped[2], 200);
  EXPECT_EQ(clipped[3], 0) << "column 8 lies beyond the rectangle";
}

TEST_F(Fills, FeatherGrowsTheEllipseByTheBlursReach) {
  // The middle keeps what the blur of a uniform plane keeps at that radius.
  const struct {
    int32_t feather, reach, middle;
  } cases[] = {{0, 0, 255}, {10, 2, 253}, {30, 8, 255}};
  for (const auto& c : cases) {
    const int32_t image = rgb_image(60, 60, 0, 0, 0);
    give_selection(image, 0, 0, 60, 60);
    selection_feather = c.feather;
    tool_antialias = -1;
    EXPECT_EQ(selection_fill_ellipse(image, 15, 15, 44, 44, ellipse_add), c.reach) << c.feather;
    const tbytes s = selection_bytes(image);
    const int32_t row = 30 * 60;
    // The ellipse starts at column 15. Feather 30 has a reach of 8, so column 7 must hold
    // something and column 6 nothing; with feather 0 the edge stays at column 15.
    EXPECT_GT(s[row + 15 - c.reach], 0) << "feather " << c.feather << ": the soft edge reaches out";
    EXPECT_EQ(s[row + 14 - c.reach], 0) << "feather " << c.feather << ": and no further";
    EXPECT_EQ(s[row + 30], c.middle) << c.feather;
    free_image(image);
  }
}

TEST_F(Fills, EllipseModesCombineWithTheSelection) {
  const int32_t image = rgb_image(8, 8, 0, 0, 0);
  give_selection(image, 0, 0, 8, 8, tbytes(64, 100));
  const tbytes disc = ellipse_mask(8, 8, 1);
  const struct {
    int32_t mode;
    // Rules for old value o and mask value m. From 100 under a mask of 255, adding stops at 255,
    // the difference is 155 and subtracting stops at 0.
    int32_t (*rule)(int32_t old, int32_t m);
  } cases[] = {{ellipse_add, [](int32_t o, int32_t m) { return std::min(255, o + m); }},
               {ellipse_difference, [](int32_t o, int32_t m) { return std::abs(o - m); }},
               {ellipse_subtract, [](int32_t o, int32_t m) { return std::max(0, o - m); }}};
  for (const auto& c : cases) {
    // Every mode starts again from 100, or it would work on the result of the one before.
    give_selection(image, 0, 0, 8, 8, tbytes(64, 100));
    selection_fill_ellipse(image, 0, 0, 7, 7, c.mode);
    const tbytes s = selection_bytes(image);
    for (size_t i = 0; i < 64; ++i) EXPECT_EQ(s[i], c.rule(100, disc[i])) << "mode " << c.mode << " at " << i;
  }
}

TEST_F(Fills, PaintedEllipseTakesTheForegroundByCoverageAndOpacity) {
  set_active_color_rgb(1, 200, 100, 0);
  tool_opacity = 50;
  const int32_t image = rgb_image(10, 10, 0, 0, 0);
  EXPECT_EQ(selection_fill_ellipse(image, 0, 0, 9, 9, ellipse_paint), 0);
  const tbytes disc = ellipse_mask(10, 10, 1);
  // Half opacity weighs the colour by 128 / 255 over black: 200 gives 100.4 and 100 gives 50.2,
  // rounded to 100 and 50.
  expect_by_mask(image, disc, 10, 10, {100, 50, 0, 0}, {0, 0, 0, 0});
}

TEST_F(Fills, EllipseTooLargeForTheMemoryIsRefusedWithTheMessage) {
  const int32_t image = rgb_image(8, 8, 0, 0, 0);
  give_selection(image, 0, 0, 8, 8);
  // The ellipse would be 40001 pixels wide and high, about 1.6 billion in all. The refusal must
  // return -1, leave the selection's bytes as they were and give exactly one message.
  EXPECT_EQ(selection_fill_ellipse(image, -20000, -20000, 20000, 20000, ellipse_add), -1);
  EXPECT_EQ(selection_bytes(image), tbytes(64, 0));
  EXPECT_EQ(take_messages().size(), 1u);
}

}  // namespace
