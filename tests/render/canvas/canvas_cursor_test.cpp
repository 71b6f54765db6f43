// The pointer shape over an image window's canvas.
#include <gtest/gtest.h>

#include "app/config/tool_numbers.h"
#include "gui/controls/object_painter.h"
#include "image_window_fixture.h"
#include "os/cursors.h"
#include "os/input_state.h"
#include "os/memory.h"
#include "render/canvas/canvas_cursor.h"
#include "render/canvas/view_zoom.h"

namespace {

// A 200 x 100 image at 100 % whose picture lies at (50, 80) .. (249, 179).
class CanvasCursor : public ImageWindowTest {
 protected:
  int32_t image = 0, window = 0;
  void SetUp() override {
    ImageWindowTest::SetUp();
    if (HasFatalFailure()) return;
    image = white_image(200, 100);
    window = window_for(image, 40, 50, 300, 200, 50, 80, 249, 179);
    // canvas_cursor gets only a point, so the window it is asked about is named through this
    // global.
    callback_window = window;
    // A marker the tests expect wherever the tool's own shape applies; it differs from the arrow,
    // which is 1.
    tool_cursor = 5;
    // Hooks are globals and some tests end with theirs still set, so each test starts with none.
    guide_at_hook = nullptr;
    textedit_state_hook = nullptr;
  }
  void TearDown() override {
    timagerecord& r = image_table[image];
    mem_free(r.slices);
    // The count goes to 0 with the freed array, so the base teardown meets no slice that is gone.
    r.slice_count = 0;
    ImageWindowTest::TearDown();
  }
  // The shape at image pixel (x, y).
  int32_t shape_at(int32_t x, int32_t y) {
    // No test expects -1, so a call that leaves the shape unwritten fails.
    int32_t shape = -1;
    canvas_cursor(50 + x, 80 + y, shape);
    return shape;
  }
  void add_slice(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    timagerecord& r = image_table[image];
    mem_alloc(r.slices, sizeof(tslicerecord));
    // Clears the fields that the box below does not set.
    r.slices[0] = tslicerecord{};
    r.slices[0].x1 = x1;
    r.slices[0].y1 = y1;
    r.slices[0].x2 = x2;
    r.slices[0].y2 = y2;
    r.slice_count = 1;
    // Slice numbers count from 1: current slice 1 is slices[0].
    r.current_slice = 1;
  }
};

TEST_F(CanvasCursor, OutsideThePictureItIsTheArrowWhateverTheTool) {
  current_tool = tool_zoom;
  int32_t shape = -1;
  // Column 49 is one short of the picture's first column 50, and row 180 below is one past its
  // last row 179.
  canvas_cursor(49, 100, shape);
  EXPECT_EQ(shape, 1) << "left of the picture (rulers, frame)";
  canvas_cursor(100, 180, shape);
  EXPECT_EQ(shape, 1) << "below it (scroll bar)";
  EXPECT_EQ(shape_at(0, 0), 5) << "the tool's own shape inside";
}

TEST_F(CanvasCursor, ARunningEffectShowsBusy) {
  effect_jobs[image].active = -1;
  EXPECT_EQ(shape_at(10, 10), cursor_effect_busy);
  // The job table outlives the test, so the flag is put back for the next image in this slot.
  effect_jobs[image].active = 0;
}

TEST_F(CanvasCursor, ZoomToolWithAltZoomsOut) {
  current_tool = tool_zoom;
  modifier_word = mod_left_alt;
  EXPECT_EQ(shape_at(10, 10), cursor_zoom_out);
  modifier_word = 0;
  EXPECT_EQ(shape_at(10, 10), 5);
}

TEST_F(CanvasCursor, MoveToolOverGuides) {
  static tguiderecord guides[2] = {{2, 30}, {3, 60}};
  timagerecord& r = image_table[image];
  r.guides = guides;
  r.guide_count = 2;
  r.has_selection = -1;
  // Answers with a guide's number counted from 1, or 0 for none, in screen coordinates. Pixel (60,
  // 10) arrives as x = 110 and gives guide 2, whose kind 3 is the vertical one.
  guide_at_hook = [](int32_t, int32_t x, int32_t y) -> int32_t {
    if (x == 50 + 60) return 2;
    return y == 80 + 30 ? 1 : 0;
  };
  current_tool = tool_move;
  EXPECT_EQ(shape_at(60, 10), cursor_guide_vertical) << "even while a selection exists";
  EXPECT_EQ(shape_at(10, 30), cursor_guide_horizontal);
  EXPECT_EQ(shape_at(10, 10), 5);
  // The array belongs to the test, so the record lets go of it before teardown.
  r.guides = nullptr;
  r.guide_count = 0;
}

TEST_F(CanvasCursor, SliceHandlesAndInside) {
  add_slice(20, 20, 80, 60);
  current_tool = tool_slice;
  slice_mode = 2;
  // Handles sit on the corners and edge middles of the box, here x = 50 and y = 40, and reach 2
  // pixels. (82, 41) is 2 right of the edge and 1 below its middle, so it still counts.
  const struct {
    int32_t x, y, shape;
  } cases[] = {
      {21, 18, cursor_size_nwse},  // from outside the box, within 2 pixels of the corner
      {80, 60, cursor_size_nwse},  {80, 20, cursor_size_nesw}, {20, 61, cursor_size_nesw},
      {51, 20, cursor_size_ns},    {50, 62, cursor_size_ns},   {18, 40, cursor_size_we},
      {82, 41, cursor_size_we},    {40, 40, cursor_move_box},  {100, 90, 5},
  };
  for (const auto& c : cases) EXPECT_EQ(shape_at(c.x, c.y), c.shape) << c.x << "," << c.y;
  slice_mode = 1;
  EXPECT_EQ(shape_at(21, 18), 5) << "only in the select mode";
}

TEST_F(CanvasCursor, ImageMapBoxIsItsFirstTwoPoints) {
  // The third point must not widen the box: with (0, 0) counted, (150, 10) would no longer be its
  // top right corner.
  static tmappoint points[3] = {{100, 10}, {150, 50}, {0, 0}};
  static timagemaprecord map{1, 3, 0, points, nullptr};
  timagerecord& r = image_table[image];
  r.maps = &map;
  r.map_count = 1;
  r.current_map = 1;
  current_tool = tool_image_map;
  imagemap_mode = 1;
  EXPECT_EQ(shape_at(150, 10), cursor_size_nesw);
  EXPECT_EQ(shape_at(120, 30), cursor_move_box);
  // The map still exists with map_count 1; only the choice of a current one is gone.
  r.current_map = 0;
  EXPECT_EQ(shape_at(120, 30), 5) << "no current map";
  r.maps = nullptr;
  r.map_count = 0;
}

TEST_F(CanvasCursor, TextToolWhileEditingAndOverATextLayer) {
  current_tool = tool_text;
  // Reports an edit box in image pixels. Its top edge runs from 10 to 110, so the middle handle is
  // at x = 60.
  textedit_state_hook = [](int32_t& x1, int32_t& y1, int32_t& x2, int32_t& y2) {
    x1 = 10, y1 = 10, x2 = 110, y2 = 50;
    return true;
  };
  EXPECT_EQ(shape_at(40, 30), cursor_text);
  EXPECT_EQ(shape_at(150, 80), cursor_move_box);
  EXPECT_EQ(shape_at(60, 10), cursor_size_ns) << "the top edge's middle";
  EXPECT_EQ(shape_at(110, 50), cursor_size_nwse);

  textedit_state_hook = [](int32_t&, int32_t&, int32_t&, int32_t&) { return false; };
  static ttextlayerrecord text{};
  text.box_x1 = 0, text.box_y1 = 0, text.box_x2 = 30, text.box_y2 = 20;
  tlayerrecord& layer = image_table[image].layers[0];
  layer.kind = layer_kind_text;
  layer.visible = -1;
  layer.x = 100;
  layer.y = 50;
  layer.text_record = &text;
  // With the layer at (100, 50) the 30 x 20 box starts there, so (110, 60) is 10 pixels inside it
  // both ways.
  EXPECT_EQ(shape_at(110, 60), cursor_text) << "the box is relative to the layer";
  EXPECT_EQ(shape_at(10, 10), 5);
  layer.visible = 0;
  EXPECT_EQ(shape_at(110, 60), 5) << "hidden text layers do not count";
  layer.text_record = nullptr;
  layer.kind = layer_kind_raster;
}

TEST_F(CanvasCursor, AModalWindowMakesAPressPan) {
  current_tool = tool_pan_image;
  // The dialog lies clear of the tested point, screen (60, 90), so the pan shape comes from its
  // being modal, not from covering the canvas.
  const int32_t dialog = create_window(300, 300, 400, 400, "Preview", wf_modal | wf_close);
  ASSERT_EQ(active_window, dialog);
  EXPECT_EQ(shape_at(10, 10), cursor_pan);
  window_table[dialog].flags &= ~wf_modal;
  EXPECT_EQ(shape_at(10, 10), 5);
}

}  // namespace
