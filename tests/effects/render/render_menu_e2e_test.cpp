// Effects > Render > Chessboard in the real program on the test display: a picture named on the
// command line is opened, the effect is chosen from the menu bar with the keyboard, its window's OK
// draws the board over the picture, and Ctrl+Z brings the picture back exactly. The window goes to
// artifacts/render_chessboard_window.png (the effect's window with its preview), _after.png and
// _undone.png.
#include <gtest/gtest.h>
#include <png.h>

#include <string>
#include <vector>

#include "../effects_menu_run.h"
#include "support/program_session.h"

namespace {

class RenderMenuRun : public ProgramTest {};

TEST_F(RenderMenuRun, ChessboardFromTheEffectsMenuDrawsTheBoardAndCtrlZTakesItBack) {
  constexpr int w = effects_flat_w, h = effects_flat_h;
  const std::string picture = dir.file("flat.png");
  ASSERT_TRUE(write_effects_flat_picture(picture));

  tprogramrun run;
  const Window window = start_and_wait(run, {picture});
  ASSERT_NE(window, 0u);
  ASSERT_NE(run.report().image, 0) << run.report();
  const std::vector<uint8_t> before = screen(window, "render_chessboard_before.png");
  const int32_t flat_before = effects_count_colour(before, 200, 40, 10);
  ASSERT_GE(flat_before, w * h) << "the picture is on the screen";

  // Chessboard is the first of Render's effects by name.
  ASSERT_NO_FATAL_FAILURE(choose_effect_by_keys(run, effects_category_place("Render"), 1));
  ASSERT_TRUE(run.key(XK_Return));
  EXPECT_EQ(run.report().title, "Chessboard") << "the effect's window has the focus: " << run.report();
  screen(window, "render_chessboard_window.png");
  ASSERT_TRUE(run.key(XK_Return));
  ASSERT_TRUE(run.wait_for([](const treadyreport& r) { return r.loop == "main" && r.title != "Chessboard"; },
                           "the effect's window closed"));
  ASSERT_TRUE(run.settle());
  const std::vector<uint8_t> after = screen(window, "render_chessboard_after.png");
  EXPECT_EQ(effects_count_colour(after, 200, 40, 10), 0) << "the board covers the whole picture";
  EXPECT_GE(effects_count_colour(after, 0, 0, 0), w * h / 4) << "the foreground's squares";

  // One Ctrl+Z: the picture as it was, pixel for pixel.
  ASSERT_TRUE(run.key(XK_z, {XK_Control_L}));
  ASSERT_TRUE(run.settle());
  const std::vector<uint8_t> undone = screen(window, "render_chessboard_undone.png");
  EXPECT_EQ(effects_count_colour(undone, 200, 40, 10), flat_before);
  // Undo leaves the image changed: Ctrl+Q asks, and No ends the program.
  ASSERT_TRUE(run.key(XK_q, {XK_Control_L}));
  ASSERT_EQ(run.report().loop, "question") << run.report();
  run.end_with_key(XK_n);
}

}  // namespace
