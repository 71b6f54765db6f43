// A brush stroke in the real program on the test display: with the brush as the active tool and a
// 9-pixel hard brush, a new white image is made from the File menu, a drag across its middle paints
// a black line that shows in the window at once (the screen is kept as
// artifacts/paint_brush_stroke.png), and Ctrl+Z takes the whole stroke back in one step
// (artifacts/paint_brush_stroke_undone.png).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/program_session.h"

namespace {

class PaintRun : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    // The shipped settings with the brush as the tool, "Hard 9" as the brush and no outline under
    // the pointer (it would stand in the pictures compared).
    write_user_settings({{"ActiveTool", "8"}, {"ActiveBrush", "4"}, {"BrushPreview", "FALSE"}});
  }

  bool picture(Window w, int& width, int& height, std::vector<uint8_t>& rgb) {
    return window_rgb(session.display, w, width, height, rgb);
  }
  static bool dark(const std::vector<uint8_t>& rgb, int width, int x, int y) {
    const size_t i = (static_cast<size_t>(y) * width + x) * 3;
    return rgb[i] < 64 && rgb[i + 1] < 64 && rgb[i + 2] < 64;
  }
  // Dark pixels on row y between x1 and x2 of the window's picture, which is written as the PNG
  // artefact when one is named.
  int dark_on_row(Window w, int y, int x1, int x2, const char* artefact = nullptr) {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
    if (!picture(w, width, height, rgb) || y < 0 || y >= height) return -1;
    if (artefact) {
      EXPECT_TRUE(write_rgb_png(artifact_path(artefact), width, height, rgb));
    }
    int n = 0;
    for (int x = std::max(x1, 0); x <= std::min(x2, width - 1); ++x) n += dark(rgb, width, x, y);
    return n;
  }
};

TEST_F(PaintRun, ABrushStrokeShowsAtOnceAndOneUndoTakesItBack) {
  tprogramrun run;
  const Window w = start_and_wait(run);
  ASSERT_NE(w, 0u);
  twhitebox p;
  // The brush is already chosen by the settings: a press on its cell would open its variants.
  ASSERT_TRUE(open_new_image(run, p));
  const int cy = (p.y1 + p.y2) / 2, cx = (p.x1 + p.x2) / 2;
  ASSERT_EQ(dark_on_row(w, cy, cx - 40, cx + 40), 0);

  ASSERT_TRUE(run.drag(cx - 40, cy, cx + 40, cy));
  EXPECT_GE(dark_on_row(w, cy, cx - 40, cx + 40, "paint_brush_stroke.png"), 75) << "dark pixels on the stroke's row";
  EXPECT_EQ(dark_on_row(w, cy - 10, cx - 40, cx + 40), 0) << "a 9-pixel brush paints 4 rows above its line";
  EXPECT_GT(dark_on_row(w, cy - 4, cx - 30, cx + 30), 50);

  ASSERT_TRUE(run.key(XK_z, {XK_Control_L}));
  EXPECT_EQ(dark_on_row(w, cy, cx - 60, cx + 60, "paint_brush_stroke_undone.png"), 0) << "the stroke is one undo step";
  EXPECT_EQ(dark_on_row(w, cy - 4, cx - 60, cx + 60), 0) << "the stroke is one undo step";
}

}  // namespace
