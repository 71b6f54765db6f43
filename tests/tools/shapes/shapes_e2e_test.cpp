// The shape tools in the real program on the test display: for each of the gradient, the filled
// rectangle and ellipse, the wide line and the brush line, a new white image is made from the File
// menu and a drag across its middle changes its pixels as the tool draws (the screen is kept as
// artifacts/shapes_<tool>.png); one Ctrl+Z gives back the white image. The Bezier tool takes points
// on the menu bar and the bottom row.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/program_session.h"

namespace {

class ShapesRun : public ProgramTest {
 protected:
  // Starts the program with the tool and its variant chosen by the settings (a press on its cell
  // would open its variants) and makes a new white image: the program's window, 0 when a step
  // failed.
  Window start_on_new_image(tprogramrun& run, const char* tool, const char* variant_key, const char* variant,
                            twhitebox& picture) {
    write_user_settings({{"ActiveTool", tool}, {variant_key, variant}, {"BrushPreview", "FALSE"}});
    const Window w = start_and_wait(run);
    return w != 0 && open_new_image(run, picture) ? w : 0;
  }
};

TEST_F(ShapesRun, EachToolDrawsWhatIsDraggedAndOneUndoTakesItBack) {
  // Tool number and its variant key; the least the drag of 80 x 40 screen pixels changes.
  const struct {
    const char* name;
    int tool;
    const char* variant_key;
    const char* variant;
    int least;
  } cases[] = {{"gradient", 15, "ToolGradient", "1", 2000},
               {"rectangle", 20, "ToolRectangle", "1", 2500},
               {"ellipse", 19, "ToolCircle", "1", 1800},
               {"wide_line", 18, "ToolLine", "1", 250},
               {"brush_line", 18, "ToolLine", "2", 15}};  // the shipped brush: one pixel, spaced
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    tprogramrun run;
    twhitebox p;
    const Window w = start_on_new_image(run, std::to_string(c.tool).c_str(), c.variant_key, c.variant, p);
    ASSERT_NE(w, 0u);
    const int cy = (p.y1 + p.y2) / 2, cx = (p.x1 + p.x2) / 2;
    const twhitebox around{cx - 60, cy - 40, cx + 60, cy + 40, 0};
    ASSERT_EQ(changed(w, around), 0);
    ASSERT_TRUE(run.drag(cx - 40, cy - 20, cx + 40, cy + 20));
    const std::string artefact = std::string("shapes_") + c.name + ".png";
    EXPECT_GE(changed(w, around, artefact.c_str()), c.least);
    ASSERT_TRUE(run.key(XK_z, {XK_Control_L}));
    EXPECT_EQ(changed(w, around), 0) << "the drawing is one undo step";
  }
}

// With the Bezier tool a point is clicked on the picture, then "File" on the menu bar and a place on
// the window's bottom row: the tool takes both as its next points (as it takes every click until
// the fourth), and each marker saves the screen around its point, past the top and the bottom edge.
// The program takes every click and draws the curve as one step.
TEST_F(ShapesRun, BezierPointsOnTheMenuBarAndTheBottomRowAreTakenSafely) {
  tprogramrun run;
  twhitebox p;
  const Window w = start_on_new_image(run, "17", "ToolBezier", "1", p);
  ASSERT_NE(w, 0u);
  XWindowAttributes a{};
  XGetWindowAttributes(run.display, run.window, &a);
  const int cy = (p.y1 + p.y2) / 2, cx = (p.x1 + p.x2) / 2;
  const twhitebox around{cx - 150, cy - 100, cx + 150, cy + 100, 0};
  ASSERT_EQ(changed(w, around), 0);
  ASSERT_TRUE(run.click(cx - 40, cy));
  ASSERT_TRUE(run.click(18, 9)) << "the menu bar's \"File\"";
  ASSERT_TRUE(run.click(cx, a.height - 1)) << "the window's bottom row";
  ASSERT_TRUE(run.click(cx + 40, cy));
  EXPECT_FALSE(run.report().modal) << "the tool has ended: " << run.report();
  EXPECT_GT(changed(w, around, "shapes_bezier_edges.png"), 0) << "the curve is drawn";
  ASSERT_TRUE(run.key(XK_z, {XK_Control_L}));
  EXPECT_EQ(changed(w, around, "shapes_bezier_undone.png"), 0) << "the curve is one undo step";
}

}  // namespace
