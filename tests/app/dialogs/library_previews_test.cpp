// Library previews: a brush fitted into its cell at the scale that fits with its "<s>x" label, the
// transparency checkerboard, gradient runs with their rounding, clamping and blending.
#include <gtest/gtest.h>

#include <cstdint>

#include "app/config/settings_app.h"
#include "app/dialogs/library_previews.h"
#include "app/resources/brushes.h"
#include "gui/controls/object_fixture.h"
#include "gui/draw/skin_values.h"
#include "gui/surface/colors.h"
#include "gui/text/font.h"
#include "support/build_files.h"

namespace {

class Previews : public ObjectDesktop {
 protected:
  void SetUp() override {
    ObjectDesktop::SetUp();
    if (HasFatalFailure()) return;
    background = pack_color(1, 2, 3);
    fill_rect(0, 0, screen_w - 1, screen_h - 1, background);
  }
  // The brushes a test appends, gone again: the next test numbers its own from 1.
  void TearDown() override {
    brush_table.clear();
    brush_count = 0;
    ObjectDesktop::TearDown();
  }
  int32_t background = 0;

  // A greyscale brush of w x h full coverage appended to the library.
  static int32_t add_solid_brush(int32_t w, int32_t h) {
    tbrushrecord b;
    b.fixed = -1;
    b.width = w;
    b.height = h;
    b.shape.assign(static_cast<size_t>(w) * static_cast<size_t>(h), 255);
    b.pixels = b.shape.data();
    brush_table.push_back(std::move(b));
    brush_count = static_cast<int32_t>(brush_table.size());
    return brush_count;
  }

  // Pixels of the label's corner (above the brush's middle row) that are neither background nor
  // the brush's black.
  int32_t label_pixels() const {
    int32_t n = 0;
    for (int32_t y = 99; y <= 112; ++y)
      for (int32_t x = 99; x <= 125; ++x) {
        const int32_t p = static_cast<int32_t>(pixel_at(x, y));
        n += p != background && p != pack_color(0, 0, 0);
      }
    return n;
  }

  // The box of the pixels that differ from the background within the rectangle.
  void painted_box(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t colour, int32_t& left, int32_t& top,
                   int32_t& right, int32_t& bottom) const {
    left = top = 1 << 30;
    right = bottom = -1;
    for (int32_t y = y1; y <= y2; ++y)
      for (int32_t x = x1; x <= x2; ++x)
        if (static_cast<int32_t>(pixel_at(x, y)) == colour) {
          left = std::min(left, x), top = std::min(top, y);
          right = std::max(right, x), bottom = std::max(bottom, y);
        }
  }
};

}  // namespace

TEST(PreviewScale, LargeBrushesShrinkByTheWholeStepThatFits) {
  EXPECT_EQ(brush_preview_scale(600, 20, 24, 24), 25);
  EXPECT_EQ(brush_preview_scale(24, 24, 24, 24), 1);
  EXPECT_EQ(brush_preview_scale(20, 49, 24, 24), 3);
  EXPECT_EQ(brush_preview_scale(25, 1, 24, 24), 2);
}

TEST_F(Previews, BrushOfSixHundredIsDrawnAtScaleTwentyFiveWithItsLabel) {
  ASSERT_TRUE(load_interface_font(program_file("unicx86.dat")));
  const int32_t brush = add_solid_brush(600, 20);
  brush_preview_scale_label = -1;
  const int32_t black = pack_color(0, 0, 0);
  // A 24 x 24 cell: the preview lies 1 to 25 pixels right of and below the cell's corner.
  draw_brush_preview_plain(brush, 101, 101, 125, 125);
  int32_t left, top, right, bottom;
  painted_box(90, 90, 140, 140, black, left, top, right, bottom);
  EXPECT_EQ(right - left + 1, 24) << "600 / 25 columns";
  EXPECT_EQ(bottom - top + 1, 1) << "20 rows give one at scale 25";
  EXPECT_EQ(left, 101 + 12 - 12);
  EXPECT_EQ(top, 101 + 12);
  EXPECT_EQ(label_pixels(), 0) << "the plain preview has no label";
  fill_rect(0, 0, screen_w - 1, screen_h - 1, background);
  draw_brush_preview(brush, 101, 101, 125, 125);
  EXPECT_GT(label_pixels(), 10) << "\"25x\" in the corner";
  brush_preview_scale_label = 0;
}

TEST_F(Previews, SmallBrushIsDrawnWholeWithoutLabel) {
  ASSERT_TRUE(load_interface_font(program_file("unicx86.dat")));
  const int32_t brush = add_solid_brush(24, 24);
  brush_preview_scale_label = -1;
  draw_brush_preview(brush, 101, 101, 125, 125);
  int32_t left, top, right, bottom;
  painted_box(90, 90, 140, 140, pack_color(0, 0, 0), left, top, right, bottom);
  EXPECT_EQ(right - left + 1, 24);
  EXPECT_EQ(bottom - top + 1, 24);
  EXPECT_EQ(label_pixels(), 0);
}

TEST_F(Previews, CoverageBlendsBlackOverTheWindowColour) {
  tbrushrecord b;
  b.width = 2;
  b.height = 1;
  b.shape = {128, 0};
  b.pixels = b.shape.data();
  brush_table.push_back(std::move(b));
  brush_count = 1;
  window_color = pack_color(200, 100, 50);
  draw_brush_preview(1, 10, 10, 11, 10);
  const int32_t t = 255 - 128;
  EXPECT_EQ(static_cast<int32_t>(pixel_at(10, 10)),
            pack_color(static_cast<uint8_t>(blend_over(200, 0, t)), static_cast<uint8_t>(blend_over(100, 0, t)),
                       static_cast<uint8_t>(blend_over(50, 0, t))));
  EXPECT_EQ(static_cast<int32_t>(pixel_at(11, 10)), background) << "no coverage, nothing drawn";
}

TEST_F(Previews, CheckerboardOfTenSquareIsThreeByThreeCut) {
  draw_checkerboard(20, 30, 29, 39);
  const int32_t grey = pack_color(192, 192, 192), white = pack_color(255, 255, 255);
  for (int32_t row = 0; row < 3; ++row)
    for (int32_t column = 0; column < 3; ++column) {
      const int32_t x = 20 + column * 4, y = 30 + row * 4;
      const int32_t expected = (row + column) % 2 == 0 ? white : grey;
      EXPECT_EQ(static_cast<int32_t>(pixel_at(x, y)), expected) << row << "," << column;
    }
  EXPECT_EQ(static_cast<int32_t>(pixel_at(29, 39)), white) << "the last square, cut";
  EXPECT_EQ(static_cast<int32_t>(pixel_at(30, 39)), background);
  EXPECT_EQ(static_cast<int32_t>(pixel_at(29, 40)), background);
}

TEST_F(Previews, GradientRunStepsPerColumnAndBlendsItsTransparency) {
  draw_gradient_run(0, 3, 5, 6, 0, 0, 0, 0, 255, 10, 300, 0);
  // Steps of 255 / 4, 10 / 4 and 300 / 4 a column, rounded to even and kept within 0..255.
  const uint8_t expected_red[4] = {0, 64, 128, 191};
  const uint8_t expected_green[4] = {0, 2, 5, 8};
  const uint8_t expected_blue[4] = {0, 75, 150, 225};
  for (int32_t x = 0; x < 4; ++x)
    EXPECT_EQ(static_cast<int32_t>(pixel_at(x, 5)), pack_color(expected_red[x], expected_green[x], expected_blue[x])) << x;
  fill_rect(0, 10, 0, 10, pack_color(100, 100, 100));
  draw_gradient_run(0, 0, 10, 10, 200, 200, 200, 128, 200, 200, 200, 128);
  const uint8_t v = static_cast<uint8_t>(blend_over(100, 200, 128));
  EXPECT_EQ(static_cast<int32_t>(pixel_at(0, 10)), pack_color(v, v, v));
}
