// The gradient tool: the lookup table's repetitions and end colours, the drag's angle rules, the
// four kinds drawn through the history step and the temporary layer, a mask as the target, and
// the drags that change nothing.
#include <gtest/gtest.h>

#include "app/ui/progress.h"
#include "image/records/rows.h"
#include "os/input_state.h"
#include "tools/paint/paint_fixture.h"
#include "tools/shapes/gradient_fill.h"
#include "tools/shapes/gradient_tool.h"
#include "tools/shapes/shape_geometry.h"

namespace {

// Checks gradients from the inside out: first the lookup table built from the stops, then the
// angle rules of a drag, then whole gradients drawn on images. The drawing tests set the
// gradient's globals, pass a drag record to apply_gradient and read single pixels, the layer count
// and the history. The last test sends scripted mouse input through render_gradient and compares
// the layer with one drawn directly by apply_gradient. Most use one gradient from black to white,
// so the red channel shows how far along the table a pixel lies.
tgradientrecord two_stops(tgradientstop a, tgradientstop b) {
  tgradientrecord g{};
  g.stop_count = 2;
  g.stops[0] = a;
  g.stops[1] = b;
  return g;
}
// The first field is the stop's position in percent, followed by red, green and blue.
const tgradientstop black{0, 0, 0, 0, 0, 0}, white{100, 255, 255, 255, 0, 0};

TEST(GradientLookup, RepetitionsFollowEachOtherOrRunBackAndForth) {
  tgradientlookup normal, ping;
  build_gradient_lookup(two_stops(black, white), 3, gradient_normal, normal);
  build_gradient_lookup(two_stops(black, white), 3, gradient_ping_pong, ping);
  EXPECT_EQ(normal[0][0], 0);
  EXPECT_GT(normal[1364][0], 250);
  // Three repetitions share 4095 entries, 1365 for each, so they begin at 0, 1365 and 2730. Entry
  // 4095 is left over and is checked after the loop.
  for (int32_t i = 0; i < 1365; ++i) {
    ASSERT_EQ(normal[1365 + i], normal[i]) << i;
    ASSERT_EQ(normal[2730 + i], normal[i]) << i;
    ASSERT_EQ(ping[i], normal[i]) << i;
    ASSERT_EQ(ping[1365 + i], normal[1364 - i]) << "the second pass runs backwards: " << i;
    ASSERT_EQ(ping[2730 + i], normal[i]) << "the third forwards: " << i;
  }
  EXPECT_EQ(normal[4095], normal[1364]) << "the entry after the last repetition repeats its end";
  // The third pass ran forwards, so a fourth would start at the bright end, which is the value of
  // entry 1364.
  EXPECT_EQ(ping[4095], normal[1364]) << "a ping-pong table begins one more pass backwards";
}

TEST(GradientLookup, EndsOutsideTheStopsHoldTheEndColoursAndUnknownTypesCountAsNormal) {
  const tgradientstop red{20, 255, 0, 0, 0, 0}, blue{80, 0, 0, 255, 0, 0};
  tgradientlookup l, odd, normal;
  build_gradient_lookup(two_stops(red, blue), 1, gradient_normal, l);
  // The stop at 20 % lies at 0.2 * 4095 = 819 and the one at 80 % at 3276. Entries up to 818 and
  // from 3277 on are therefore outside the stops and hold a plain end colour.
  for (int32_t i : {0, 400, 818}) EXPECT_EQ(l[i], (std::array<uint8_t, 4>{255, 0, 0, 0})) << i;
  for (int32_t i : {3277, 3500, 4095}) EXPECT_EQ(l[i], (std::array<uint8_t, 4>{0, 0, 255, 0})) << i;
  EXPECT_EQ(l[2048][0], 128);
  // 7 stands for no known type; the table must come out the same as the normal one, not empty or
  // mirrored.
  build_gradient_lookup(two_stops(black, white), 4, 7, odd);
  build_gradient_lookup(two_stops(black, white), 4, gradient_normal, normal);
  EXPECT_EQ(odd, normal);
}

TEST(GradientGeometry, DragAnglesAreWholeDegreesAndShiftTakesTheNearest45WithoutWrapping) {
  // Image y grows downwards while angles grow anticlockwise, so an end above the start gives a
  // small angle and one straight below gives 270.
  EXPECT_EQ(drag_angle(0, 0, 984, -181), 10) << "a drag at 10.4 degrees";
  EXPECT_EQ(drag_angle(0, 0, 0, 100), 270) << "straight down";
  // The drag is 10 pixels long. At 177 degrees its end is 0.52 pixels off the row and rounds to 1,
  // while at 178 it is 0.35 off and rounds to 0, so 178 already fits. The drag of 1000 pixels in
  // the next check is long enough to need exactly 180.
  EXPECT_EQ(drag_angle(50, 50, 40, 50), 178) << "the first degree whose point lands on a short drag's end";
  EXPECT_EQ(drag_angle(50, 50, -950, 50), 180);
  const struct {
    int32_t angle, snapped;
  } cases[] = {{0, 0}, {22, 0}, {23, 45}, {200, 180}, {337, 315}, {350, 315}, {359, 315}};
  // 22 is nearer to 0 and 23 nearer to 45. Above 337 the nearest step would be 360, but the result
  // stays at 315, even for 359.
  for (const auto& c : cases) EXPECT_EQ(angle_to_45(c.angle), c.snapped) << c.angle;
}

class Gradient : public PaintTest {
 protected:
  void SetUp() override {
    PaintTest::SetUp();
    install_gradient({black, white});
    gradient_repeat = 1;
    gradient_type = gradient_normal;
    gradient_outside = 0;
    gradient_smooth = 0;
    tool_opacity = 100;
    // Emptied so that a test can tell from it whether a drag that draws nothing touched the
    // progress text.
    progress_text = "";
  }
  static uint8_t red_at(int32_t image, int32_t x, int32_t y) { return pixel_at(image, 1, x, y)[0]; }
};

TEST_F(Gradient, LinearRunsFromTheStartToTheEndAndPaintsOutsideOnlyWhenAsked) {
  for (const int32_t outside : {0, -1}) {
    gradient_outside = outside;
    const int32_t image = rgb_image(130, 3, 200, 0, 0);
    // The drag is level, from column 10 to column 110, so all three rows must look the same.
    // Column 60 is halfway; columns 5 and 120 lie before the start and past the end.
    apply_gradient(image, gradient_linear, {10, 1, 110, 1, 10, 1, 0});
    EXPECT_EQ(image_table[image].layer_count, 1) << "the temporary layer is merged down";
    EXPECT_EQ(history_descriptions(image), std::vector<std::string>{"gradient"});
    for (int32_t y = 0; y < 3; ++y) {
      EXPECT_EQ(pixel_at(image, 1, 10, y), (tbytes{0, 0, 0, 0})) << "the start takes the first stop";
      EXPECT_EQ(pixel_at(image, 1, 110, y), (tbytes{255, 255, 255, 0})) << "the end takes the last";
      EXPECT_NEAR(red_at(image, 60, y), 128, 1);
      EXPECT_EQ(pixel_at(image, 1, 5, y), outside ? (tbytes{0, 0, 0, 0}) : (tbytes{200, 0, 0, 0}));
      EXPECT_EQ(pixel_at(image, 1, 120, y), outside ? (tbytes{255, 255, 255, 0}) : (tbytes{200, 0, 0, 0}));
    }
    free_image(image);
  }
}

TEST_F(Gradient, CircularIndexGrowsWithTheSquareOfTheDistance) {
  const int32_t image = rgb_image(100, 100, 200, 0, 0);
  apply_gradient(image, gradient_circular, {50, 50, 90, 50, 50, 50, 40});
  EXPECT_EQ(red_at(image, 50, 50), 0);
  // The last field of the drag is the radius, 40. At 20 pixels the index is (20 / 40) squared, a
  // quarter, and 255 / 4 rounds to 64.
  EXPECT_EQ(red_at(image, 70, 50), 64) << "half the radius is a quarter of the way";
  EXPECT_EQ(red_at(image, 50, 30), 64);
  EXPECT_EQ(red_at(image, 90, 50), 255);
  EXPECT_EQ(red_at(image, 95, 50), 200) << "beyond the radius without the outside areas";
  // (80, 80) is about 42.4 pixels from the centre, just beyond the radius, so it keeps the old
  // red.
  EXPECT_EQ(red_at(image, 80, 80), 200);
}

TEST_F(Gradient, RectangularDrawsRingsWhoseInnermostRowIsLaidTwice) {
  const int32_t image = rgb_image(16, 10, 200, 0, 0);
  // The box covers columns 2 to 12 and rows 2 to 6. The rings take 255, 170 and 85 from the
  // outside in, thirds of the full level, and the innermost is the single row 4 from column 4 to
  // 10, which never reaches 0.
  apply_gradient(image, gradient_rectangular, {12, 6, 2, 2, 0, 0, 0});  // 11 x 5: three rings
  const struct {
    int32_t x, y;
    uint8_t red;
  } cases[] = {{2, 2, 255}, {12, 6, 255}, {7, 2, 255}, {2, 4, 255}, {3, 3, 170}, {7, 5, 170},
               {11, 4, 170}, {4, 4, 85}, {7, 4, 85}, {10, 4, 85}, {1, 4, 200}, {13, 4, 200}, {7, 7, 200}};
  for (const auto& c : cases) EXPECT_EQ(red_at(image, c.x, c.y), c.red) << c.x << "," << c.y;
}

TEST_F(Gradient, AngleRunsClockwiseFromTheDragsDirection) {
  const int32_t image = rgb_image(41, 41, 200, 0, 0);
  apply_gradient(image, gradient_angle, {20, 20, 40, 20, 20, 20, 0});
  // The four points are 15 pixels from the centre, a quarter turn apart. Going clockwise from the
  // right, below is a quarter of the table, about 64, and left is half, about 128.
  const uint8_t right = red_at(image, 35, 20), below = red_at(image, 20, 35), left = red_at(image, 5, 20),
                above = red_at(image, 20, 5);
  EXPECT_LT(right, 3) << "the drag's direction starts the table";
  EXPECT_LT(below, left);
  EXPECT_LT(left, above);
  EXPECT_NEAR(below, 64, 2);
  EXPECT_NEAR(left, 128, 2);
}

TEST_F(Gradient, AMaskTargetGetsGreyLevelsWithoutATemporaryLayer) {
  const int32_t image = rgb_image(101, 2, 200, 0, 0);
  tlayerrecord* l = image_layer(image, 1);
  ASSERT_TRUE(vbuffer_alloc(l->mask, int64_t{l->width} * l->height, l->width));
  l->has_mask = -1;
  l->mask_enabled = -1;
  // Sends the drawing to the mask instead of the layer's pixels, so the mask has to be allocated
  // and enabled first.
  image_table[image].edit_target = edit_target_mask;
  tool_opacity = 10;  // masks take the blend whole
  apply_gradient(image, gradient_linear, {0, 0, 100, 0, 0, 0, 0});
  EXPECT_EQ(image_table[image].layer_count, 1);
  uint8_t row[101];
  mask_get_row(image, 1, 0, 0, 100, row);
  EXPECT_EQ(row[0], 0);
  EXPECT_NEAR(row[50], 128, 1);
  // A full 255 at the end shows that the opacity of 10 % was not applied to the mask.
  EXPECT_EQ(row[100], 255);
  EXPECT_EQ(pixel_at(image, 1, 50, 0), (tbytes{200, 0, 0, 0})) << "the pixels are left";
}

TEST_F(Gradient, DragsWithoutLengthAndRefusedLayoutsChangeNothing) {
  const int32_t image = rgb_image(20, 20, 200, 0, 0);
  apply_gradient(image, gradient_linear, {5, 5, 5, 5, 5, 5, 0});
  apply_gradient(image, gradient_angle, {5, 5, 5, 5, 5, 5, 0});
  // The end is 4 pixels away from the start, but the radius is 0, and for a circular gradient that
  // counts as no length.
  apply_gradient(image, gradient_circular, {5, 5, 9, 5, 5, 5, 0});
  EXPECT_EQ(image_table[image].layer_count, 1);
  EXPECT_TRUE(history_descriptions(image).empty());
  EXPECT_EQ(progress_text.view(), "");
  EXPECT_EQ(red_at(image, 5, 5), 200);
  // A layout with 16 bits per channel: the tool must refuse it with a message and record no step.
  const int32_t wide = image_of(test_layouts[4], 8, 8, tbytes(8, 0));
  apply_gradient(wide, gradient_linear, {0, 0, 7, 0, 0, 0, 0});
  EXPECT_TRUE(history_descriptions(wide).empty());
  EXPECT_EQ(take_messages(), std::vector<std::string>{"This tool cannot be used with this image color mode."});
}

// The drag on an image shown at 100 % (picture corner at (100, 100)): the blend equals the one
// drawn from the drag's image points, Shift turning a drag at 350 degrees to 315.
TEST_F(Gradient, TheDragDrawsTheBlendOfItsEndsAndShiftSnapsTo45WithoutWrapping) {
  constexpr int32_t ox = 100, oy = 100;
  const struct {
    int32_t modifiers;
    std::pair<int32_t, int32_t> dragged, drawn;
  } cases[] = {{0, {168, 73}, {168, 73}},                        // 10.4 degrees, drawn at 10
               {mod_left_shift, {168, 126}, {126, 206}}};         // 350 degrees with Shift: 315
  for (const auto& c : cases) {
    const int32_t shown = rgb_image(240, 240, 200, 0, 0);
    window_for(shown, ox - 10, oy - 30, ox + 280, oy + 280, ox, oy, ox + 239, oy + 239);
    modifier_word = c.modifiers;
    // The stroke is scripted before the tool is called, because render_gradient takes the rest of
    // the drag from the queued input; its own arguments give only the start.
    script_stroke(ox, oy, {{20, 100}, c.dragged});
    render_gradient(shown, 20, 100);
    // Cleared at once, so that the held Shift key reaches neither the reference drawing nor a
    // later test.
    modifier_word = 0;
    const int32_t drawn = rgb_image(240, 240, 200, 0, 0);
    apply_gradient(drawn, gradient_linear, {20, 100, c.drawn.first, c.drawn.second, 20, 100, 0});
    EXPECT_EQ(layer_pixels(shown, 1), layer_pixels(drawn, 1)) << c.modifiers;
    EXPECT_EQ(history_descriptions(shown), std::vector<std::string>{"gradient"});
    free_image(shown);
    free_image(drawn);
  }
}

}  // namespace
