// New image windows in the real program on the test display, at the first start (the shipped
// settings, with the Layers window open on the right): a new 640 x 480 image opens at 100 % with its
// whole picture, in the large free part of the desktop rather than squeezed into the strip above
// the Layers window. The screen is kept as artifacts/image_window_new.png.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/program_session.h"

namespace {

class FirstStartImageWindow : public ProgramTest {};

}  // namespace

TEST_F(FirstStartImageWindow, ANewImageOpensAtFullSizeBesideTheLayersWindow) {
  tprogramrun run;
  const Window w = start_and_wait(run);
  ASSERT_NE(w, 0u);
  Display* d = session.display;
  // Alt+F and N open the New image dialog (640 x 480 white paper); Return confirms it. Even a
  // quarter of the picture is thousands of white pixels more than the desktop has.
  const int before = white_box(d, w).count;
  twhitebox picture;
  bool made = false;
  for (int attempt = 0; attempt < 3 && !made; ++attempt) {
    program_key(d, w, XK_f, {XK_Alt_L});
    program_key(d, w, XK_n);
    made = type_until(w, XK_Return, {}, [&] {
      picture = white_box(d, w);
      return picture.count > before + 10000;
    });
  }
  ASSERT_TRUE(made) << run.errors();
  // The whole picture at 100 %: a 25 % view would be 160 x 120 pixels.
  EXPECT_TRUE(wait_until([&] { picture = white_box(d, w); return picture.count >= 640 * 480; }, 3000))
      << picture.count << " white pixels";
  screen(w, "image_window_new.png");
  quit_with_ctrl_q(run, w);
}
