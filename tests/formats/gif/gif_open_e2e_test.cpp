// File > Open of an animated GIF in the real program on the test display: the file selector opens
// in the folder the settings name, a letter picks the file and Return opens it; the canvas shows
// the first frame, and Animation > Go to frame > Last frame shows the last. Pictures:
// artifacts/gif_open_first_frame.png and gif_open_last_frame.png.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "formats/codec_fixture.h"
#include "support/program_session.h"

namespace {

constexpr int gif_open_w = 120, gif_open_h = 90;

class GifOpenRun : public ProgramTest {
 protected:
  int near_colour(Window w, int r, int g, int b, const char* artefact = nullptr) {
    return count_pixels(
        session.display, w,
        [=](uint8_t pr, uint8_t pg, uint8_t pb) {
          return std::abs(pr - r) < 12 && std::abs(pg - g) < 12 && std::abs(pb - b) < 12;
        },
        artefact);
  }
};

TEST_F(GifOpenRun, FileOpenShowsTheFirstFrameAndTheLastFrameCommandTheLast) {
  ASSERT_TRUE(have_tool("convert")) << "ImageMagick is not installed";
  const std::string file = dir.file("frames.gif");
  run_command("convert -delay 10 -dispose none -size 120x90 xc:'rgb(220,30,30)' xc:'rgb(30,200,30)' "
              "xc:'rgb(30,30,220)' " + quoted(file));
  ASSERT_EQ(run_command("identify " + quoted(file) + " | wc -l").out, "3\n");
  write_user_settings({{"BrowserDirectory", dir.path}});

  tprogramrun run;
  const Window w = start_and_wait(run);
  ASSERT_NE(w, 0u);
  ASSERT_TRUE(run.park_pointer());
  ASSERT_TRUE(run.key(XK_o, {XK_Control_L}));
  // The report names the selector's loop by its first word.
  ASSERT_EQ(run.report().loop, "file selector") << run.report();
  // The only file of the folder: its first letter picks it, Return opens it.
  ASSERT_TRUE(run.key(XK_f));
  ASSERT_TRUE(run.key(XK_Return));
  ASSERT_EQ(run.report().loop, "main") << run.report();
  ASSERT_NE(run.report().image, 0) << run.report() << "\n" << run.errors();
  // The reader keeps the palette in a slice, which the canvas outlines while slices are shown.
  ASSERT_TRUE(run.key(XK_e, {XK_Control_L, XK_Alt_L}));

  const int whole = gif_open_w * gif_open_h;
  EXPECT_GT(near_colour(w, 220, 30, 30, "gif_open_first_frame.png"), whole * 9 / 10) << "frame 1 on the canvas";
  EXPECT_LT(near_colour(w, 30, 30, 220), whole / 2) << "not the last frame";

  // Animation (Alt+A) > Go to frame (G) > Last frame (L).
  ASSERT_TRUE(run.key(XK_a, {XK_Alt_L}));
  ASSERT_EQ(run.report().loop, "menu") << run.report();
  ASSERT_TRUE(run.key(XK_g));
  ASSERT_TRUE(run.key(XK_l));
  ASSERT_EQ(run.report().loop, "main") << run.report();
  EXPECT_GT(near_colour(w, 30, 30, 220, "gif_open_last_frame.png"), whole * 9 / 10) << "frame 3 on the canvas";
  EXPECT_LT(near_colour(w, 220, 30, 30), whole / 2) << "frame 1 no longer shown";
  quit_with_ctrl_q(run, w);
}

}  // namespace
