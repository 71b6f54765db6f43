// The line, ellipse and rectangle tools: the drag's Shift and Alt constraints and the right-button
// cancel on an image shown at 100 % (picture corner at (100, 100)), and the drawing by variant: the
// brush ellipse's radii at zoom 2, the layer added by "New layer" and taken away by the first
// Undo, the filled shapes merged as one step, and the vector variants without their path owner.
#include <gtest/gtest.h>

#include "os/input_state.h"
#include "tools/paint/paint_fixture.h"
#include "tools/shapes/shape_tool.h"

namespace {

// Draws shapes in two ways and checks the pixels, the layers and the undo steps that result. A
// scripted drag goes through render_object, which follows the pointer and applies the held keys;
// draw_object is called directly with two corners where only the drawing matters. Those corners
// are in screen pixels from the picture's corner, so they equal image pixels only at 100 %. Modes,
// opacity and held keys are globals that SetUp resets and a test overrides before it draws.
constexpr int32_t shape_ox = 100, shape_oy = 100;

class ShapeTool : public PaintTest {
 protected:
  void SetUp() override {
    PaintTest::SetUp();
    shape_new_layer = 0;
    tool_opacity = 100;
    tool_antialias = 0;
    selection_feather = 0;
    // All three shapes start with the brush variant; tests of the filled (1) or vector (4)
    // variants change it themselves.
    line_mode = circle_mode = rectangle_mode = 2;
    modifier_word = 0;
  }
  void TearDown() override {
    modifier_word = 0;
    PaintTest::TearDown();
  }
  int32_t shown_image(int32_t width, int32_t height) {
    const int32_t image = rgb_image(width, height, 255, 255, 255);
    window_for(image, shape_ox - 10, shape_oy - 30, shape_ox + width + 40, shape_oy + height + 40, shape_ox, shape_oy, shape_ox + width - 1, shape_oy + height - 1);
    return image;
  }
  // A drag between image points of the shown image, run through the tool.
  static void drag(int32_t image, int32_t shape, std::pair<int32_t, int32_t> from, std::pair<int32_t, int32_t> to) {
    script_stroke(shape_ox, shape_oy, {from, to});
    render_object(image, from.first, from.second, shape);
  }
  // An exact match: the untouched white differs in the first three bytes, and a pixel painted at
  // partial strength does not count either.
  static bool black(int32_t image, int32_t x, int32_t y) { return pixel_at(image, 1, x, y) == tbytes{0, 0, 0, 0}; }
  // The painted pixels of layer 1, as (x, y) pairs.
  static std::vector<std::pair<int32_t, int32_t>> painted(int32_t image) {
    // Collected row by row, so the first entry is the leftmost pixel of the top row and the last
    // the rightmost of the bottom row. The tests rely on that order.
    std::vector<std::pair<int32_t, int32_t>> out;
    for (int32_t y = 0; y < image_table[image].height; ++y)
      for (int32_t x = 0; x < image_table[image].width; ++x)
        if (black(image, x, y)) out.emplace_back(x, y);
    return out;
  }
};

TEST_F(ShapeTool, ShiftKeepsALinesColumnAndAltItsRow) {
  const struct {
    int32_t modifiers;
    // The pointer goes from (5, 5) to (8, 7). Shift holds x at 5 and lets y run to 7, three
    // pixels; Alt holds y at 5 and lets x run to 8, four pixels.
    std::vector<std::pair<int32_t, int32_t>> expected;
  } cases[] = {{mod_left_shift, {{5, 5}, {5, 6}, {5, 7}}}, {mod_left_alt, {{5, 5}, {6, 5}, {7, 5}, {8, 5}}}};
  for (const auto& c : cases) {
    const int32_t image = shown_image(12, 12);
    modifier_word = c.modifiers;
    drag(image, shape_line, {5, 5}, {8, 7});
    EXPECT_EQ(painted(image), c.expected) << c.modifiers;
    EXPECT_EQ(history_descriptions(image), std::vector<std::string>{"line"});
    EXPECT_EQ(image_table[image].layer_count, 1);
    free_image(image);
  }
}

TEST_F(ShapeTool, AltMakesARectangleASquareAlongThePointersDiagonal) {
  rectangle_mode = 1;
  const int32_t image = shown_image(16, 16);
  modifier_word = mod_left_alt;
  // The pointer moves 4 to the right and 2 up. The longer distance sets the side and the signs are
  // kept, so the square reaches from (2, 12) to (6, 8), which is 5 x 5 = 25 pixels with both ends
  // counted.
  drag(image, shape_rectangle, {2, 12}, {6, 10});  // up and to the right: the square goes up
  const auto p = painted(image);
  ASSERT_FALSE(p.empty());
  EXPECT_EQ(p.front(), (std::pair<int32_t, int32_t>{2, 8}));
  EXPECT_EQ(p.back(), (std::pair<int32_t, int32_t>{6, 12}));
  EXPECT_EQ(p.size(), 25u);
  EXPECT_EQ(history_descriptions(image), std::vector<std::string>{"rectangle"});
}

TEST_F(ShapeTool, ARightPressCancelsWithoutAStep) {
  const int32_t image = shown_image(12, 12);
  press_now(shape_ox + 2, shape_oy + 2);
  script_motion(shape_ox + 8, shape_oy + 8);
  // The right press comes after the line has been pulled out to (8, 8) and before the left is let
  // go, so a line drawn on the release would show in the checks below.
  script_button(SDL_MOUSEBUTTONDOWN, shape_ox + 8, shape_oy + 8, SDL_BUTTON_RIGHT);
  script_release(shape_ox + 8, shape_oy + 8);
  render_object(image, 2, 2, shape_line);
  EXPECT_TRUE(history_descriptions(image).empty());
  EXPECT_TRUE(painted(image).empty());
}

TEST_F(ShapeTool, BrushEllipseAtZoomTwoHasHalfTheScreenRadii) {
  const int32_t image = rgb_image(100, 80, 255, 255, 255);
  image_table[image].zoom = 2;
  // Halved, the corners are (20, 20) and (70, 50): the centre is (45, 35) and the radii are 25 and
  // 15. The four points checked are the ends of the axes, and (71, 35) is one pixel past the right
  // one.
  draw_object(image, shape_ellipse, 40, 40, 140, 100);  // 100 x 60 screen pixels from image (20, 20)
  for (const auto& p : std::vector<std::pair<int32_t, int32_t>>{{70, 35}, {20, 35}, {45, 20}, {45, 50}})
    EXPECT_TRUE(black(image, p.first, p.second)) << p.first << "," << p.second;
  EXPECT_FALSE(black(image, 71, 35));
  EXPECT_FALSE(black(image, 45, 35)) << "the centre is not painted";
  EXPECT_EQ(history_descriptions(image), std::vector<std::string>{"circle"});
}

TEST_F(ShapeTool, NewLayerKeepsTheShapeOnItsOwnLayerUntilTheFirstUndo) {
  shape_new_layer = -1;
  tool_blend = blend_multiply;
  const int32_t image = rgb_image(12, 12, 255, 255, 255);
  draw_object(image, shape_line, 1, 1, 9, 1);
  ASSERT_EQ(image_table[image].layer_count, 2);
  // The layer takes the tool's blend mode and the line's pixels lie on it alone, while layer 1
  // stays white. One Undo takes away the line together with its layer.
  EXPECT_EQ(image_layer(image, 2)->blend_mode, blend_multiply);
  EXPECT_EQ(pixel_at(image, 2, 5, 1), (tbytes{0, 0, 0, 0}));
  EXPECT_EQ(pixel_at(image, 1, 5, 1), (tbytes{255, 255, 255, 0}));
  undo(image);
  EXPECT_EQ(image_table[image].layer_count, 1);
}

TEST_F(ShapeTool, FilledShapesAreMergedAsOneStepAtTheToolOpacity) {
  set_active_color_rgb(1, 0, 100, 200);
  tool_opacity = 50;
  circle_mode = rectangle_mode = 1;
  const int32_t image = rgb_image(20, 20, 200, 100, 0);
  draw_object(image, shape_rectangle, 1, 1, 4, 4);
  draw_object(image, shape_ellipse, 10, 10, 19, 19);
  EXPECT_EQ(image_table[image].layer_count, 1);
  EXPECT_EQ(history_descriptions(image), (std::vector<std::string>{"rectangle", "circle"}));
  // Half of (0, 100, 200) over half of (200, 100, 0) is 100 in each channel, so a wrong opacity
  // would show in the first and third.
  EXPECT_EQ(pixel_at(image, 1, 2, 2), (tbytes{100, 100, 100, 0}));
  EXPECT_EQ(pixel_at(image, 1, 15, 15), (tbytes{100, 100, 100, 0}));
  // (10, 10) is the corner of the ellipse's box, which the curve does not reach, and (5, 5) lies
  // just past the rectangle's last pixel (4, 4).
  EXPECT_EQ(pixel_at(image, 1, 10, 10), (tbytes{200, 100, 0, 0})) << "outside the ellipse";
  EXPECT_EQ(pixel_at(image, 1, 5, 5), (tbytes{200, 100, 0, 0}));
}

TEST_F(ShapeTool, VectorVariantsWithoutThePathOwnerRecordNothing) {
  // With variant 4 both calls have to come back with no step recorded and no pixel changed.
  circle_mode = rectangle_mode = 4;
  const int32_t image = rgb_image(12, 12, 255, 255, 255);
  draw_object(image, shape_ellipse, 1, 1, 9, 9);
  draw_object(image, shape_rectangle, 1, 1, 9, 9);
  EXPECT_TRUE(history_descriptions(image).empty());
  EXPECT_TRUE(painted(image).empty());
}

}  // namespace
