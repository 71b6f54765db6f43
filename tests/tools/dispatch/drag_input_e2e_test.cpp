// The rules of the buttons and keys that the drag tools keep, in the real program on the test
// display, with the input that X delivers for a hand's gestures (XTest):
// - a right press during a drag of every tool that drags (the shapes, the brush line, the gradient,
//   the rectangle and ellipse selections) cancels it, held briefly or long, let go before or after
//   the left: the picture and the undo buttons stay as they were (the main loop used to take the
//   left button, still held after the cancel, for a new press, and drew the shape at the release);
// - a key typed while a drag is held, or while the polygon selection waits for its next point,
//   leaves the program answering: it takes the key's event, sleeps and reports it has drawn,
//   where it used to turn round on the queued key at full speed until the button came up;
// - the right Shift key held through a selection drag squares it, the left Shift subtracts.
// The screens are kept as artifacts/drag_input_<case>.png.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/program_session.h"

namespace {

// A tool as the settings choose it: its number and its variant's key and value.
struct ttoolchoice {
  const char* name;
  const char* tool;
  const char* variant_key;
  const char* variant;
};

class DragInput : public ProgramTest {
 protected:
  // Starts the program with the tool and its variant chosen by the settings and makes a new white
  // image: the program's window, 0 when a step failed.
  Window start_on_new_image(tprogramrun& run, const ttoolchoice& t, twhitebox& picture) {
    write_user_settings({{"ActiveTool", t.tool}, {t.variant_key, t.variant}, {"BrushPreview", "FALSE"}});
    const Window w = start_and_wait(run);
    if (w == 0 || !open_new_image(run, picture)) return 0;
    picture = picture_through_middle(w, picture);
    return w;
  }
  // The new image's picture: the run of white through the middle of the white box, across and down
  // (the white box also takes in the white of the title and the bars).
  twhitebox picture_through_middle(Window w, const twhitebox& white) {
    XWindowAttributes a{};
    XGetWindowAttributes(session.display, w, &a);
    const std::vector<uint8_t> rgb = screen(w);
    auto white_at = [&](int x, int y) {
      const size_t i = (static_cast<size_t>(y) * a.width + x) * 3;
      return i + 2 < rgb.size() && rgb[i] == 255 && rgb[i + 1] == 255 && rgb[i + 2] == 255;
    };
    const int cx = (white.x1 + white.x2) / 2, cy = (white.y1 + white.y2) / 2;
    twhitebox p{cx, cy, cx, cy, 0};
    while (p.x1 > 0 && white_at(p.x1 - 1, cy)) --p.x1;
    while (p.x2 < a.width - 1 && white_at(p.x2 + 1, cy)) ++p.x2;
    while (p.y1 > 0 && white_at(cx, p.y1 - 1)) --p.y1;
    while (p.y2 < a.height - 1 && white_at(cx, p.y2 + 1)) ++p.y2;
    return p;
  }
  // The undo buttons at the right end of the info bar, as they show: greyed while the image has
  // no step to take back.
  std::vector<uint8_t> undo_buttons(Window w) {
    XWindowAttributes a{};
    XGetWindowAttributes(session.display, w, &a);
    const std::vector<uint8_t> rgb = screen(w);
    std::vector<uint8_t> part;
    for (int y = 21; y <= 38; ++y)
      for (int x = a.width - 340; x <= a.width - 245; ++x) {
        const size_t i = (static_cast<size_t>(y) * a.width + x) * 3;
        if (i + 2 < rgb.size()) part.insert(part.end(), rgb.begin() + i, rgb.begin() + i + 3);
      }
    return part;
  }
  // The box of the pixels of the picture that are not white (a selection's marching ants, a shape).
  twhitebox marked_box(Window w, const twhitebox& picture, const char* artefact = nullptr) {
    XWindowAttributes a{};
    XGetWindowAttributes(session.display, w, &a);
    const std::vector<uint8_t> rgb = screen(w, artefact);
    twhitebox b{picture.x2, picture.y2, picture.x1 - 1, picture.y1 - 1, 0};
    for (int y = picture.y1; y <= picture.y2; ++y)
      for (int x = picture.x1; x <= picture.x2; ++x) {
        const size_t i = (static_cast<size_t>(y) * a.width + x) * 3;
        if (i + 2 >= rgb.size() || (rgb[i] == 255 && rgb[i + 1] == 255 && rgb[i + 2] == 255)) continue;
        ++b.count;
        b.x1 = std::min(b.x1, x), b.y1 = std::min(b.y1, y), b.x2 = std::max(b.x2, x), b.y2 = std::max(b.y2, y);
      }
    return b;
  }
};

TEST_F(DragInput, ARightPressCancelsTheDragOfEveryToolThatDrags) {
  const ttoolchoice tools[] = {{"rectangle", "20", "ToolRectangle", "1"},
                               {"ellipse", "19", "ToolCircle", "1"},
                               {"brush_line", "18", "ToolLine", "2"},
                               {"gradient", "15", "ToolGradient", "1"},
                               {"rectangle_selection", "3", "ToolSelection", "1"},
                               {"ellipse_selection", "3", "ToolSelection", "2"}};
  // How long the right button is held, and which button the hand lets go first.
  const struct {
    int right_hold_ms;
    bool right_let_go_first;
  } hands[] = {{100, true}, {800, true}, {100, false}};
  for (const auto& t : tools) {
    SCOPED_TRACE(t.name);
    tprogramrun run;
    twhitebox p;
    const Window w = start_on_new_image(run, t, p);
    ASSERT_NE(w, 0u);
    const int cx = (p.x1 + p.x2) / 2, cy = (p.y1 + p.y2) / 2;
    const twhitebox around{cx - 100, cy - 60, cx + 100, cy + 60, 0};
    const std::vector<uint8_t> no_step = undo_buttons(w);
    ASSERT_FALSE(no_step.empty());
    for (const auto& hand : hands) {
      SCOPED_TRACE("right held " + std::to_string(hand.right_hold_ms) + " ms, " +
                   (hand.right_let_go_first ? "let go first" : "let go after the left"));
      ASSERT_TRUE(run.drag_cancelled(cx - 75, cy - 40, cx + 75, cy + 40, hand.right_hold_ms, hand.right_let_go_first));
      EXPECT_FALSE(run.report().modal) << "the tool has ended: " << run.report();
      const std::string artefact = std::string("drag_input_cancelled_") + t.name + ".png";
      EXPECT_EQ(changed(w, around, artefact.c_str()), 0) << "the cancelled drag drew";
      EXPECT_TRUE(undo_buttons(w) == no_step) << "the cancelled drag left a step to take back";
    }
    // The same drag let go without the right button draws and records its step: the checks above
    // see both.
    ASSERT_TRUE(run.drag(cx - 75, cy - 40, cx + 75, cy + 40));
    EXPECT_GT(changed(w, around), 0);
    EXPECT_FALSE(undo_buttons(w) == no_step) << "the drawn drag's step shows";
  }
}

// The left button held on the picture, a key typed: the program answers the mark that follows the
// key while the button is still down; the drag then goes on and ends as usual. The polygon selection
// waits for its next point with no button held: the key leaves it answering as well.
TEST_F(DragInput, AKeyTypedWhileAToolWaitsOnThePointerLeavesTheProgramAnswering) {
  const ttoolchoice tools[] = {{"rectangle", "20", "ToolRectangle", "1"},
                               {"gradient", "15", "ToolGradient", "1"},
                               {"rectangle_selection", "3", "ToolSelection", "1"}};
  for (const auto& t : tools) {
    SCOPED_TRACE(t.name);
    tprogramrun run;
    twhitebox p;
    const Window w = start_on_new_image(run, t, p);
    ASSERT_NE(w, 0u);
    const int cx = (p.x1 + p.x2) / 2, cy = (p.y1 + p.y2) / 2;
    point_at(run.display, run.window, cx - 60, cy - 40);
    press_button(run.display, 1, true);
    hand_pause();
    ASSERT_TRUE(run.move(cx + 20, cy + 10));
    key_stroke(run.display, XK_a);
    ASSERT_TRUE(run.settle("the key typed during the drag")) << "the program turned round on the key";
    EXPECT_EQ(run.report().loop, "held") << run.report();
    point_at(run.display, run.window, cx + 60, cy + 40);
    press_button(run.display, 1, false);
    ASSERT_TRUE(run.settle("the release"));
    const twhitebox marked = marked_box(w, p, (std::string("drag_input_key_") + t.name + ".png").c_str());
    EXPECT_GT(marked.count, 0) << "the drag ended as usual";
  }

  // The polygon selection: two points clicked, the key typed while it waits for the third.
  tprogramrun run;
  twhitebox p;
  const Window w = start_on_new_image(run, {"polygon_selection", "3", "ToolSelection", "8"}, p);
  ASSERT_NE(w, 0u);
  const int cx = (p.x1 + p.x2) / 2, cy = (p.y1 + p.y2) / 2;
  ASSERT_TRUE(run.click(cx - 60, cy - 40));
  ASSERT_TRUE(run.click(cx + 60, cy - 40));
  key_stroke(run.display, XK_a);
  ASSERT_TRUE(run.settle("the key typed while the polygon waits")) << "the program turned round on the key";
  ASSERT_TRUE(run.click(cx, cy + 40));
  ASSERT_TRUE(run.click(cx - 60, cy - 40)) << "the first point closes the polygon";
  EXPECT_GT(marked_box(w, p, "drag_input_key_polygon_selection.png").count, 0) << "the polygon became the selection";
}

// The right Shift key held from the press to the release squares the rectangle: its marching ants
// make a square as wide as the drag. The left Shift then subtracts: a drag over the whole square
// takes the selection away.
TEST_F(DragInput, TheRightShiftSquaresASelectionAndTheLeftShiftSubtracts) {
  tprogramrun run;
  twhitebox p;
  const Window w = start_on_new_image(run, {"rectangle_selection", "3", "ToolSelection", "1"}, p);
  ASSERT_NE(w, 0u);
  const int cx = (p.x1 + p.x2) / 2, cy = (p.y1 + p.y2) / 2;
  hold_key(run.display, XK_Shift_R, true);
  ASSERT_TRUE(run.drag(cx - 75, cy - 60, cx + 75, cy + 20));
  hold_key(run.display, XK_Shift_R, false);
  ASSERT_TRUE(run.settle("the right Shift let go"));
  const twhitebox square = marked_box(w, p, "drag_input_right_shift.png");
  ASSERT_GT(square.count, 0) << "the drag made a selection";
  EXPECT_EQ(square.x2 - square.x1, 150);
  EXPECT_EQ(square.y2 - square.y1, square.x2 - square.x1) << "the selection is a square";

  hold_key(run.display, XK_Shift_L, true);
  ASSERT_TRUE(run.drag(cx - 90, cy - 75, cx + 90, cy + 110));
  hold_key(run.display, XK_Shift_L, false);
  ASSERT_TRUE(run.settle("the left Shift let go"));
  EXPECT_EQ(marked_box(w, p, "drag_input_left_shift.png").count, 0) << "the square was taken away";
}

}  // namespace
