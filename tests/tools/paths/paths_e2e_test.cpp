// The path tool in the real program on the test display: on a new white image, four clicks of the
// path tool place a closed triangle whose outline the image window draws over the picture (the
// screen is kept as artifacts/path_tool.png); Ctrl+Z takes the clicks back until the picture is
// white again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/program_session.h"

namespace {

class PathToolRun : public ProgramTest {};

TEST_F(PathToolRun, ClicksDrawAClosedPathAndUndoTakesItBack) {
  write_user_settings({{"ActiveTool", "2"}, {"ToolObject", "3"}, {"BrushPreview", "FALSE"}});
  tprogramrun run;
  const Window w = start_and_wait(run);
  ASSERT_NE(w, 0u);
  twhitebox p;
  // The path tool is already chosen by the settings: a press on its cell would open its variants.
  ASSERT_TRUE(open_new_image(run, p));
  const int cy = (p.y1 + p.y2) / 2, cx = (p.x1 + p.x2) / 2;
  const twhitebox around{cx - 70, cy - 50, cx + 70, cy + 50, 0};
  ASSERT_EQ(changed(w, around), 0);
  const int clicks[4][2] = {{cx - 50, cy + 30}, {cx + 50, cy + 30}, {cx, cy - 40}, {cx - 50, cy + 30}};
  for (const auto& c : clicks) ASSERT_TRUE(run.click(c[0], c[1]));
  // The outline: the three sides (about 270 pixels at the zoom of a new image) drawn.
  EXPECT_GE(changed(w, around, "path_tool.png"), 230);
  // Each click is one step of the history: three Ctrl+Z leave the first node's mark, the fourth
  // the white picture.
  ASSERT_TRUE(run.repeat_key(XK_z, 3, {XK_Control_L}));
  EXPECT_GT(changed(w, around), 0) << "one step is left";
  ASSERT_TRUE(run.key(XK_z, {XK_Control_L}));
  EXPECT_EQ(changed(w, around), 0) << "the clicks are undone";
}

}  // namespace
