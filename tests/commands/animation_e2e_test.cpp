// Animations in the real program on the test display: an animated GIF of a red, a green and a blue
// frame, named on the command line, opens with the Animation window that the settings left open;
// its strip shows the blue third frame while the canvas shows the red first; the keypad's "+" and
// "-" step the frames; Animation > Preview > Play (Alt+A, P, P) runs the realtime player until Esc
// (a letter does not stop it), and again after "Rendered preview" (Alt+A, P, E) the rendered one.
// The screens are kept as artifacts/animation_window.png, animation_realtime.png and
// animation_rendered.png.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "support/program_session.h"
#include "support/ci_requirements.h"

namespace {

constexpr int frame_w = 120, frame_h = 90;

class AnimationRun : public ProgramTest {
 protected:
  int count(Window w, int r, int g, int b, const char* artefact = nullptr) {
    return count_pixels(
        session.display, w,
        [=](uint8_t pr, uint8_t pg, uint8_t pb) { return std::abs(pr - r) < 12 && std::abs(pg - g) < 12 && std::abs(pb - b) < 12; },
        artefact);
  }
  int red(Window w, const char* artefact = nullptr) { return count(w, 220, 30, 30, artefact); }
  int green(Window w) { return count(w, 30, 200, 30); }
  int blue(Window w) { return count(w, 30, 30, 220); }
};

}  // namespace

TEST_F(AnimationRun, TheWindowShowsTheFramesKeysStepThemAndBothPlayersRunUntilEsc) {
  if (missing_tool("convert")) GTEST_SKIP() << "ImageMagick is not installed";
  const std::string file = dir.file("frames.gif");
  const std::string command = "convert -delay 10 -dispose none -size 120x90 xc:'rgb(220,30,30)' xc:'rgb(30,200,30)' "
                              "xc:'rgb(30,30,220)' '" + file + "'";
  ASSERT_EQ(std::system(command.c_str()), 0);
  // Open, at its default place, as the last run left it.
  write_user_settings({{"AnimationWindow", "01100000000000000000"}});

  tprogramrun run;
  Display* d = session.display;
  const Window w = start_program_until(
      run, d, program, home, [](const treadyreport& r) { return !r.modal && r.image != 0; },
      "the main loop with the opened animation", {}, {file});
  ASSERT_NE(w, 0u);
  ASSERT_TRUE(run.park_pointer());
  const int whole = frame_w * frame_h;
  EXPECT_GT(red(w, "animation_window.png"), whole * 9 / 10) << "the canvas shows frame 1";
  EXPECT_GT(blue(w), 100) << "the strip's third thumbnail";
  EXPECT_LT(blue(w), whole) << "only as a thumbnail, smaller than the frame";

  // The frame keys: "+" to frame 2, "-" back to frame 1.
  ASSERT_TRUE(run.key(XK_KP_Add));
  EXPECT_GT(green(w), whole * 9 / 10) << "frame 2 on the canvas";
  ASSERT_TRUE(run.key(XK_minus));
  EXPECT_GT(red(w), whole * 9 / 10) << "frame 1 again";

  // The realtime player: the program reports from the player's loop between frames.
  ASSERT_TRUE(run.key(XK_a, {XK_Alt_L}));
  ASSERT_EQ(run.report().loop, "menu") << run.report();
  ASSERT_TRUE(run.key(XK_p));
  ASSERT_TRUE(run.key(XK_p));
  EXPECT_EQ(run.report().loop, "player") << run.report();
  screen(w, "animation_realtime.png");
  ASSERT_TRUE(run.key(XK_x));
  EXPECT_EQ(run.report().loop, "player") << "a letter does not stop it; " << run.report();
  ASSERT_TRUE(run.key(XK_Escape));
  EXPECT_EQ(run.report().loop, "main") << run.report();
  EXPECT_GT(red(w), whole * 9 / 10) << "frame 1 is current again";

  // The rendered preview.
  ASSERT_TRUE(run.key(XK_a, {XK_Alt_L}));
  ASSERT_TRUE(run.key(XK_p));
  ASSERT_TRUE(run.key(XK_e));
  ASSERT_EQ(run.report().loop, "main") << run.report();
  ASSERT_TRUE(run.key(XK_a, {XK_Alt_L}));
  ASSERT_TRUE(run.key(XK_p));
  ASSERT_TRUE(run.key(XK_p));
  EXPECT_EQ(run.report().loop, "player") << run.report();
  screen(w, "animation_rendered.png");
  ASSERT_TRUE(run.key(XK_x));
  EXPECT_EQ(run.report().loop, "player") << run.report();
  ASSERT_TRUE(run.key(XK_Escape));
  EXPECT_EQ(run.report().loop, "main") << run.report();
  EXPECT_GT(red(w), whole * 9 / 10) << "frame 1 is current again";
  run.quit_with_ctrl_q();
}
