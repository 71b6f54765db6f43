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
  const Window w = start_program_and_wait(run, session.display, program, home);
  ASSERT_NE(w, 0u);
  twhitebox p;
  // The path tool is already chosen by the settings: a press on its cell would open its variants.
  ASSERT_TRUE(open_new_image(session.display, w, p)) << "no new image\n" << run.errors();
  const int cy = (p.y1 + p.y2) / 2, cx = (p.x1 + p.x2) / 2;
  const twhitebox around{cx - 70, cy - 50, cx + 70, cy + 50, 0};
  ASSERT_EQ(changed(w, around), 0);
  const int clicks[4][2] = {{cx - 50, cy + 30}, {cx + 50, cy + 30}, {cx, cy - 40}, {cx - 50, cy + 30}};
  for (const auto& c : clicks) drag_pointer(session.display, w, c[0], c[1], c[0], c[1]);
  // The outline: the three sides (about 270 pixels at the zoom of a new image) drawn.
  const bool drawn = wait_until([&] { return changed(w, around) >= 230; }, 3000);
  const int shown = changed(w, around, "path_tool.png");
  EXPECT_TRUE(drawn) << "changed pixels: " << shown << "\n" << run.errors();
  for (int i = 0; i < 3; ++i) program_key(session.display, w, XK_z, {XK_Control_L}, 300);
  const bool clean = type_until(w, XK_z, {XK_Control_L}, [&] { return changed(w, around) == 0; });
  EXPECT_TRUE(clean) << "the clicks are undone\n" << run.errors();
}

}  // namespace
