// Selections in the real program on the test display, each on a new white image with black as the
// foreground colour: a rectangle dragged with the selection tool keeps the fill can's black inside
// it, and the move tool then carries the selected pixels to the right; a freehand lasso keeps the
// fill inside its outline; after Ctrl+D the magic wand's click on that black area selects it alone,
// so a fill can click on the white outside changes nothing. The screens are kept as
// artifacts/selection_rectangle_move.png and artifacts/selection_lasso_wand.png.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/program_session.h"

namespace {

constexpr int tool_move = 1, tool_selection = 3, tool_wand = 4, tool_fill = 12;

class SelectionRun : public ProgramTest {
 protected:
  Window w = 0;
  tprogramrun run;
  int cx = 0, cy = 0;

  void start(const std::string& kind) {
    write_user_settings({{"ActiveTool", std::to_string(tool_selection)}, {"ToolSelection", kind},
                         {"ActiveColor", "0,0,0"}, {"BrushPreview", "FALSE"}});
    w = start_and_wait(run);
    ASSERT_NE(w, 0u);
    twhitebox p;
    ASSERT_TRUE(open_new_image(run, p));
    cx = (p.x1 + p.x2) / 2;
    cy = (p.y1 + p.y2) / 2;
  }
  // Dark pixels of the box around the middle (x +-70, y +-45).
  int dark(const char* artefact = nullptr) {
    return count_pixels_in(
        session.display, w, cx - 70, cy - 45, cx + 70, cy + 45,
        [](uint8_t r, uint8_t g, uint8_t b) { return r < 60 && g < 60 && b < 60; }, artefact);
  }
  bool dark_at(int x, int y) {
    return count_pixels_in(session.display, w, x, y, x, y,
                           [](uint8_t r, uint8_t g, uint8_t b) { return r < 60 && g < 60 && b < 60; }) == 1;
  }
};

TEST_F(SelectionRun, ARectangleHoldsTheFillAndTheMoveToolCarriesTheSelectedPixels) {
  start("1");
  if (HasFatalFailure()) return;
  const int area = 81 * 41;
  ASSERT_TRUE(run.drag(cx - 40, cy - 20, cx + 40, cy + 20));
  ASSERT_TRUE(click_tool_cell(run, tool_fill));
  ASSERT_TRUE(run.click(cx, cy));
  EXPECT_GT(dark(), area * 8 / 10) << "the fill fills the selection";
  EXPECT_LT(dark(), area * 13 / 10) << "the fill stays inside the selection";
  EXPECT_FALSE(dark_at(cx - 55, cy));
  ASSERT_TRUE(click_tool_cell(run, tool_move));
  ASSERT_TRUE(run.drag(cx, cy, cx + 30, cy));
  EXPECT_TRUE(dark_at(cx + 60, cy)) << "the selected pixels move by 30";
  EXPECT_FALSE(dark_at(cx - 35, cy)) << "the selected pixels move by 30";
  dark("selection_rectangle_move.png");
}

TEST_F(SelectionRun, ALassoHoldsTheFillAndTheWandSelectsThatAreaAlone) {
  start("7");
  if (HasFatalFailure()) return;
  const int area = 80 * 50 / 2;
  ASSERT_TRUE(run.stroke({{cx - 40, cy + 20}, {cx, cy - 30}, {cx + 40, cy + 20}}));
  ASSERT_TRUE(click_tool_cell(run, tool_fill));
  ASSERT_TRUE(run.click(cx, cy + 5));
  EXPECT_GT(dark(), area * 7 / 10) << "the fill fills the outline";
  EXPECT_LT(dark(), area * 14 / 10) << "the fill stays inside the outline";
  EXPECT_FALSE(dark_at(cx - 45, cy - 25));
  ASSERT_TRUE(run.key(XK_d, {XK_Control_L}));
  ASSERT_TRUE(click_tool_cell(run, tool_wand));
  ASSERT_TRUE(run.click(cx, cy + 5));
  ASSERT_TRUE(click_tool_cell(run, tool_fill));
  // The program took the click on the white outside (its report says so) and filled nothing there.
  ASSERT_TRUE(run.click(cx - 60, cy - 35));
  EXPECT_FALSE(dark_at(cx - 60, cy - 35)) << "the wand's selection keeps the fill off the white";
  EXPECT_LT(dark("selection_lasso_wand.png"), area * 14 / 10);
}

}  // namespace
