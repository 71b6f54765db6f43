// The text tool in the real program on the test display: a new white image is made from the File
// menu, the text tool is chosen on the Tools window, a click on the image opens a text box, "Hello" is typed and Escape
// stores the text layer; the typed text shows in the window (kept as
// artifacts/text_tool_hello.png).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/program_session.h"

namespace {

class TextRun : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
  }
  // The bounding box of the window's pure white pixels and their count.
  void white_box(Window w, int& count, int& x1, int& y1, int& x2, int& y2) {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
    count = 0;
    x1 = y1 = 1 << 30, x2 = y2 = -1;
    if (!window_rgb(session.display, w, width, height, rgb)) return;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        const size_t i = (static_cast<size_t>(y) * width + x) * 3;
        if (rgb[i] == 255 && rgb[i + 1] == 255 && rgb[i + 2] == 255) {
          ++count;
          x1 = std::min(x1, x), y1 = std::min(y1, y), x2 = std::max(x2, x), y2 = std::max(y2, y);
        }
      }
  }
  // Dark pixels in the rectangle of the window's picture.
  int dark_in(Window w, int x1, int y1, int x2, int y2, const char* artefact = nullptr) {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
    if (!window_rgb(session.display, w, width, height, rgb)) return -1;
    if (artefact) EXPECT_TRUE(write_rgb_png(artifact_path(artefact), width, height, rgb));
    int n = 0;
    for (int y = std::max(y1, 0); y <= std::min(y2, height - 1); ++y)
      for (int x = std::max(x1, 0); x <= std::min(x2, width - 1); ++x) {
        const size_t i = (static_cast<size_t>(y) * width + x) * 3;
        n += rgb[i] < 96 && rgb[i + 1] < 96 && rgb[i + 2] < 96;
      }
    return n;
  }
};

TEST_F(TextRun, AClickTypedHelloAndEscapeShowTheText) {
  tprogramrun run;
  const Window w = start_program_and_wait(run, session.display, program, home);
  ASSERT_NE(w, 0u);
  int before = 0, now = 0, x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  white_box(w, before, x1, y1, x2, y2);
  const bool opened = new_image_from_file_menu(w, [&] {
    white_box(w, now, x1, y1, x2, y2);
    return now > before + 100000;
  });
  ASSERT_TRUE(opened) << "no new image\n" << run.errors();
  // A click near the top-left corner of the 640 x 480 picture (found from its bottom-right corner:
  // white fields of the bars above widen the white box upwards) opens a text box there.
  const int cx = x2 - 600, cy = y2 - 430;
  ASSERT_EQ(dark_in(w, cx, cy, cx + 150, cy + 40), 0);
  // The text tool from the Tools window (its "T" button), then the click.
  drag_pointer(session.display, w, 45, 276, 45, 276);
  drag_pointer(session.display, w, cx, cy, cx, cy);
  for (KeySym k : {XK_H, XK_e, XK_l, XK_l, XK_o}) {
    if (k == XK_H) type_key(session.display, w, XK_h, {XK_Shift_L});
    else type_key(session.display, w, k);
  }
  type_key(session.display, w, XK_Escape);
  const bool shown = wait_until([&] { return dark_in(w, cx, cy - 5, cx + 150, cy + 40) > 30; }, 5000);
  const int dark = dark_in(w, cx, cy - 5, cx + 150, cy + 40, "text_tool_hello.png");
  EXPECT_TRUE(shown) << "dark pixels where the text was typed: " << dark << "\n" << run.errors();
}

}  // namespace
