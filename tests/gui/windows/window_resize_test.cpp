// Resizing windows through the click dispatch in both forms: borders follow the mouse position,
// the grip the mouse movement, the minimum size holds, a window whose minimum and maximum width
// agree keeps its width, the solid form keeps free edges on the desktop, and the screen is clean.
#include "window_move_fixture.h"

namespace {

using WindowResize = MoveDesktop;

// The window lies at (100, 100, 399, 299) with a minimum of 120 x 120; the press and the last
// pointer position, and the rectangle expected in the outline and the solid form.
struct tresizecase {
  const char* what;
  int press_x, press_y, to_x, to_y;
  tpixelrect outline, solid;
  int32_t min_width = 120, max_width = 640;
};

const tresizecase resize_cases[] = {
    {"right border to the mouse", 399, 200, 459, 230, {100, 100, 459, 299}, {100, 100, 459, 299}},
    {"right border past the minimum", 398, 200, 150, 200, {100, 100, 219, 299}, {100, 100, 219, 299}},
    {"left border past the minimum", 100, 200, 380, 200, {280, 100, 399, 299}, {280, 100, 399, 299}},
    {"bottom-right corner", 398, 298, 450, 350, {100, 100, 450, 350}, {100, 100, 450, 350}},
    {"top border above the margin", 250, 100, 250, 30, {100, 30, 399, 299}, {100, 41, 399, 299}},
    {"grip by the movement", 393, 293, 423, 313, {100, 100, 429, 319}, {100, 100, 429, 319}},
    {"right border off the desktop", 399, 200, 660, 200, {100, 100, 660, 299}, {100, 100, 639, 299}},
    {"equal minimum and maximum width", 398, 298, 450, 350, {100, 100, 399, 350},
     {100, 100, 399, 350}, 300, 300},
};

TEST_F(WindowResize, EdgesFollowTheMouseWithinTheLimitsAndLeaveTheScreenClean) {
  open_window(20, 60, 250, 420, wf_close, "Behind");
  for (const int32_t smooth : {0, -1}) {
    smooth_movement = smooth;
    for (const tresizecase& c : resize_cases) {
      SCOPED_TRACE(std::string(c.what) + (smooth ? ", solid" : ", outline"));
      int32_t w = open_window(100, 100, 399, 299, wf_close | wf_resizable | wf_size_grip);
      window_table[w].min_width = c.min_width;
      window_table[w].max_width = c.max_width;
      const tscreencopy before = copy_screen();
      screen_before_release.clear();
      const int mid_x = (c.press_x + c.to_x) / 2, mid_y = (c.press_y + c.to_y) / 2;
      drag(w, c.press_x, c.press_y, {{mid_x, mid_y}, {c.to_x, c.to_y}});
      EXPECT_TRUE(has_rect(w, smooth ? c.solid : c.outline));
      ASSERT_FALSE(screen_before_release.empty());
      const tscreencopy during = screen_before_release;
      expect_clean(before);
      // The solid form shows the final picture while the button is still held.
      if (smooth) {
        EXPECT_EQ(screen_difference(during, copy_screen()), "");
      }
      close_window(w);
      redraw_desktop();
    }
  }
}

TEST_F(WindowResize, WithoutHoldTheCornerFollowsTheMouseUntilAClick) {
  for (const int32_t smooth : {0, -1}) {
    SCOPED_TRACE(smooth);
    smooth_movement = smooth;
    int32_t w = open_window(100, 100, 399, 299, wf_close | wf_resizable);
    const tscreencopy before = copy_screen();
    script_motion(399, 299);
    while (!scripted_events.empty()) processmessages();
    script_motion(420, 330);
    script_click(440, 340);
    resize_window(w, 0, -1, -1, 0, 0, -1);
    EXPECT_TRUE(has_rect(w, {100, 100, 440, 340}));
    expect_clean(before);
    while (!scripted_events.empty() || mouse_left) processmessages();
    close_window(w);
    redraw_desktop();
  }
}

}  // namespace
