// Moving windows by their title bar through the click dispatch: the dashed outline and the solid
// form, the screen they leave, the top margin of the solid form, the move that follows the mouse
// until a click, and the double click on the title.
#include "window_move_fixture.h"

namespace {

using WindowMove = MoveDesktop;

uint32_t background() { return static_cast<uint32_t>(skin_background_color) & 0xFFFFFF; }

TEST_F(WindowMove, OutlineFollowsTheMouseAndTheScreenIsCleanAfterwards) {
  const int32_t behind = open_window(40, 150, 240, 400, wf_close, "Behind");
  const int32_t w = open_window(100, 100, 299, 249, wf_close);
  const tscreencopy before = copy_screen();
  // Up into the top bar: the outline may go there.
  drag(w, 130, 110, {{140, 90}, {150, 60}, {170, 10}});
  EXPECT_TRUE(has_rect(w, {140, 0, 339, 149}));

  ASSERT_FALSE(screen_before_release.empty());
  const tscreencopy& during = screen_before_release;
  // The outline is drawn over the top bar and the window still stands where it was.
  int32_t dashes = 0;
  for (int x = 140; x <= 339; ++x) dashes += copy_pixel(during, x, 0) != copy_pixel(before, x, 0);
  EXPECT_GT(dashes, 100);
  EXPECT_EQ(screen_difference(during, before, 101, 150, 298, 248), "");

  expect_clean(before);
  EXPECT_EQ(pixel_at(290, 240), copy_pixel(before, 290, 380)) << "the window behind";
  EXPECT_EQ(pixel_at(250, 200), background());
  EXPECT_TRUE(has_rect(behind, {40, 150, 240, 400}));
}

TEST_F(WindowMove, SolidFollowsTheMouseUnderToolWindowsAndOverOthers) {
  smooth_movement = -1;
  open_window(50, 150, 250, 350, wf_close, "Behind");
  const int32_t w = open_window(200, 100, 399, 249, wf_close);
  open_window(320, 120, 420, 300, wf_tool | wf_close, "Tool");
  const tscreencopy before = copy_screen();
  drag(w, 230, 110, {{240, 130}, {300, 170}, {330, 210}});
  EXPECT_TRUE(has_rect(w, {300, 200, 499, 349}));
  ASSERT_FALSE(screen_before_release.empty());
  // While the button was still held the screen already showed the final picture.
  const tscreencopy during = screen_before_release;
  expect_clean(before);
  EXPECT_EQ(screen_difference(during, copy_screen()), "");
  EXPECT_EQ(move_image, nullptr);
  EXPECT_EQ(move_image_pending, 0);
}

TEST_F(WindowMove, SolidKeepsTheTitleBelowTheTopMarginAndTheOutlineDoesNot) {
  struct tcase {
    int32_t smooth;
    int32_t top;
  };
  for (const tcase c : {tcase{-1, 19 + 22}, tcase{0, 0}}) {
    SCOPED_TRACE(c.smooth);
    smooth_movement = c.smooth;
    int32_t w = open_window(100, 100, 299, 249, wf_close);
    drag(w, 130, 110, {{130, 60}, {130, 10}});
    EXPECT_TRUE(has_rect(w, {100, c.top, 299, c.top + 149}));
    close_window(w);
    redraw_desktop();
  }
}

// Dragged into the bottom-left corner, where the pointer ends on the edge of the program's window,
// a window keeps a piece of its title on the desktop to take hold of again, in both forms.
TEST_F(WindowMove, ADraggedWindowKeepsAPieceOfItsTitleOnTheDesktop) {
  for (const int32_t smooth : {0, -1}) {
    SCOPED_TRACE(smooth);
    smooth_movement = smooth;
    int32_t w = open_window(100, 100, 299, 249, wf_close | wf_modal);
    drag(w, 270, 110, {{150, 300}, {0, screen_h - 1}});
    // 40 columns of the title on the desktop, the title bar above the desktop's bottom edge.
    EXPECT_TRUE(has_rect(w, {-160, desktop_area.y2 - 18, 39, desktop_area.y2 - 18 + 149}))
        << window_table[w].x1 << "," << window_table[w].y1 << "," << window_table[w].x2 << "," << window_table[w].y2;
    close_window(w);
    redraw_desktop();
  }
}

TEST_F(WindowMove, WithoutHoldTheWindowFollowsTheMouseUntilAClick) {
  for (const int32_t smooth : {0, -1}) {
    SCOPED_TRACE(smooth);
    smooth_movement = smooth;
    int32_t w = open_window(100, 100, 299, 249, wf_close);
    const tscreencopy before = copy_screen();
    script_motion(150, 150);
    while (!scripted_events.empty()) processmessages();
    script_motion(170, 160);
    script_motion(200, 180);
    script_click(200, 180);
    move_window(w, 0);
    EXPECT_TRUE(has_rect(w, {150, 130, 349, 279}));
    expect_clean(before);
    ASSERT_EQ(scripted_events.size(), 1u) << "the move ended at the click's press";
    EXPECT_EQ(scripted_events.front().type, SDL_MOUSEBUTTONUP);
    while (mouse_left) processmessages();
    close_window(w);
    redraw_desktop();
  }
}

TEST_F(WindowMove, FixedWindowStaysWhereItIs) {
  const int32_t w = open_window(100, 100, 299, 249, wf_close | wf_fixed);
  press_now(130, 110);
  script_motion(200, 200);
  script_button(SDL_MOUSEBUTTONUP, 200, 200);
  move_window(w, -1);
  solid_move_window(w, -1);
  EXPECT_TRUE(has_rect(w, {100, 100, 299, 249}));
}

// Two title presses at one point that do not move the window act as a double click, in both forms
// and for a maximised window too (the solid form's top margin does not move it on a click).
TEST_F(WindowMove, TwoStillTitlePressesAtOnePointMaximiseAndRestore) {
  for (const int32_t smooth : {0, -1}) {
    SCOPED_TRACE(smooth);
    smooth_movement = smooth;
    title_click_pending = 0;
    int32_t w = open_window(100, 100, 399, 299, wf_close | wf_maximize);
    auto title_click = [&](int dx) {
      int32_t x, y;
      title_point(w, x, y);
      drag(w, x + dx, y, {});
    };
    title_click(0);
    EXPECT_FALSE(window_is_maximized(w));
    EXPECT_EQ(title_click_pending, -1);
    title_click(0);
    EXPECT_TRUE(window_is_maximized(w));
    EXPECT_EQ(title_click_pending, 0);
    // Another point breaks the pair; the next press there starts a new one.
    title_click(0);
    title_click(20);
    title_click(20);
    EXPECT_TRUE(window_is_maximized(w));
    title_click(20);
    EXPECT_FALSE(window_is_maximized(w));
    // A press that moves the window is no title click.
    int32_t x, y;
    title_point(w, x, y);
    drag(w, x, y, {{x + 10, y + 10}});
    EXPECT_EQ(title_click_pending, 0);
    close_window(w);
    redraw_desktop();
  }
}

}  // namespace
