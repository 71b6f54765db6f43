// The shape tools in the real program on the test display: for each of the gradient, the filled
// rectangle and ellipse, the wide line and the brush line, a new white image is made from the File
// menu and a drag across its middle changes its pixels as the tool draws (the screen is kept as
// artifacts/shapes_<tool>.png); one Ctrl+Z gives back the white image. The Bezier tool takes points
// on the menu bar and the bottom row; the polygon, taken from the Tools window with points on the
// menu bar, the bottom row and the corners, leaves the screen outside the picture as it was.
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


// The polygon tool taken from the Tools window: a point on the picture, a point off it (on "File"
// of the menu bar, on the window's bottom row, in each corner of the window), then the polygon
// cancelled by a right click or closed on its first point. The screen outside the picture is then
// as it was before the first point: no dashed segment and no point mark stays over the desktop, the
// Tools window or the bars.
TEST_F(ShapesRun, PolygonPointsOffThePictureLeaveTheScreenOutsideItAsItWas) {
  // The move tool first: a click on the cell of the tool already chosen opens its variants.
  tprogramrun run;
  twhitebox p;
  const Window w = start_on_new_image(run, "1", "ToolPolygon", "1", p);
  ASSERT_NE(w, 0u);
  ASSERT_TRUE(click_tool_cell(run, 22)) << "the polygon tool's cell";
  XWindowAttributes a{};
  XGetWindowAttributes(run.display, run.window, &a);
  const int cx = (p.x1 + p.x2) / 2, cy = (p.y1 + p.y2) / 2;
  // The picture: the white run through its middle, across and down.
  const std::vector<uint8_t> shown = screen(w);
  auto white_at = [&](int x, int y) {
    const size_t i = (static_cast<size_t>(y) * a.width + x) * 3;
    return shown[i] == 255 && shown[i + 1] == 255 && shown[i + 2] == 255;
  };
  twhitebox picture{cx, cy, cx, cy, 0};
  while (picture.x1 > 0 && white_at(picture.x1 - 1, cy)) --picture.x1;
  while (picture.x2 < a.width - 1 && white_at(picture.x2 + 1, cy)) ++picture.x2;
  while (picture.y1 > 0 && white_at(cx, picture.y1 - 1)) --picture.y1;
  while (picture.y2 < a.height - 1 && white_at(cx, picture.y2 + 1)) ++picture.y2;
  ASSERT_EQ(picture.x2 - picture.x1 + 1, 640) << "the picture at 100 %";
  const struct {
    const char* name;
    int x, y;
  } places[] = {{"file", 18, 8},           {"bottom_row", cx, a.height - 1},
                {"top_left", 0, 0},        {"top_right", a.width - 1, 0},
                {"bottom_left", 0, a.height - 1}, {"bottom_right", a.width - 1, a.height - 1}};
  // The pixels outside the picture that differ from the ones kept, and where they lie. The status
  // bar's memory readout (the letters of its first field) may move by a megabyte meanwhile.
  auto readout = [&](int x, int y) { return x < 100 && y >= a.height - 15 && y <= a.height - 4; };
  auto outside_changes = [&](const std::vector<uint8_t>& kept, const std::vector<uint8_t>& now, std::string& where) {
    int n = 0;
    for (int y = 0; y < a.height; ++y)
      for (int x = 0; x < a.width; ++x) {
        if ((x >= picture.x1 && x <= picture.x2 && y >= picture.y1 && y <= picture.y2) || readout(x, y)) continue;
        const size_t i = (static_cast<size_t>(y) * a.width + x) * 3;
        if (i + 2 >= kept.size() || i + 2 >= now.size()) return -1;
        if (kept[i] == now[i] && kept[i + 1] == now[i + 1] && kept[i + 2] == now[i + 2]) continue;
        if (n++ < 20) where += " " + std::to_string(x) + "," + std::to_string(y);
      }
    return n;
  };
  // The first, third and closing points on the picture; the pointer rests on it, away from them,
  // when the screen is taken, coming from one pixel aside so that the info bar reads it anew.
  const int fx = cx - 60, fy = cy - 40, tx = cx + 60, ty = cy + 40;
  const int rest_x = picture.x2 - 10, rest_y = picture.y1 + 10;
  auto rest = [&] { return run.move(rest_x - 1, rest_y) && run.move(rest_x, rest_y); };
  // A polygon closed on the picture and taken back first, so that the undo buttons stand as they
  // will after each closed polygon taken back.
  ASSERT_TRUE(run.click(fx, fy) && run.click(tx, fy) && run.click(tx, ty) && run.click(fx, fy));
  ASSERT_TRUE(run.key(XK_z, {XK_Control_L}));
  for (const auto& place : places) {
    for (const bool close : {false, true}) {
      const std::string name = std::string("polygon_") + place.name + (close ? "_closed" : "_cancelled");
      SCOPED_TRACE(name);
      ASSERT_TRUE(rest());
      const std::vector<uint8_t> before = screen(w);
      ASSERT_TRUE(run.click(fx, fy));
      ASSERT_TRUE(run.click(place.x, place.y)) << "the point off the picture";
      EXPECT_TRUE(run.report().modal) << "the polygon waits for its next point: " << run.report();
      if (close) {
        ASSERT_TRUE(run.click(tx, ty));
        ASSERT_TRUE(run.click(fx + 1, fy + 1)) << "close on the first point";
        EXPECT_FALSE(run.report().modal) << "the tool has ended: " << run.report();
        ASSERT_TRUE(run.key(XK_z, {XK_Control_L})) << "the filled polygon taken back";
      } else {
        ASSERT_TRUE(run.click(cx, cy, 3)) << "the right click that cancels";
        EXPECT_FALSE(run.report().modal) << "the tool has ended: " << run.report();
      }
      ASSERT_TRUE(rest());
      const std::vector<uint8_t> after = screen(w, (name + ".png").c_str());
      std::string where;
      EXPECT_EQ(outside_changes(before, after, where), 0) << "changed pixels at" << where;
    }
  }
}

}  // namespace
