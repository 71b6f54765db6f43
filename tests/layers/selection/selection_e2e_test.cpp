// Selections in the real program on the test display, each on a new white image with black as the
// foreground colour: a rectangle dragged with the selection tool keeps the fill can's black inside
// it, and the move tool then carries the selected pixels to the right; a freehand lasso keeps the
// fill inside its outline; after Ctrl+D the magic wand's click on that black area selects it alone,
// so a fill can click on the white outside changes nothing. The screens are kept as
// artifacts/selection_rectangle_move.png and artifacts/selection_lasso_wand.png.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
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
    w = start_program_and_wait(run, session.display, program, home);
    ASSERT_NE(w, 0u);
    twhitebox p;
    ASSERT_TRUE(open_new_image(session.display, w, p)) << "no new image\n" << run.errors();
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
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
    if (!window_rgb(session.display, w, width, height, rgb)) return false;
    const size_t i = (static_cast<size_t>(y) * width + x) * 3;
    return rgb[i] < 60 && rgb[i + 1] < 60 && rgb[i + 2] < 60;
  }
  void click(int x, int y) { drag_pointer(session.display, w, x, y, x, y); }
  void tool(int number) { click_tool_cell(session.display, w, number); }
  // A press at the first point, the moves through the others in small steps and the release.
  void stroke(const std::vector<std::pair<int, int>>& points) {
    Display* d = session.display;
    move_pointer_to(d, w, points[0].first, points[0].second);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    XTestFakeButtonEvent(d, 1, True, CurrentTime);
    XSync(d, False);
    for (size_t k = 1; k < points.size(); ++k)
      for (int i = 1; i <= 8; ++i) {
        const auto [x0, y0] = points[k - 1];
        const auto [x1, y1] = points[k];
        move_pointer_to(d, w, x0 + (x1 - x0) * i / 8, y0 + (y1 - y0) * i / 8);
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
      }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    XTestFakeButtonEvent(d, 1, False, CurrentTime);
    XSync(d, False);
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
  }
};

TEST_F(SelectionRun, ARectangleHoldsTheFillAndTheMoveToolCarriesTheSelectedPixels) {
  start("1");
  if (HasFatalFailure()) return;
  const int area = 81 * 41;
  // A busy machine takes its time over the fill; should a drag still miss, the selection is dragged
  // again.
  bool filled = false;
  for (int attempt = 0; attempt < 3 && !filled; ++attempt) {
    if (attempt > 0) tool(tool_selection);
    drag_pointer(session.display, w, cx - 40, cy - 20, cx + 40, cy + 20);
    tool(tool_fill);
    click(cx, cy);
    filled = wait_until([&] { return dark() > area * 8 / 10; }, 10000);
  }
  EXPECT_TRUE(filled) << dark() << "\n" << run.errors();
  EXPECT_LT(dark(), area * 13 / 10) << "the fill stays inside the selection";
  EXPECT_FALSE(dark_at(cx - 55, cy));
  tool(tool_move);
  drag_pointer(session.display, w, cx, cy, cx + 30, cy);
  EXPECT_TRUE(wait_until([&] { return dark_at(cx + 60, cy) && !dark_at(cx - 35, cy); }, 10000))
      << "the selected pixels move by 30\n" << run.errors();
  dark("selection_rectangle_move.png");
}

TEST_F(SelectionRun, ALassoHoldsTheFillAndTheWandSelectsThatAreaAlone) {
  start("7");
  if (HasFatalFailure()) return;
  const int area = 80 * 50 / 2;
  // A busy machine takes its time over the fill; should an outline still miss, it is dropped and
  // drawn again.
  bool filled = false;
  for (int attempt = 0; attempt < 3 && !filled; ++attempt) {
    if (attempt > 0) {
      program_key(session.display, w, XK_d, {XK_Control_L});
      tool(tool_selection);
    }
    stroke({{cx - 40, cy + 20}, {cx, cy - 30}, {cx + 40, cy + 20}});
    tool(tool_fill);
    click(cx, cy + 5);
    filled = wait_until([&] { return dark() > area * 7 / 10; }, 10000);
  }
  EXPECT_TRUE(filled) << dark() << "\n" << run.errors();
  EXPECT_LT(dark(), area * 14 / 10) << "the fill stays inside the outline";
  EXPECT_FALSE(dark_at(cx - 45, cy - 25));
  program_key(session.display, w, XK_d, {XK_Control_L});
  tool(tool_wand);
  click(cx, cy + 5);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  tool(tool_fill);
  click(cx - 60, cy - 35);
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  EXPECT_FALSE(dark_at(cx - 60, cy - 35)) << "the wand's selection keeps the fill off the white\n" << run.errors();
  EXPECT_LT(dark("selection_lasso_wand.png"), area * 14 / 10);
}

}  // namespace
