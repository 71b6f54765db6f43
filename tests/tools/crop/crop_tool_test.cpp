// The crop tool driven by scripted pointer events on a shown image: the rubber band and a double
// click inside the frame crop to it; a frame moved by a drag inside it crops where it went; a corner
// dragged a quarter turn straightens the image by that turn; a right click, Esc and a double click
// outside the frame leave the image alone; and the frame's drawing darkens the picture outside it
// once, leaves the inside alone and marks edges and corners.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/draw/skin_values.h"
#include "gui/surface/primitives.h"
#include "tools/crop/crop_frame.h"
#include "tools/crop/crop_tool.h"
#include "tools/paint/paint_fixture.h"

namespace {

constexpr int32_t ox = 100, oy = 60, side = 220;
const ttestlayout& tool_rgb8 = test_layouts[0];

class CropTool : public PaintTest {
 protected:
  int32_t image = 0;
  tbytes source;

  void SetUp() override {
    PaintTest::SetUp();
    if (HasFatalFailure()) return;
    std::mt19937 rng(17);
    source = random_pixels(tool_rgb8, int64_t{side} * side, rng);
    for (size_t i = 3; i < source.size(); i += 4) source[i] = 0;
    image = image_of(tool_rgb8, side, side, {0, 0, 0, 0});
    write_layer(image, 1, source);
    window_for(image, ox - 10, oy - 30, ox + side + 20, oy + side + 20, ox, oy, ox + side - 1, oy + side - 1);
    transform_angle = 0.0f;
    selection_style = 1;
  }
  void TearDown() override {
    crop_frame_clear();
    PaintTest::TearDown();
  }

  // The helpers are public: the table of endings calls them.
 public:
  // The press at image point (x, y) that the dispatch hands to the tool, the drag to (x2, y2) and
  // the release there, then whatever the script holds for the frame.
  void run(int32_t x, int32_t y, int32_t x2, int32_t y2) {
    press_now(ox + x, oy + y);
    script_motion(ox + x2, oy + y2);
    script_release(ox + x2, oy + y2);
  }
  void then_click(int32_t x, int32_t y, uint8_t button = SDL_BUTTON_LEFT) { script_click(ox + x, oy + y, button); }
  void then_drag(int32_t x, int32_t y, int32_t x2, int32_t y2) {
    script_motion(ox + x, oy + y);
    script_button(SDL_MOUSEBUTTONDOWN, ox + x, oy + y);
    script_motion(ox + (x + x2) / 2, oy + (y + y2) / 2);
    script_motion(ox + x2, oy + y2);
    script_release(ox + x2, oy + y2);
  }
  void go() { crop_tool(image, 0, 0); }
  // Two clicks at one point of the frame, which apply it, and the tool's run.
  void double_click_and_go(int32_t x, int32_t y) {
    then_click(x, y);
    then_click(x, y);
    go();
  }

  tbytes source_pixel(int32_t x, int32_t y) const {
    const auto at = source.begin() + (int64_t{y} * side + x) * 4;
    return tbytes(at, at + 4);
  }
  void expect_region(int32_t x1, int32_t y1, int32_t width, int32_t height) {
    ASSERT_EQ(image_table[image].width, width);
    ASSERT_EQ(image_table[image].height, height);
    for (int32_t y = 0; y < height; ++y)
      for (int32_t x = 0; x < width; ++x) ASSERT_EQ(pixel_at(image, 1, x, y), source_pixel(x1 + x, y1 + y)) << x << "," << y;
  }
};

TEST_F(CropTool, TheRubberBandAndADoubleClickInsideCropToTheFrame) {
  run(10, 5, 30, 15);
  double_click_and_go(20, 10);
  EXPECT_EQ(crop_active, 0);
  EXPECT_EQ(history_descriptions(image), std::vector<std::string>{"crop"});
  expect_region(10, 5, 21, 11);
  EXPECT_EQ(crop_size_text.view(), "21px x 11px");
}

TEST_F(CropTool, AFrameMovedByADragInsideCropsWhereItWent) {
  run(10, 10, 30, 20);
  then_drag(20, 15, 45, 33);
  double_click_and_go(40, 30);
  EXPECT_EQ(transform_mid_x, 45);
  EXPECT_EQ(transform_mid_y, 33);
  expect_region(35, 28, 21, 11);
}

TEST_F(CropTool, ACornerDraggedAQuarterTurnStraightensTheImageByThatTurn) {
  // A frame of 201 x 201 about (110, 110); its top-right corner (210, 10) dragged to where a
  // quarter turn takes it, the bottom-right corner's place.
  run(10, 10, 210, 210);
  then_drag(210, 10, 210, 210);
  double_click_and_go(110, 110);
  EXPECT_EQ(transform_angle, 90.0f);
  EXPECT_EQ((std::vector<int32_t>{transform_lt_x, transform_lt_y, transform_rb_x, transform_rb_y}),
            (std::vector<int32_t>{210, 10, 210, 210}));
  ASSERT_EQ(image_table[image].width, 201);
  for (int32_t y = 0; y < 201; y += 20)
    for (int32_t x = 0; x < 201; x += 25) ASSERT_EQ(pixel_at(image, 1, x, y), source_pixel(210 - y, 10 + x)) << x << "," << y;
}

TEST_F(CropTool, ARightClickEscAndADoubleClickOutsideTheFrameLeaveTheImageAlone) {
  const struct {
    const char* name;
    void (*ending)(CropTool&);
  } cases[] = {
      {"right click", [](CropTool& t) { t.then_click(20, 10, SDL_BUTTON_RIGHT); }},
      {"Esc", [](CropTool&) { script_key(SDLK_ESCAPE); }},
      {"double click outside, then Esc",
       [](CropTool& t) {
         t.then_click(60, 60);
         t.then_click(60, 60);
         script_key(SDLK_ESCAPE);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    run(10, 5, 30, 15);
    c.ending(*this);
    go();
    EXPECT_EQ(crop_active, 0);
    EXPECT_EQ(undo_history[image].step_count, 0);
    expect_region(0, 0, side, side);
  }
}

TEST_F(CropTool, TheFrameDarkensThePictureOutsideItOnceAndMarksEdgesAndCorners) {
  const int32_t grey = pack_color(200, 200, 200);
  const uint8_t shaded = static_cast<uint8_t>(200 - bevel_amounts[0]);
  crop_frame_set(image, 60, 60, 160, 160);
  transform_angle = 45.0f;
  crop_update_corners();
  fill_rect_clipped(ox, oy, ox + side - 1, oy + side - 1, grey);
  draw_crop_frame(image, ox, oy, ox + side - 1, oy + side - 1, 0, 0);
  // The turned square's corners lie 71 pixels from the centre (110, 110) along the axes.
  const struct {
    const char* where;
    int32_t x, y;
    uint8_t value;
  } points[] = {{"centre", 110, 110, 200},
                {"inside near the right corner", 175, 110, 200},
                {"band above", 110, 20, shaded},
                {"band left", 20, 110, shaded},
                {"box corner outside the frame", 50, 50, shaded},
                {"box, left of the lower edge", 80, 160, shaded},
                {"box, right of the upper edge", 150, 60, shaded},
                {"corner square", 110 + 2, 39 - 2, 96}};
  for (const auto& p : points) {
    int32_t r = 0, g = 0, b = 0;
    unpack_color(static_cast<int32_t>(screen_pixel(ox + p.x, oy + p.y)), r, g, b);
    EXPECT_EQ((std::vector<int32_t>{r, g, b}), (std::vector<int32_t>{p.value, p.value, p.value})) << p.where;
  }
  // Every other run of four points of the edges (about 71 points each) is inverted.
  int32_t inverted = 0;
  for (int32_t y = oy; y < oy + side; ++y)
    for (int32_t x = ox; x < ox + side; ++x) {
      int32_t r = 0, g = 0, b = 0;
      unpack_color(static_cast<int32_t>(screen_pixel(x, y)), r, g, b);
      inverted += r != 200 && r != shaded && r != 96;
    }
  EXPECT_GT(inverted, 4 * 30) << "the four dashed edges";
  EXPECT_LT(inverted, 4 * 45);
}

}  // namespace
