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
  // Dark pixels in the rectangle of the window's picture.
  int dark_in(Window w, int x1, int y1, int x2, int y2, const char* artefact = nullptr) {
    return count_pixels_in(
        session.display, w, x1, y1, x2, y2, [](uint8_t r, uint8_t g, uint8_t b) { return r < 96 && g < 96 && b < 96; },
        artefact);
  }
};

TEST_F(TextRun, AClickTypedHelloAndEscapeShowTheText) {
  write_user_settings({});
  tprogramrun run;
  const Window w = start_and_wait(run);
  ASSERT_NE(w, 0u);
  twhitebox p;
  ASSERT_TRUE(open_new_image(run, p));
  // A click near the top-left corner of the 640 x 480 picture (found from its bottom-right corner:
  // white fields of the bars above widen the white box upwards) opens a text box there.
  const int cx = p.x2 - 600, cy = p.y2 - 430;
  ASSERT_EQ(dark_in(w, cx, cy, cx + 150, cy + 40), 0);
  // The text tool from the Tools window (its "T" button), then the click.
  ASSERT_TRUE(run.click(45, 276));
  ASSERT_TRUE(run.click(cx, cy));
  EXPECT_TRUE(run.report().modal) << "the text box takes the keys: " << run.report();
  ASSERT_TRUE(run.key(XK_h, {XK_Shift_L}));
  for (KeySym k : {XK_e, XK_l, XK_l, XK_o}) ASSERT_TRUE(run.key(k));
  ASSERT_TRUE(run.key(XK_Escape));
  EXPECT_FALSE(run.report().modal) << "Escape ends the text box: " << run.report();
  EXPECT_GT(dark_in(w, cx, cy - 5, cx + 150, cy + 40, "text_tool_hello.png"), 30) << "dark pixels where the text was typed";
}

}  // namespace
