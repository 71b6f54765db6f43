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

#include "../effects_menu_run.h"
#include "support/program_session.h"

namespace {

class WarpMenuRun : public ProgramTest {
 protected:
  // The flat picture, opened by the program; the window.
  Window open_flat(tprogramrun& run) {
    const std::string picture = dir.file("flat.png");
    EXPECT_TRUE(write_effects_flat_picture(picture));
    return start_and_wait(run, {picture});
  }
};

TEST_F(WarpMenuRun, BlindsFromTheEffectsMenuLightenAndDarkenTheColumns) {
  tprogramrun run;
  const Window window = open_flat(run);
  ASSERT_NE(window, 0u);
  ASSERT_NE(run.report().image, 0) << run.report();
  const std::vector<uint8_t> before = screen(window, "deform_blinds_before.png");
  ASSERT_GT(effects_count_colour(before, 200, 40, 10), 160 * 120 / 2) << "the picture is on the screen";
  // Blinds is the first of Deformation's eleven, by name.
  ASSERT_NO_FATAL_FAILURE(choose_effect_by_keys(run, effects_category_place("Deformation"), 1));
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
  EXPECT_GT(effects_count_colour(after, 216, 56, 26), 160 * 120 / 4) << "lightened columns";
  EXPECT_GT(effects_count_colour(after, 184, 24, 0), 160 * 120 / 4) << "darkened columns";
  EXPECT_EQ(effects_count_colour(after, 200, 40, 10), 0);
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
  ASSERT_NO_FATAL_FAILURE(choose_effect_by_keys(run, effects_category_place("Artistic"), 6));
  screen(window, "art_shingle_menu.png");
  ASSERT_TRUE(run.key(XK_Return));
  ASSERT_TRUE(run.wait_for([](const treadyreport& r) { return r.loop == "main"; }, "the menu closed"));
  ASSERT_TRUE(run.settle());
  const std::vector<uint8_t> after = screen(window, "art_shingle_after.png");
  // Every other 4 x 4 tile loses 16 along its top and left edges: 7 of its 16 pixels.
  const int32_t shaded = effects_count_colour(after, 184, 24, 0);
  EXPECT_GT(shaded, 160 * 120 * 7 / 32 / 2) << "shaded edges";
  EXPECT_GT(effects_count_colour(after, 200, 40, 10), 160 * 120 / 2) << "the tiles' insides keep the colour";
  ASSERT_TRUE(run.key(XK_q, {XK_Control_L}));
  ASSERT_EQ(run.report().loop, "question") << run.report();
  run.end_with_key(XK_n);
}

}  // namespace
