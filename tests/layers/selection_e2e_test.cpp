// Selections in the real program on the test display, each on a new white image with black as the
// foreground colour: a rectangle dragged with the selection tool keeps the fill can's black inside
// it, and the move tool then carries the selected pixels to the right; a freehand lasso keeps the
// fill inside its outline; after Ctrl+D the magic wand's click on that black area selects it alone,
// so a fill can click on the white outside changes nothing (until Ctrl+D takes that selection
// away). Each step waits for what it shows on the screen (the marching ants, the black), and a
// press that showed nothing is made again: the first press after the new image may be lost to its
// window. The screens are kept as artifacts/selection_rectangle_move.png and
// artifacts/selection_lasso_wand.png.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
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
  // Pixels of the box around the middle (x +-70, y +-45) that pass the test.
  int count_in_box(bool (*test)(const uint8_t* p), const char* artefact = nullptr) {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
    if (!window_rgb(session.display, w, width, height, rgb)) return -1;
    if (artefact) EXPECT_TRUE(write_rgb_png(artifact_path(artefact), width, height, rgb));
    int n = 0;
    for (int y = cy - 45; y <= cy + 45; ++y)
      for (int x = cx - 70; x <= cx + 70; ++x) n += test(&rgb[(static_cast<size_t>(y) * width + x) * 3]);
    return n;
  }
  int dark(const char* artefact = nullptr) {
    return count_in_box([](const uint8_t* p) { return p[0] < 60 && p[1] < 60 && p[2] < 60; }, artefact);
  }
  // The grey dashes of the marching ants (the other dashes are white).
  int ants() {
    return count_in_box([](const uint8_t* p) { return p[0] == 128 && p[1] == 128 && p[2] == 128; });
  }
  // Makes the press (again, at most three times) until done() holds, waiting up to 8 s each time.
  bool press_until(const std::function<void()>& press, const std::function<bool()>& done) {
    for (int attempt = 0; attempt < 3; ++attempt) {
      press();
      if (wait_until(done, 8000)) return true;
    }
    return false;
  }
  // Ctrl+D until the ants are gone.
  bool deselect() {
    return press_until([&] { program_key(session.display, w, XK_d, {XK_Control_L}); }, [&] { return ants() == 0; });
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
  // Pixels that are not white in the box of the two points, grown by 2.
  int marked(int xa, int ya, int xb, int yb) {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
    if (!window_rgb(session.display, w, width, height, rgb)) return -1;
    int n = 0;
    for (int y = std::min(ya, yb) - 2; y <= std::max(ya, yb) + 2; ++y)
      for (int x = std::min(xa, xb) - 2; x <= std::max(xa, xb) + 2; ++x) {
        const size_t i = (static_cast<size_t>(y) * width + x) * 3;
        n += rgb[i] != 255 || rgb[i + 1] != 255 || rgb[i + 2] != 255;
      }
    return n;
  }
  // A press at the first point, the moves through the others in small steps and the release. Each
  // step waits until the lasso's dashes have reached it: a busy program that took the moves all at
  // once would see only the last.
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
        const int xa = x0 + (x1 - x0) * (i - 1) / 8, ya = y0 + (y1 - y0) * (i - 1) / 8;
        const int xb = x0 + (x1 - x0) * i / 8, yb = y0 + (y1 - y0) * i / 8;
        const int before = marked(xa, ya, xb, yb);
        move_pointer_to(d, w, xb, yb);
        wait_until([&] { return marked(xa, ya, xb, yb) > before; }, 2000);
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
  ASSERT_TRUE(press_until([&] { drag_pointer(session.display, w, cx - 40, cy - 20, cx + 40, cy + 20); },
                          [&] { return ants() > 40; }))
      << "no marching ants around the rectangle\n" << run.errors();
  EXPECT_TRUE(press_until(
      [&] {
        tool(tool_fill);
        click(cx, cy);
      },
      [&] { return dark() > area * 8 / 10; }))
      << dark() << "\n" << run.errors();
  EXPECT_LT(dark(), area * 13 / 10) << "the fill stays inside the selection";
  EXPECT_FALSE(dark_at(cx - 55, cy));
  EXPECT_TRUE(press_until(
      [&] {
        tool(tool_move);
        drag_pointer(session.display, w, cx, cy, cx + 30, cy);
      },
      [&] { return dark_at(cx + 60, cy) && !dark_at(cx - 35, cy); }))
      << "the selected pixels move by 30\n" << run.errors();
  dark("selection_rectangle_move.png");
}

TEST_F(SelectionRun, ALassoHoldsTheFillAndTheWandSelectsThatAreaAlone) {
  start("7");
  if (HasFatalFailure()) return;
  const int area = 80 * 50 / 2;
  ASSERT_TRUE(press_until([&] { stroke({{cx - 40, cy + 20}, {cx, cy - 30}, {cx + 40, cy + 20}}); },
                          [&] { return ants() > 40; }))
      << "no marching ants around the lasso\n" << run.errors();
  EXPECT_TRUE(press_until(
      [&] {
        tool(tool_fill);
        click(cx, cy + 5);
      },
      [&] { return dark() > area * 7 / 10; }))
      << dark() << "\n" << run.errors();
  EXPECT_LT(dark(), area * 14 / 10) << "the fill stays inside the outline";
  EXPECT_FALSE(dark_at(cx - 45, cy - 25));
  ASSERT_TRUE(deselect()) << run.errors();
  EXPECT_TRUE(press_until(
      [&] {
        tool(tool_wand);
        click(cx, cy + 5);
      },
      [&] { return ants() > 40; }))
      << "no marching ants around the wand's area\n" << run.errors();
  tool(tool_fill);
  click(cx - 60, cy - 35);
  // The program takes input in order: once Ctrl+D has taken the ants away, the fill click before
  // it has been handled.
  ASSERT_TRUE(deselect()) << run.errors();
  EXPECT_FALSE(dark_at(cx - 60, cy - 35)) << "the wand's selection keeps the fill off the white\n" << run.errors();
  EXPECT_LT(dark("selection_lasso_wand.png"), area * 14 / 10);
  // Without the selection the same click does fill the white: it was the fill can's.
  click(cx - 60, cy - 35);
  EXPECT_TRUE(wait_until([&] { return dark_at(cx - 60, cy - 35); }, 10000)) << run.errors();
}

}  // namespace
