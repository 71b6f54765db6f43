// Effects > Video > Negative in the real program on the test display: a picture named on the
// command line is opened, the effect is chosen from the menu bar with the keyboard, its window's OK
// applies it, and the picture on the screen turns to the inverse colour. The window goes to
// artifacts/video_negative_before.png, _menu.png (the Video submenu), _window.png (the effect's
// window with its preview) and _after.png.
#include <gtest/gtest.h>
#include <png.h>

#include <string>
#include <vector>

#include "../effects_menu_run.h"
#include "support/program_session.h"

namespace {

class VideoMenuRun : public ProgramTest {};

TEST_F(VideoMenuRun, NegativeFromTheEffectsMenuInvertsThePicture) {
  constexpr int w = effects_flat_w, h = effects_flat_h;
  const std::string picture = dir.file("flat.png");
  ASSERT_TRUE(write_effects_flat_picture(picture));

  tprogramrun run;
  const Window window = start_and_wait(run, {picture});
  ASSERT_NE(window, 0u);
  ASSERT_NE(run.report().image, 0) << run.report();
  const std::vector<uint8_t> before = screen(window, "video_negative_before.png");
  ASSERT_GT(effects_count_colour(before, 200, 40, 10), w * h / 2) << "the picture is on the screen";

  // Negative is the ninth of Video's fourteen effects, by name.
  ASSERT_NO_FATAL_FAILURE(choose_effect_by_keys(run, effects_category_place("Video"), 9));
  screen(window, "video_negative_menu.png");
  ASSERT_TRUE(run.key(XK_Return));
  EXPECT_EQ(run.report().title, "Negative") << "the effect's window has the focus: " << run.report();
  screen(window, "video_negative_window.png");
  // Return is OK: the run goes to a worker thread, and its job ends in the main loop.
  ASSERT_TRUE(run.key(XK_Return));
  ASSERT_TRUE(run.wait_for([](const treadyreport& r) { return r.loop == "main" && r.title != "Negative"; },
                           "the effect's window closed"));
  ASSERT_TRUE(run.settle());
  const std::vector<uint8_t> after = screen(window, "video_negative_after.png");
  EXPECT_GT(effects_count_colour(after, 55, 215, 245), w * h / 2) << "the inverse colour";
  EXPECT_EQ(effects_count_colour(after, 200, 40, 10), 0);
  // Ctrl+Q asks about the changed image; No ends the program.
  ASSERT_TRUE(run.key(XK_q, {XK_Control_L}));
  ASSERT_EQ(run.report().loop, "question") << run.report();
  run.end_with_key(XK_n);
}

}  // namespace
