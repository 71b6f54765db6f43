// The crop tool in the real program on the test display: on a new white image a drag puts up the
// frame, which darkens the picture around it; a corner dragged turns it, so that a point inside
// the upright frame near that corner falls outside; a double click inside crops the image to the
// frame (the white picture shrinks to the frame's size); one Ctrl+Z gives the whole picture back.
// The screens are kept as artifacts/crop_frame.png, crop_frame_rotated.png and crop_applied.png.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/program_session.h"

namespace {

constexpr int tool_transform = 6;

class CropRun : public ProgramTest {
 protected:
  // The grey of a white pixel the frame's shading darkened.
  static bool shaded(uint8_t r, uint8_t g, uint8_t b) { return r == 195 && g == 195 && b == 195; }
  static bool white(uint8_t r, uint8_t g, uint8_t b) { return r == 255 && g == 255 && b == 255; }

  // Rows of the window that hold a run of exactly `length` white pixels.
  int rows_with_white_run(Window w, int length) {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
    if (!window_rgb(session.display, w, width, height, rgb)) return -1;
    int rows = 0;
    for (int y = 0; y < height; ++y) {
      bool found = false;
      for (int x = 0, run = 0; x <= width; ++x) {
        const size_t i = (static_cast<size_t>(y) * width + x) * 3;
        if (x < width && white(rgb[i], rgb[i + 1], rgb[i + 2])) {
          ++run;
          continue;
        }
        found = found || run == length;
        run = 0;
      }
      rows += found;
    }
    return rows;
  }
  bool pixel_is(Window w, int x, int y, bool (*test)(uint8_t, uint8_t, uint8_t)) {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
    if (!window_rgb(session.display, w, width, height, rgb) || x < 0 || y < 0 || x >= width || y >= height) return false;
    const size_t i = (static_cast<size_t>(y) * width + x) * 3;
    return test(rgb[i], rgb[i + 1], rgb[i + 2]);
  }
};

TEST_F(CropRun, ADragTurnAndDoubleClickCropTheImageAndOneUndoTakesItBack) {
  // The move tool first: a click on the cell of the tool already chosen opens its variants.
  write_user_settings({{"ActiveTool", "1"}, {"ToolTransform", "3"}});
  tprogramrun run;
  const Window w = start_and_wait(run);
  ASSERT_NE(w, 0u);
  twhitebox p;
  ASSERT_TRUE(open_new_image(run, p));
  const int whole = p.count;
  ASSERT_TRUE(click_tool_cell(run, tool_transform));
  const int cx = (p.x1 + p.x2) / 2, cy = (p.y1 + p.y2) / 2;

  // The frame of 121 x 81 screen pixels about the middle.
  ASSERT_TRUE(run.drag(cx - 60, cy - 40, cx + 60, cy + 40));
  EXPECT_GT(count_pixels(session.display, w, shaded, "crop_frame.png"), whole / 2)
      << "the picture around the frame is darkened";
  EXPECT_TRUE(pixel_is(w, cx, cy, white));
  EXPECT_TRUE(pixel_is(w, cx + 55, cy - 37, white)) << "inside the upright frame";

  // The top-right corner turned by about 20 degrees clockwise.
  ASSERT_TRUE(run.drag(cx + 60, cy - 40, cx + 70, cy - 17));
  count_pixels(session.display, w, shaded, "crop_frame_rotated.png");
  EXPECT_TRUE(pixel_is(w, cx + 55, cy - 37, shaded)) << "the point falls outside the turned frame";
  EXPECT_TRUE(pixel_is(w, cx, cy, white));

  // A double click inside applies: the picture becomes the frame's 121 x 81 pixels.
  ASSERT_TRUE(run.double_click(cx, cy));
  EXPECT_LT(count_pixels(session.display, w, white, "crop_applied.png"), whole / 4);
  // The window's view may keep a scroll bar that hides the last row or two of the picture.
  const int rows = rows_with_white_run(w, 121);
  EXPECT_GE(rows, 78) << "the crop is the frame's width, white to its edges";
  EXPECT_LE(rows, 81);

  ASSERT_TRUE(run.key(XK_z, {XK_Control_L}));
  EXPECT_GE(white_box(session.display, w).count, whole * 9 / 10) << "one undo gives the whole picture back";
}

}  // namespace
