// Hover tracking and the wheel: pointer shapes at window borders and over cursor areas, the push
// button highlight, the wheel stepping spin fields and sliders, and object tips in bubbles.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "gui/interaction/hover.h"
#include "gui/interaction/wheel.h"
#include "gui/shell/status_bar_fixture.h"
#include "os/cursors.h"

namespace {

// Drives hover tracking, the wheel and the tip bubbles by placing the mouse and calling the
// handler directly, then reads what it leaves behind: the current cursor, a window's hover_object,
// the variables bound to fields, the bubble flags. Dialog objects are placed relative to the
// dialog's corner at 100, 100, so the mouse at 220, 160 is at 120, 60 inside it. A bubble has to
// be ended while check_bubble_help is still running, so the probe that ends it is set up before
// that call.
class Hover : public BarDesktop {
 protected:
  void SetUp() override {
    BarDesktop::SetUp();
    // A fatal assertion in the base SetUp only leaves that function, so without this check the
    // rest would run on a half-built desktop.
    if (HasFatalFailure()) return;
    cursor_lock = 0;
    use_custom_cursors = true;
    button_hover = -1;
  }
  void hover_at(int x, int y) {
    move_mouse(x, y);
    track_hover(-1);
  }
};

TEST_F(Hover, BorderShapesFollowWhatTheWindowCanChange) {
  const int32_t w = open_document(100, 100, "Doc", 1);
  twinrecord& r = window_table[w];
  r.min_width = 50, r.max_width = 500, r.min_height = 50, r.max_height = 500;
  // Equal limits, 80 and 80, make a dimension fixed. A side then shows the arrow, and a corner
  // falls back to the shape of the dimension that can still change.
  struct { int32_t x, y; int32_t min_w, max_w, min_h, max_h; int32_t shape; } cases[] = {
      {r.x2 - 1, (r.y1 + r.y2) / 2, 50, 500, 50, 500, cursor_size_we},
      {r.x2 - 1, (r.y1 + r.y2) / 2, 80, 80, 50, 500, cursor_arrow},
      {(r.x1 + r.x2) / 2, r.y2 - 1, 50, 500, 50, 500, cursor_size_ns},
      {(r.x1 + r.x2) / 2, r.y2 - 1, 50, 500, 80, 80, cursor_arrow},
      {r.x2 - 1, r.y2 - 1, 50, 500, 50, 500, cursor_size_nwse},
      {r.x2 - 1, r.y2 - 1, 80, 80, 50, 500, cursor_size_ns},
      {r.x1 + 1, r.y2 - 1, 50, 500, 50, 500, cursor_size_nesw},
      {r.x1 + 1, r.y2 - 1, 50, 500, 80, 80, cursor_size_we},
      {(r.x1 + r.x2) / 2, (r.y1 + r.y2) / 2, 50, 500, 50, 500, cursor_arrow},
  };
  for (const auto& t : cases) {
    r.min_width = t.min_w, r.max_width = t.max_w, r.min_height = t.min_h, r.max_height = t.max_h;
    hover_at(t.x, t.y);
    EXPECT_EQ(current_cursor, t.shape) << t.x << "," << t.y;
  }
}

TEST_F(Hover, CursorAreaChoosesTheShapeAndButtonsAreHighlighted) {
  static int32_t shape = cursor_cross;
  const int32_t w = open_dialog(100, 100, 200, 100, [] {
    add_cursor_area(0, 0, 50, 30, &shape);
    add_button(100, 10, 170, 30, "OK", nullptr, 0);
    add_button(100, 50, 170, 70, "Cancel", nullptr, 0);
  });
  hover_at(110, 110);
  EXPECT_EQ(current_cursor, cursor_cross);
  hover_at(220, 160);
  // Buttons are counted from 1 in the order they were added, without the cursor area that precedes
  // them; 0 means none.
  EXPECT_EQ(window_table[w].hover_object, 2);
  hover_at(220, 120);
  EXPECT_EQ(window_table[w].hover_object, 1);
  hover_at(5, 300);
  EXPECT_EQ(window_table[w].hover_object, 0);
  EXPECT_EQ(current_cursor, cursor_arrow);
  button_hover = 0;
  hover_at(220, 120);
  EXPECT_EQ(window_table[w].hover_object, 0) << "no highlight while the skin turns it off";
}

TEST_F(Hover, WheelStepsTheFieldUnderTheMouseWithinItsLimits) {
  static int32_t spin = 5, slider = 10, other = 3;
  spin = 5, slider = 10, other = 3;
  const int32_t w = open_dialog(100, 100, 200, 100, [] {
    add_int_spin(0, 0, 60, 20, &spin, 0, 6, 0);
    add_int_slider(0, 150, 50, &slider, 0, 10);
    add_int_spin(100, 0, 160, 20, &other, 0, 9, 0);
  });
  // The values carry over from row to row. The spin field goes 5 + 1 = 6, stays at its limit of 6,
  // then drops to 3; the slider is held at 10, then falls to 6. The last point lies outside the
  // dialog and changes nothing.
  struct { int32_t x, y, step, spin, slider; } cases[] = {
      {110, 110, 1, 6, 10}, {110, 110, 1, 6, 10}, {110, 110, -3, 3, 10},
      {150, 152, 1, 3, 10}, {150, 152, -4, 3, 6},  {20, 300, 1, 3, 6},
  };
  for (const auto& t : cases) {
    move_mouse(t.x, t.y);
    wheel_window(w, t.step);
    EXPECT_EQ(spin, t.spin) << t.x << "," << t.y << " " << t.step;
    EXPECT_EQ(slider, t.slider) << t.x << "," << t.y << " " << t.step;
  }
  EXPECT_EQ(other, 3);
  wheel_window(0, 1);
}

TEST_F(Hover, WheelLeavesAGreyedFieldAlone) {
  static int32_t greyed = 5, live = 5;
  greyed = 5, live = 5;
  const int32_t w = open_dialog(100, 100, 200, 100, [] {
    add_int_spin(0, 0, 60, 20, &greyed, 0, 9, of_greyed);
    add_int_spin(0, 40, 60, 60, &live, 0, 9, 0);
  });
  move_mouse(110, 110);
  wheel_window(w, 1);
  move_mouse(110, 150);
  wheel_window(w, 1);
  EXPECT_EQ(greyed, 5);
  EXPECT_EQ(live, 6);
}

TEST_F(Hover, OverlappingObjectTipsAreShownOneAfterTheOther) {
  const int32_t w = open_dialog(100, 100, 200, 100, [] {
    add_tip(0, 0, 100, 50, "First tip");
    add_tip(20, 20, 80, 40, "Second;two lines");
    add_tip(150, 0, 190, 20, "Elsewhere");
  });
  (void)w;
  // Inside the dialog this is 40, 30, which lies in the first two tips but not in the third.
  move_mouse(140, 130);
  static int32_t taken_down = 0;
  taken_down = 0;
  // A probe asks for the bubble's end by setting the flag to -1; clearing it here lets the next
  // probe act on the next bubble.
  bubble_done_hook = []() {
    ++taken_down;
    bubble_done_flag = 0;
  };
  // Each probe takes down one bubble: it waits until a bubble is up and not already going.
  auto take_down = []() {
    if (!bubble_visible || bubble_done_flag) return false;
    bubble_done_flag = -1;
    return true;
  };
  step_probe(take_down);
  step_probe(take_down);
  EXPECT_EQ(check_bubble_help(), -1);
  EXPECT_EQ(taken_down, 2);
  EXPECT_EQ(bubble_visible, 0);

  taken_down = 0;
  move_mouse(260, 105);
  step_probe(take_down);
  EXPECT_EQ(check_bubble_help(), -1);
  EXPECT_EQ(taken_down, 1) << "only the tip under the mouse";
}

// A tip bound to the caller's variable shows the variable as it is when the tip is due, drawn as a
// tip of that text would be; an empty variable shows nothing.
TEST_F(Hover, VariableTipShowsTheTextItHoldsWhenDue) {
  static string255 live_text;
  live_text = "Set when built";
  static std::vector<uint32_t> shown;
  auto bubble_on_screen = [this](std::function<void()> build) {
    const int32_t w = open_dialog(100, 100, 200, 100, build);
    move_mouse(140, 130);
    shown.clear();
    step_probe([this]() {
      if (!bubble_visible) return false;
      for (int32_t y = 120; y < 200; ++y)
        for (int32_t x = 120; x < 300; ++x) shown.push_back(pixel_at(x, y));
      // The key ends the bubble once its pixels are taken; keys left over are read away below so
      // that they cannot end the next one.
      push_key(SDLK_a);
      return true;
    });
    const int32_t result = check_bubble_help();
    while (key_pending()) read_key();
    int32_t closing = w;
    close_window(closing);
    return result;
  };

  ASSERT_EQ(bubble_on_screen([] { add_tip(0, 0, 100, 50, "Layer opacity;50 %"); }), -1);
  const std::vector<uint32_t> fixed_tip = shown;
  // Without this, two runs that captured nothing would compare equal further down.
  ASSERT_FALSE(fixed_tip.empty());

  const int32_t result = bubble_on_screen([] {
    add_tip_variable(0, 0, 100, 50, &live_text);
    live_text = "Layer opacity;50 %";  // changed after the stream was built
  });
  EXPECT_EQ(result, -1);
  EXPECT_EQ(shown, fixed_tip) << "the variable's text, drawn as the fixed tip is";

  live_text.clear();
  // No bubble appears, so the probe takes no pixels, and shown stays as the clear at the start of
  // the run left it.
  EXPECT_EQ(bubble_on_screen([] { add_tip_variable(0, 0, 100, 50, &live_text); }), 0);
  EXPECT_TRUE(shown.empty()) << "an empty variable shows no bubble";
}

}  // namespace
