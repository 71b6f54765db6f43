// Levels and Curves in the real program on the test display. A grey ramp (black at the left, white
// at the right, in a pure red frame that neither adjustment changes) opens from the command line; Ctrl+L opens "Adjust levels", a drag of the black
// input marker from 0 to 100 darkens the ramp's left part in the preview, and OK keeps it; Ctrl+M
// opens "Adjust curves...", a drag of the master curve's middle point brightens the preview, and
// Cancel puts the levelled ramp back. Each dialog's place is place_window's (dialog_origin). The
// screens go to artifacts/levels_dialog.png, levels_preview.png, levels_applied.png,
// curves_preview.png and curves_cancelled.png.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/program_session.h"
#include "support/screenshot.h"

namespace {

struct tbox {
  int x1 = 0, y1 = 0, x2 = -1, y2 = -1;
};

class AdjustRun : public ProgramTest {
 protected:
  // The ramp's pixels that are grey (r = g = b) and below 60 (its dark part), inside its pure red
  // frame (which neither adjustment changes: 0 and 255 stay) and outside the dialog's box. -1 when
  // the frame is not found.
  int dark_ramp(Window w, const tbox& dialog, const char* artefact = nullptr) {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
    if (!window_picture(session.display, w, width, height, rgb, artefact)) return -1;
    auto at = [&](int x, int y) { return &rgb[(size_t(y) * width + x) * 3]; };
    tbox frame{width, height, -1, -1};
    for (int y = 42; y < height - 20; ++y)
      for (int x = 0; x < width; ++x) {
        const uint8_t* p = at(x, y);
        if (p[0] != 255 || p[1] != 0 || p[2] != 0) continue;
        frame.x1 = std::min(frame.x1, x), frame.y1 = std::min(frame.y1, y);
        frame.x2 = std::max(frame.x2, x), frame.y2 = std::max(frame.y2, y);
      }
    if (frame.x2 < frame.x1) return -1;
    int n = 0;
    for (int y = frame.y1; y <= frame.y2; ++y)
      for (int x = frame.x1; x <= frame.x2; ++x) {
        if (x >= dialog.x1 && x <= dialog.x2 && y >= dialog.y1 && y <= dialog.y2) continue;
        const uint8_t* p = at(x, y);
        n += p[0] == p[1] && p[1] == p[2] && p[0] < 60;
      }
    return n;
  }
  // The object origin of a dialog of the place size given, as place_window puts it, and the box it
  // covers (its frame and a margin included).
  tbox dialog_at(Window w, int width, int height, int& x, int& y) {
    XWindowAttributes a{};
    XGetWindowAttributes(session.display, w, &a);
    dialog_origin(a.width, a.height, width, height, x, y);
    return tbox{x - 15, y - 30, x + width + 15, y + height + 15};
  }
};

TEST_F(AdjustRun, LevelsByItsShortcutDarkensTheRampAndCurvesCancelLeavesIt) {
  // A 256 x 160 grey ramp inside a 2-pixel pure red frame.
  const std::string ramp = dir.file("ramp.png");
  ASSERT_TRUE(write_rgb_png(ramp, 260, 164, [] {
    std::vector<uint8_t> rgb;
    for (int y = 0; y < 164; ++y)
      for (int x = 0; x < 260; ++x) {
        const bool frame = x < 2 || y < 2 || x >= 258 || y >= 162;
        const uint8_t v = uint8_t(std::clamp(x - 2, 0, 255));
        rgb.insert(rgb.end(), {frame ? uint8_t(255) : v, frame ? uint8_t(0) : v, frame ? uint8_t(0) : v});
      }
    return rgb;
  }()));
  write_user_settings({});
  tprogramrun run;
  const Window w = start_and_wait(run, {ramp});
  ASSERT_NE(w, 0u) << run.errors();
  ASSERT_NE(run.report().image, 0) << run.report();
  ASSERT_TRUE(run.park_pointer());

  int x = 0, y = 0;
  const tbox levels = dialog_at(w, 300, 280, x, y);
  const int dark_before = dark_ramp(w, levels);
  ASSERT_GT(dark_before, 0) << "the ramp's frame is found";
  ASSERT_TRUE(run.key(XK_l, {XK_Control_L}));
  ASSERT_TRUE(focused_window_is(run.report(), "Adjust levels")) << run.errors();
  EXPECT_EQ(run.report().loop, "adjust") << run.report();
  dark_ramp(w, levels, "levels_dialog.png");
  // The input strip (17, 150) - (272, 158): x = the value; the black marker from 0 to 100.
  ASSERT_TRUE(run.drag(x + 17, y + 154, x + 17 + 100, y + 154));
  EXPECT_GT(dark_ramp(w, levels, "levels_preview.png"), dark_before + 1000) << "the preview darkens the ramp";
  ASSERT_TRUE(run.click(x + 254, y + 18));  // OK
  EXPECT_FALSE(run.report().modal) << run.report();
  EXPECT_GT(dark_ramp(w, levels, "levels_applied.png"), dark_before + 1000) << "OK keeps the levels";

  const tbox curves = dialog_at(w, 357, 345, x, y);
  const int dark_applied = dark_ramp(w, curves);
  ASSERT_TRUE(run.key(XK_m, {XK_Control_L}));
  ASSERT_TRUE(focused_window_is(run.report(), "Adjust curves...")) << run.errors();
  // The graph's inside starts at (22, 26); the master's middle point (128, 128) lies at
  // (22 + 128, 26 + 255 - 128); dragged 70 up it brightens the levels between black and white.
  ASSERT_TRUE(run.drag(x + 150, y + 153, x + 150, y + 83));
  EXPECT_LT(dark_ramp(w, curves, "curves_preview.png"), dark_applied) << "the curves preview brightens the ramp";
  ASSERT_TRUE(run.click(x + 357 - 35, y + 52));  // Cancel
  EXPECT_FALSE(run.report().modal) << run.report();
  EXPECT_EQ(dark_ramp(w, curves, "curves_cancelled.png"), dark_applied) << "Cancel puts the levelled ramp back";
  run.quit_with_ctrl_q();
}

}  // namespace
