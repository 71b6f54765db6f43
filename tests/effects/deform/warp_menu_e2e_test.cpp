// Effects > Deformation > Blinds and Effects > Artistic > Shingle in the real program on the test
// display: a flat picture named on the command line is opened, the effect is chosen from the menu
// bar with the keyboard (Blinds through its window's OK, Shingle at once, having no options) and
// the picture on the screen shows the lightened and darkened lines, or the shaded tile edges. The
// window goes to artifacts/deform_blinds_*.png and artifacts/art_shingle_*.png (before, the
// submenu, Blinds' window with its preview, after).
#include <gtest/gtest.h>
#include <png.h>

#include <string>
#include <vector>

#include "../effects_menu_place.h"
#include "support/program_session.h"

namespace {

class WarpMenuRun : public ProgramTest {
 protected:
  // A 160 x 120 picture of one colour, opened by the program; the window.
  Window open_flat(tprogramrun& run) {
    std::vector<uint8_t> pixels;
    for (int i = 0; i < 160 * 120; ++i) pixels.insert(pixels.end(), {200, 40, 10});
    const std::string picture = dir.file("flat.png");
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = 160;
    png.height = 120;
    png.format = PNG_FORMAT_RGB;
    EXPECT_TRUE(png_image_write_to_file(&png, picture.c_str(), 0, pixels.data(), 0, nullptr));
    return start_and_wait(run, {picture});
  }
  // Effects (two titles left of Settings, hot letter T), the category's submenu (Repeat effect is
  // greyed; the categories by name: Artistic, Blur, Deformation, ...) and its effect by position.
  void choose(tprogramrun& run, int32_t category, int32_t effect) {
    ASSERT_TRUE(run.park_pointer());
    ASSERT_TRUE(run.key(XK_t, {XK_Alt_L}));
    EXPECT_EQ(run.report().loop, "menu") << run.report();
    ASSERT_TRUE(run.repeat_key(XK_Left, 2));
    ASSERT_TRUE(run.repeat_key(XK_Down, category));
    ASSERT_TRUE(run.key(XK_Right));
    ASSERT_TRUE(run.repeat_key(XK_Down, effect));
  }
};

int32_t count_colour(const std::vector<uint8_t>& rgb, uint8_t r, uint8_t g, uint8_t b) {
  int32_t n = 0;
  for (size_t i = 0; i + 2 < rgb.size(); i += 3) n += rgb[i] == r && rgb[i + 1] == g && rgb[i + 2] == b;
  return n;
}

TEST_F(WarpMenuRun, BlindsFromTheEffectsMenuLightenAndDarkenTheColumns) {
  tprogramrun run;
  const Window window = open_flat(run);
  ASSERT_NE(window, 0u);
  ASSERT_NE(run.report().image, 0) << run.report();
  const std::vector<uint8_t> before = screen(window, "deform_blinds_before.png");
  ASSERT_GT(count_colour(before, 200, 40, 10), 160 * 120 / 2) << "the picture is on the screen";
  // Blinds is the first of Deformation's eleven, by name.
  choose(run, effects_category_place("Deformation"), 1);
  screen(window, "deform_blinds_menu.png");
  ASSERT_TRUE(run.key(XK_Return));
  EXPECT_EQ(run.report().title, "Blinds") << "the effect's window has the focus: " << run.report();
  screen(window, "deform_blinds_window.png");
  ASSERT_TRUE(run.key(XK_Return));
  ASSERT_TRUE(run.wait_for([](const treadyreport& r) { return r.loop == "main" && r.title != "Blinds"; },
                           "the effect's window closed"));
  ASSERT_TRUE(run.settle());
  const std::vector<uint8_t> after = screen(window, "deform_blinds_after.png");
  // "Hilight:" 16: columns lightened by 16 and columns darkened by 16, none left as it was.
  EXPECT_GT(count_colour(after, 216, 56, 26), 160 * 120 / 4) << "lightened columns";
  EXPECT_GT(count_colour(after, 184, 24, 0), 160 * 120 / 4) << "darkened columns";
  EXPECT_EQ(count_colour(after, 200, 40, 10), 0);
  ASSERT_TRUE(run.key(XK_q, {XK_Control_L}));
  ASSERT_EQ(run.report().loop, "question") << run.report();
  run.end_with_key(XK_n);
}

TEST_F(WarpMenuRun, ShingleFromTheEffectsMenuShadesTheTileEdges) {
  tprogramrun run;
  const Window window = open_flat(run);
  ASSERT_NE(window, 0u);
  ASSERT_NE(run.report().image, 0) << run.report();
  screen(window, "art_shingle_before.png");
  // Shingle is the sixth of Artistic's nine, by name.
  choose(run, effects_category_place("Artistic"), 6);
  screen(window, "art_shingle_menu.png");
  ASSERT_TRUE(run.key(XK_Return));
  ASSERT_TRUE(run.wait_for([](const treadyreport& r) { return r.loop == "main"; }, "the menu closed"));
  ASSERT_TRUE(run.settle());
  const std::vector<uint8_t> after = screen(window, "art_shingle_after.png");
  // Every other 4 x 4 tile loses 16 along its top and left edges: 7 of its 16 pixels.
  const int32_t shaded = count_colour(after, 184, 24, 0);
  EXPECT_GT(shaded, 160 * 120 * 7 / 32 / 2) << "shaded edges";
  EXPECT_GT(count_colour(after, 200, 40, 10), 160 * 120 / 2) << "the tiles' insides keep the colour";
  ASSERT_TRUE(run.key(XK_q, {XK_Control_L}));
  ASSERT_EQ(run.report().loop, "question") << run.report();
  run.end_with_key(XK_n);
}

}  // namespace
