// Effects > Render > Chessboard in the real program on the test display: a picture named on the
// command line is opened, the effect is chosen from the menu bar with the keyboard, its window's OK
// draws the board over the picture, and Ctrl+Z brings the picture back exactly. The window goes to
// artifacts/render_chessboard_window.png (the effect's window with its preview), _after.png and
// _undone.png.
#include <gtest/gtest.h>
#include <png.h>

#include <string>
#include <vector>

#include "../effects_menu_place.h"
#include "support/program_session.h"

namespace {

class RenderMenuRun : public ProgramTest {};

int32_t render_e2e_count(const std::vector<uint8_t>& rgb, uint8_t r, uint8_t g, uint8_t b) {
  int32_t n = 0;
  for (size_t i = 0; i + 2 < rgb.size(); i += 3) n += rgb[i] == r && rgb[i + 1] == g && rgb[i + 2] == b;
  return n;
}

TEST_F(RenderMenuRun, ChessboardFromTheEffectsMenuDrawsTheBoardAndCtrlZTakesItBack) {
  constexpr int w = 160, h = 120;
  std::vector<uint8_t> pixels;
  for (int i = 0; i < w * h; ++i) pixels.insert(pixels.end(), {200, 40, 10});
  const std::string picture = dir.file("flat.png");
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  png.width = w;
  png.height = h;
  png.format = PNG_FORMAT_RGB;
  ASSERT_TRUE(png_image_write_to_file(&png, picture.c_str(), 0, pixels.data(), 0, nullptr));

  tprogramrun run;
  const Window window = start_and_wait(run, {picture});
  ASSERT_NE(window, 0u);
  ASSERT_NE(run.report().image, 0) << run.report();
  const std::vector<uint8_t> before = screen(window, "render_chessboard_before.png");
  const int32_t flat_before = render_e2e_count(before, 200, 40, 10);
  ASSERT_GE(flat_before, w * h) << "the picture is on the screen";

  // Effects is two titles left of Settings; Chessboard is the first of Render's items by name.
  const int32_t category = effects_category_place("Render");
  ASSERT_TRUE(run.park_pointer());
  ASSERT_TRUE(run.key(XK_t, {XK_Alt_L}));
  EXPECT_EQ(run.report().loop, "menu") << run.report();
  ASSERT_TRUE(run.repeat_key(XK_Left, 2));
  ASSERT_TRUE(run.repeat_key(XK_Down, category));
  ASSERT_TRUE(run.key(XK_Right));
  ASSERT_TRUE(run.repeat_key(XK_Down, 1));
  ASSERT_TRUE(run.key(XK_Return));
  EXPECT_EQ(run.report().title, "Chessboard") << "the effect's window has the focus: " << run.report();
  screen(window, "render_chessboard_window.png");
  ASSERT_TRUE(run.key(XK_Return));
  ASSERT_TRUE(run.wait_for([](const treadyreport& r) { return r.loop == "main" && r.title != "Chessboard"; },
                           "the effect's window closed"));
  ASSERT_TRUE(run.settle());
  const std::vector<uint8_t> after = screen(window, "render_chessboard_after.png");
  EXPECT_EQ(render_e2e_count(after, 200, 40, 10), 0) << "the board covers the whole picture";
  EXPECT_GE(render_e2e_count(after, 0, 0, 0), w * h / 4) << "the foreground's squares";

  // One Ctrl+Z: the picture as it was, pixel for pixel.
  ASSERT_TRUE(run.key(XK_z, {XK_Control_L}));
  ASSERT_TRUE(run.settle());
  const std::vector<uint8_t> undone = screen(window, "render_chessboard_undone.png");
  EXPECT_EQ(render_e2e_count(undone, 200, 40, 10), flat_before);
  // Undo leaves the image changed: Ctrl+Q asks, and No ends the program.
  ASSERT_TRUE(run.key(XK_q, {XK_Control_L}));
  ASSERT_EQ(run.report().loop, "question") << run.report();
  run.end_with_key(XK_n);
}

}  // namespace
