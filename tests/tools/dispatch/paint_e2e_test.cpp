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

struct tpicture {
  int x1 = 0, y1 = 0, x2 = -1, y2 = -1;
};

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
  static bool white(const std::vector<uint8_t>& rgb, int width, int x, int y) {
    const size_t i = (static_cast<size_t>(y) * width + x) * 3;
    return rgb[i] == 255 && rgb[i + 1] == 255 && rgb[i + 2] == 255;
  }
  static bool dark(const std::vector<uint8_t>& rgb, int width, int x, int y) {
    const size_t i = (static_cast<size_t>(y) * width + x) * 3;
    return rgb[i] < 64 && rgb[i + 1] < 64 && rgb[i + 2] < 64;
  }
  // The bounding box of the window's pure white pixels (the new image's picture, with the white of
  // its title) and their count.
  tpicture white_box(Window w, int& count) {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
    tpicture p;
    count = 0;
    if (!picture(w, width, height, rgb)) return p;
    p = {width, height, -1, -1};
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        if (white(rgb, width, x, y)) {
          ++count;
          p.x1 = std::min(p.x1, x), p.y1 = std::min(p.y1, y);
          p.x2 = std::max(p.x2, x), p.y2 = std::max(p.y2, y);
        }
    return p;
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
  const Window w = start_program_and_wait(run, session.display, program, home);
  ASSERT_NE(w, 0u);
  // A new image is hundreds of thousands of white pixels; the dialog's fields are far fewer.
  int white_before = 0, white_now = 0;
  tpicture p = white_box(w, white_before);
  const bool opened = new_image_from_file_menu(w, [&] {
    p = white_box(w, white_now);
    return white_now > white_before + 100000;
  });
  ASSERT_TRUE(opened) << "no new image\n" << run.errors();
  const int cy = (p.y1 + p.y2) / 2, cx = (p.x1 + p.x2) / 2;
  ASSERT_EQ(dark_on_row(w, cy, cx - 40, cx + 40), 0);

  bool painted = false;
  for (int attempt = 0; attempt < 3 && !painted; ++attempt) {
    drag_pointer(session.display, w, cx - 40, cy, cx + 40, cy);
    painted = wait_until([&] { return dark_on_row(w, cy, cx - 40, cx + 40) >= 75; }, 3000);
  }
  const int shown = dark_on_row(w, cy, cx - 40, cx + 40, "paint_brush_stroke.png");
  EXPECT_TRUE(painted) << "dark pixels on the stroke's row: " << shown << "\n" << run.errors();
  EXPECT_EQ(dark_on_row(w, cy - 10, cx - 40, cx + 40), 0) << "a 9-pixel brush paints 4 rows above its line";
  EXPECT_GT(dark_on_row(w, cy - 4, cx - 30, cx + 30), 50);

  // A second Ctrl+Z with the history empty does nothing.
  const bool clean = type_until(w, XK_z, {XK_Control_L}, [&] {
    return dark_on_row(w, cy, cx - 60, cx + 60) == 0 && dark_on_row(w, cy - 4, cx - 60, cx + 60) == 0;
  });
  dark_on_row(w, cy, cx - 60, cx + 60, "paint_brush_stroke_undone.png");
  EXPECT_TRUE(clean) << "the stroke is one undo step\n" << run.errors();
}

}  // namespace
