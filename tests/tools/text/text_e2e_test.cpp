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
  const Window w = start_program_and_wait(run, session.display, program, home);
  ASSERT_NE(w, 0u);
  twhitebox p;
  ASSERT_TRUE(open_new_image(session.display, w, p)) << "no new image\n" << run.errors();
  // A click near the top-left corner of the 640 x 480 picture (found from its bottom-right corner:
  // white fields of the bars above widen the white box upwards) opens a text box there.
  const int cx = p.x2 - 600, cy = p.y2 - 430;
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
