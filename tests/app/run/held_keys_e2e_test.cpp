// Keys held past the program's key repeat (500 ms, then every 30 ms) in the real program on the test
// display, through XTest with the X server keeping the times: each rule that starts on a key press
// and lasts while the key is held takes the key's repeats as part of the hold, never as new presses,
// and the main loop takes the next key at once.
// - Space over the picture pans it with the pointer until the key's release;
// - Ctrl+Space with a rectangle dragged zooms to the rectangle;
// - Space during a rectangle selection's drag moves the outline; afterwards the next key acts (the
//   outline took one Space and left its repeats queued, and the main loop then started a key pan on
//   them that swallowed the next key);
// - Ctrl+Alt+Space with one click among the repeats, held on after the release, zooms out one step
//   (its repeats each started the zoom-out click again, which took the same click for another step).
// The screens are kept as artifacts/held_keys_<case>.png.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "support/program_session.h"

namespace {

// How long the hand holds the key: well past the first repeat.
constexpr int held_past_repeat_ms = 1000;

class HeldKeys : public ProgramTest {
 protected:
  // Starts the program with the rectangle selection chosen and makes a new white 640 x 480 image;
  // the program's window, 0 when a step failed, and the picture's place (picture_rect).
  Window start_on_new_image(tprogramrun& run, twhitebox& picture) {
    write_user_settings({{"ActiveTool", "3"}, {"ToolSelection", "1"}, {"BrushPreview", "FALSE"}});
    const Window w = start_and_wait(run);
    if (w == 0 || !open_new_image(run, picture)) return 0;
    picture = picture_rect(w);
    return w;
  }
  // The white picture's place and size: the longest runs of pure white through the middle of the
  // white box, across and down.
  twhitebox picture_rect(Window w, const char* artefact = nullptr) {
    XWindowAttributes a{};
    XGetWindowAttributes(session.display, w, &a);
    const std::vector<uint8_t> rgb = screen(w, artefact);
    const twhitebox box = white_box(session.display, w);
    auto white_at = [&](int x, int y) {
      const size_t i = (static_cast<size_t>(y) * a.width + x) * 3;
      return i + 2 < rgb.size() && rgb[i] == 255 && rgb[i + 1] == 255 && rgb[i + 2] == 255;
    };
    // The first and last place of the longest run of white along a line.
    auto longest = [](auto white, int length, int& first, int& last) {
      int run = 0;
      first = 0, last = -1;
      for (int i = 0; i < length; ++i) {
        run = white(i) ? run + 1 : 0;
        if (run > last - first + 1) first = i - run + 1, last = i;
      }
    };
    const int cx = (box.x1 + box.x2) / 2, cy = (box.y1 + box.y2) / 2;
    twhitebox p;
    longest([&](int x) { return white_at(x, cy); }, a.width, p.x1, p.x2);
    longest([&](int y) { return white_at(cx, y); }, a.height, p.y1, p.y2);
    return p;
  }
};

// The left button pressed at from and moved to over, Space pressed, the pointer moved on to to
// while Space is held, Space let go held_ms after it went down, and the button a hand's hold later;
// every time is the X server's.
void drag_with_space_held(Display* d, Window w, std::pair<int, int> from, std::pair<int, int> over,
                          std::pair<int, int> to, int held_ms) {
  int ox = 0, oy = 0;
  root_point(d, w, 0, 0, ox, oy);
  const int screen = DefaultScreen(d);
  const KeyCode space = XKeysymToKeycode(d, XK_space);
  XTestFakeMotionEvent(d, screen, ox + from.first, oy + from.second, CurrentTime);
  XTestFakeButtonEvent(d, 1, True, CurrentTime);
  constexpr int steps = 10;
  auto move = [&](std::pair<int, int> a, std::pair<int, int> b, unsigned long first_delay) {
    unsigned long delay = first_delay;
    for (int i = 1; i <= steps; ++i) {
      XTestFakeMotionEvent(d, screen, ox + a.first + (b.first - a.first) * i / steps,
                           oy + a.second + (b.second - a.second) * i / steps, delay);
      delay = drag_step_ms;
    }
  };
  move(from, over, hand_hold_ms);
  XTestFakeKeyEvent(d, space, True, hand_hold_ms);
  move(over, to, drag_step_ms);
  XTestFakeKeyEvent(d, space, False, held_ms - steps * drag_step_ms);
  XTestFakeButtonEvent(d, 1, False, hand_hold_ms);
  XSync(d, False);
}

// The modifiers and the key go down, the left button clicks at (x, y) press_after_ms later (clicks
// times, each press_after_ms after the last release), and the keys come up held_after_ms after the
// last click's release; the X server keeps the times.
void click_with_keys_held(Display* d, Window w, int x, int y, KeySym key, const std::vector<KeySym>& modifiers,
                          int press_after_ms, int held_after_ms, int clicks = 1) {
  point_at(d, w, x, y);
  for (KeySym m : modifiers) XTestFakeKeyEvent(d, XKeysymToKeycode(d, m), True, CurrentTime);
  XTestFakeKeyEvent(d, XKeysymToKeycode(d, key), True, key_gap_ms);
  for (int i = 0; i < clicks; ++i) {
    XTestFakeButtonEvent(d, 1, True, press_after_ms);
    XTestFakeButtonEvent(d, 1, False, hand_hold_ms);
  }
  XTestFakeKeyEvent(d, XKeysymToKeycode(d, key), False, held_after_ms);
  for (auto m = modifiers.rbegin(); m != modifiers.rend(); ++m)
    XTestFakeKeyEvent(d, XKeysymToKeycode(d, *m), False, CurrentTime);
  XSync(d, False);
}

// The modifiers and the key go down with the pointer at from; a hand's pause later the pointer goes
// to to in steps, dragging the left button when drag is set (pressed at from, let go at to); the keys
// come up held_ms after the key went down. The X server keeps the times.
void move_with_keys_held(Display* d, Window w, KeySym key, const std::vector<KeySym>& modifiers,
                         std::pair<int, int> from, std::pair<int, int> to, bool drag, int held_ms) {
  int ox = 0, oy = 0;
  root_point(d, w, 0, 0, ox, oy);
  const int screen = DefaultScreen(d);
  XTestFakeMotionEvent(d, screen, ox + from.first, oy + from.second, CurrentTime);
  for (KeySym m : modifiers) XTestFakeKeyEvent(d, XKeysymToKeycode(d, m), True, CurrentTime);
  XTestFakeKeyEvent(d, XKeysymToKeycode(d, key), True, key_gap_ms);
  int elapsed = 0;
  if (drag) {
    XTestFakeButtonEvent(d, 1, True, hand_hold_ms);
    elapsed += hand_hold_ms;
  }
  constexpr int steps = 10;
  for (int i = 1; i <= steps; ++i) {
    const int delay = i == 1 ? hand_hold_ms : drag_step_ms;
    XTestFakeMotionEvent(d, screen, ox + from.first + (to.first - from.first) * i / steps,
                         oy + from.second + (to.second - from.second) * i / steps, delay);
    elapsed += delay;
  }
  if (drag) {
    XTestFakeButtonEvent(d, 1, False, hand_hold_ms);
    elapsed += hand_hold_ms;
  }
  XTestFakeKeyEvent(d, XKeysymToKeycode(d, key), False, std::max(held_ms - elapsed, 0));
  for (auto m = modifiers.rbegin(); m != modifiers.rend(); ++m)
    XTestFakeKeyEvent(d, XKeysymToKeycode(d, *m), False, CurrentTime);
  XSync(d, False);
}

}  // namespace

// At 50 % the picture lies inside its view, which a pan moves. Space held a second over it while the
// pointer moves by (40, 20): the picture follows the pointer (a pan a key starts lasts until the
// key's release, its repeats taken meanwhile), and then the main loop takes the next key at once:
// Ctrl+= zooms in to 100 %.
TEST_F(HeldKeys, SpaceHeldPansUntilItsReleaseAndTheNextKeyActs) {
  tprogramrun run;
  twhitebox before;
  const Window w = start_on_new_image(run, before);
  ASSERT_NE(w, 0u);
  ASSERT_TRUE(run.key(XK_minus, {XK_Control_L}));
  before = picture_rect(w);
  ASSERT_EQ(before.x2 - before.x1 + 1, 320);
  const int cx = (before.x1 + before.x2) / 2, cy = (before.y1 + before.y2) / 2;
  move_with_keys_held(run.display, run.window, XK_space, {}, {cx, cy}, {cx + 40, cy + 20}, false,
                      held_past_repeat_ms);
  ASSERT_TRUE(run.settle("the pointer moved with Space held"));
  EXPECT_EQ(run.report().loop, "main") << run.report();
  const twhitebox panned = picture_rect(w, "held_keys_space_pan.png");
  EXPECT_EQ(panned.x1 - before.x1, 40);
  EXPECT_EQ(panned.y1 - before.y1, 20);
  ASSERT_TRUE(run.key(XK_equal, {XK_Control_L}));
  const twhitebox zoomed = picture_rect(w);
  EXPECT_EQ(zoomed.x2 - zoomed.x1 + 1, 640) << "Ctrl+= zoomed in";
}

// Ctrl+Space held a second while a rectangle is dragged on the picture: the zoom the rectangle asks
// for, and then the next key at once: Ctrl+Alt+0 shows the picture at 100 % again.
TEST_F(HeldKeys, CtrlSpaceHeldZoomsToTheDraggedRectangleAndTheNextKeyActs) {
  tprogramrun run;
  twhitebox before;
  const Window w = start_on_new_image(run, before);
  ASSERT_NE(w, 0u);
  const int cx = (before.x1 + before.x2) / 2, cy = (before.y1 + before.y2) / 2;
  move_with_keys_held(run.display, run.window, XK_space, {XK_Control_L}, {cx - 80, cy - 60}, {cx + 80, cy + 60},
                      true, held_past_repeat_ms);
  ASSERT_TRUE(run.settle("the rectangle dragged with Ctrl+Space held"));
  EXPECT_EQ(run.report().loop, "main") << run.report();
  const twhitebox zoomed = picture_rect(w, "held_keys_ctrl_space.png");
  EXPECT_GT(zoomed.y2 - zoomed.y1 + 1, 480) << "the picture was magnified";
  ASSERT_TRUE(run.key(XK_0, {XK_Control_L, XK_Alt_L}));
  const twhitebox actual = picture_rect(w);
  EXPECT_EQ(actual.x2 - actual.x1 + 1, 640) << "Ctrl+Alt+0 showed the actual pixels";
  EXPECT_EQ(actual.y2 - actual.y1 + 1, 480);
}

// The drag of the hand: press at (300, 400), to (400, 450), Space down while the pointer goes
// on to (450, 480), held a second, let go, then the button. The outline moved with Space: the box
// is the drag's size (100 x 50) moved by Space's (50, 30). Ctrl+0 then fills it with black at once.
TEST_F(HeldKeys, SpaceHeldThroughASelectionDragLeavesTheNextKeyToTheMainLoop) {
  tprogramrun run;
  twhitebox p;
  const Window w = start_on_new_image(run, p);
  ASSERT_NE(w, 0u);
  ASSERT_TRUE(p.x1 <= 300 && p.y1 <= 400 && p.x2 >= 450 && p.y2 >= 480) << "the drag lies on the picture";
  drag_with_space_held(run.display, run.window, {300, 400}, {400, 450}, {450, 480}, held_past_repeat_ms);
  ASSERT_TRUE(run.settle("the drag with Space held"));
  EXPECT_EQ(run.report().loop, "main") << run.report();
  ASSERT_TRUE(run.key(XK_0, {XK_Control_L}));
  EXPECT_EQ(run.report().loop, "main") << run.report();
  const int black = count_pixels_in(
      session.display, w, 350, 430, 450, 480, [](uint8_t r, uint8_t g, uint8_t b) { return r == 0 && g == 0 && b == 0; },
      "held_keys_space_in_selection.png");
  EXPECT_GT(black, 90 * 40) << "the first Ctrl+0 filled the moved box";
  const int outside = count_pixels_in(
      session.display, w, 300, 400, 345, 425, [](uint8_t r, uint8_t g, uint8_t b) { return r == 0 && g == 0 && b == 0; });
  EXPECT_EQ(outside, 0) << "the box moved away from the press";
}

// Ctrl+Alt+Space held, one click on the picture 0.6 s later, among the key's repeats, and the keys
// held 0.8 s after the release: one step, 100 % to 50 %.
TEST_F(HeldKeys, CtrlAltSpaceHeldPastTheClickZoomsOutOneStep) {
  tprogramrun run;
  twhitebox before;
  const Window w = start_on_new_image(run, before);
  ASSERT_NE(w, 0u);
  ASSERT_EQ(before.x2 - before.x1 + 1, 640);
  ASSERT_EQ(before.y2 - before.y1 + 1, 480);
  click_with_keys_held(run.display, run.window, 400, 400, XK_space, {XK_Control_L, XK_Alt_L}, 600, 800);
  ASSERT_TRUE(run.settle("the click with Ctrl+Alt+Space held"));
  EXPECT_EQ(run.report().loop, "main") << run.report();
  const twhitebox after = picture_rect(w, "held_keys_zoom_out.png");
  EXPECT_EQ(after.x2 - after.x1 + 1, 320) << "one step out: 50 %";
  EXPECT_EQ(after.y2 - after.y1 + 1, 240);
}

// With the combination held, each click is one step out and never reaches the tool: two clicks
// among the repeats with the move tool chosen (whose click with Ctrl and Alt would copy the layer
// and leave a step to take back) give 25 % and the info bar's undo buttons stay greyed.
TEST_F(HeldKeys, CtrlAltSpaceHeldZoomsOutOneStepAtEachClickAndTheToolTakesNone) {
  write_user_settings({{"ActiveTool", "1"}, {"BrushPreview", "FALSE"}});
  tprogramrun run;
  const Window w = start_and_wait(run);
  twhitebox before;
  ASSERT_NE(w, 0u);
  ASSERT_TRUE(open_new_image(run, before));
  before = picture_rect(w);
  ASSERT_EQ(before.x2 - before.x1 + 1, 640);
  // The undo buttons at the right end of the info bar, greyed while there is no step.
  auto undo_buttons = [&] {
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
  };
  const std::vector<uint8_t> no_step = undo_buttons();
  click_with_keys_held(run.display, run.window, 400, 400, XK_space, {XK_Control_L, XK_Alt_L}, 600, 800, 2);
  ASSERT_TRUE(run.settle("two clicks with Ctrl+Alt+Space held"));
  EXPECT_EQ(run.report().loop, "main") << run.report();
  const twhitebox after = picture_rect(w, "held_keys_zoom_out_twice.png");
  EXPECT_EQ(after.x2 - after.x1 + 1, 160) << "two steps out: 25 %";
  EXPECT_TRUE(undo_buttons() == no_step) << "a click reached the move tool";
}
