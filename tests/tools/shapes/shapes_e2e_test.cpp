// The shape tools in the real program on the test display: for each of the gradient, the filled
// rectangle and ellipse, the wide line and the brush line, a new white image is made from the File
// menu and a drag across its middle changes its pixels as the tool draws (the screen is kept as
// artifacts/shapes_<tool>.png); one Ctrl+Z gives back the white image.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/program_session.h"

namespace {

class ShapesRun : public ProgramTest {};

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
    write_user_settings({{"ActiveTool", std::to_string(c.tool)}, {c.variant_key, c.variant}, {"BrushPreview", "FALSE"}});
    tprogramrun run;
    const Window w = start_program_and_wait(run, session.display, program, home);
    ASSERT_NE(w, 0u);
    twhitebox p;
    // The tool is already chosen by the settings: a press on its cell would open its variants.
    ASSERT_TRUE(open_new_image(session.display, w, p)) << "no new image\n" << run.errors();
    const int cy = (p.y1 + p.y2) / 2, cx = (p.x1 + p.x2) / 2;
    const twhitebox around{cx - 60, cy - 40, cx + 60, cy + 40, 0};
    const int before = changed(w, around);
    ASSERT_EQ(before, 0);
    bool drawn = false;
    for (int attempt = 0; attempt < 3 && !drawn; ++attempt) {
      drag_pointer(session.display, w, cx - 40, cy - 20, cx + 40, cy + 20);
      drawn = wait_until([&] { return changed(w, around) >= c.least; }, 3000);
    }
    const std::string artefact = std::string("shapes_") + c.name + ".png";
    const int shown = changed(w, around, artefact.c_str());
    EXPECT_TRUE(drawn) << "changed pixels: " << shown << "\n" << run.errors();
    const bool clean = type_until(w, XK_z, {XK_Control_L}, [&] { return changed(w, around) == 0; });
    EXPECT_TRUE(clean) << "the drawing is one undo step\n" << run.errors();
  }
}

}  // namespace
