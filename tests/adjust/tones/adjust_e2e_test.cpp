// Levels and Curves in the real program on the test display. A grey ramp (black at the left, white
// at the right, in a pure red frame that neither adjustment changes) opens from the command line;
// Ctrl+L opens "Adjust levels", a drag of the black input marker from 0 to 30 darkens the ramp's
// dark part in the preview, and OK keeps it; Ctrl+M opens "Adjust curves...", a drag of the master
// curve's first point brightens the preview, and Cancel puts the levelled ramp back. Each dialog
// is found by its active title bar; the ramp is counted where no dialog covers it. The screens go
// to artifacts/levels_dialog.png, levels_preview.png, levels_applied.png, curves_preview.png and
// curves_cancelled.png. On the same ramp Ctrl+I inverts the picture at once (one Ctrl+Z takes it
// back); Ctrl+U, Ctrl+B and Shift+Ctrl+U open "Adjust Hue and Saturation", "Adjust color balance"
// and "Desaturate...", whose Esc leaves the picture as it was (artifacts/inverted.png,
// hue_dialog.png, balance_dialog.png, desaturate_dialog.png).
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

struct tpicture {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;
  const uint8_t* at(int x, int y) const { return &rgb[(size_t(y) * width + x) * 3]; }
};

class AdjustRun : public ProgramTest {
 protected:
  tpicture picture(Window w, const char* artefact = nullptr) {
    tpicture p;
    window_picture(session.display, w, p.width, p.height, p.rgb, artefact);
    return p;
  }
  // The ramp's pixels that are grey (r = g = b) and below 60 (its dark part), inside its pure red
  // frame (which neither adjustment changes: 0 and 255 stay) and outside the box given (a dialog
  // over it). -1 when the frame is not found.
  static int dark_ramp(const tpicture& p, const tbox& hidden) {
    tbox frame{p.width, p.height, -1, -1};
    for (int y = 42; y < p.height - 20; ++y)
      for (int x = 0; x < p.width; ++x) {
        const uint8_t* c = p.at(x, y);
        if (c[0] != 255 || c[1] != 0 || c[2] != 0) continue;
        frame.x1 = std::min(frame.x1, x), frame.y1 = std::min(frame.y1, y);
        frame.x2 = std::max(frame.x2, x), frame.y2 = std::max(frame.y2, y);
      }
    if (frame.x2 < frame.x1) return -1;
    int n = 0;
    for (int y = frame.y1; y <= frame.y2; ++y)
      for (int x = frame.x1; x <= frame.x2; ++x) {
        if (x >= hidden.x1 && x <= hidden.x2 && y >= hidden.y1 && y <= hidden.y2) continue;
        const uint8_t* c = p.at(x, y);
        n += c[0] == c[1] && c[1] == c[2] && c[0] < 60;
      }
    return n;
  }
  // The ramp as the picture shows it: the pixels of its frame's box. The rest of the window may
  // change between two pictures without any change of the image (the status bar's memory readout).
  static std::vector<uint8_t> ramp_of(const tpicture& p, const tbox& frame) {
    std::vector<uint8_t> rgb;
    for (int y = frame.y1; y <= frame.y2; ++y) rgb.insert(rgb.end(), p.at(frame.x1, y), p.at(frame.x2, y) + 3);
    return rgb;
  }
  // The ramp's red frame in the picture; x2 < x1 when none.
  static tbox red_frame(const tpicture& p) {
    tbox frame{p.width, p.height, -1, -1};
    for (int y = 42; y < p.height - 20; ++y)
      for (int x = 0; x < p.width; ++x) {
        const uint8_t* c = p.at(x, y);
        if (c[0] != 255 || c[1] != 0 || c[2] != 0) continue;
        frame.x1 = std::min(frame.x1, x), frame.y1 = std::min(frame.y1, y);
        frame.x2 = std::max(frame.x2, x), frame.y2 = std::max(frame.y2, y);
      }
    return frame;
  }
  static std::string ramp_file(const ttempdir& dir) {
    const std::string ramp = dir.file("ramp.png");
    write_rgb_png(ramp, 772, 404, [] {
      std::vector<uint8_t> rgb;
      for (int y = 0; y < 404; ++y)
        for (int x = 0; x < 772; ++x) {
          const bool frame = x < 2 || y < 2 || x >= 770 || y >= 402;
          const uint8_t v = uint8_t(std::clamp((x - 2) / 3, 0, 255));
          rgb.insert(rgb.end(), {frame ? uint8_t(255) : v, frame ? uint8_t(0) : v, frame ? uint8_t(0) : v});
        }
      return rgb;
    }());
    return ramp;
  }
  // The dialog of that width and object height that came up: its title bar (the only active one),
  // its controls' origin (2 columns right of the bar's left end, 22 rows below its top, under the
  // shipped skin) and the box it covers.
  bool find_dialog(Window w, int width, int height, int& x, int& y, tbox& box) {
    const tpicture p = picture(w);
    ttitlebar bar;
    if (!find_title_bar(p.rgb, p.width, p.height, width - 12, width + 12, bar)) return false;
    x = bar.left + 2, y = bar.top + 22;
    box = tbox{bar.left - 8, bar.top - 8, bar.right + 8, y + height + 8};
    return true;
  }
};

TEST_F(AdjustRun, LevelsByItsShortcutDarkensTheRampAndCurvesCancelLeavesIt) {
  // A grey ramp of 256 levels, 3 columns each, 400 rows high, inside a 2-pixel pure red frame: wide
  // enough that its dark left part shows beside the dialogs, which open over its middle.
  const std::string ramp = dir.file("ramp.png");
  ASSERT_TRUE(write_rgb_png(ramp, 772, 404, [] {
    std::vector<uint8_t> rgb;
    for (int y = 0; y < 404; ++y)
      for (int x = 0; x < 772; ++x) {
        const bool frame = x < 2 || y < 2 || x >= 770 || y >= 402;
        const uint8_t v = uint8_t(std::clamp((x - 2) / 3, 0, 255));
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
  const tpicture opened = picture(w);

  ASSERT_TRUE(run.key(XK_l, {XK_Control_L}));
  ASSERT_TRUE(focused_window_is(run.report(), "Adjust levels")) << run.errors();
  EXPECT_EQ(run.report().loop, "adjust") << run.report();
  int x = 0, y = 0;
  tbox levels;
  ASSERT_TRUE(find_dialog(w, 300, 280, x, y, levels)) << "the Levels dialog's title bar";
  const int dark_before = dark_ramp(opened, levels);
  ASSERT_GT(dark_before, 1000) << "the ramp's dark part shows beside the dialog";
  picture(w, "levels_dialog.png");
  // The input strip (17, 150) - (272, 158): x = the value; the black marker from 0 to 30.
  ASSERT_TRUE(run.drag(x + 17, y + 154, x + 17 + 30, y + 154));
  EXPECT_GT(dark_ramp(picture(w, "levels_preview.png"), levels), dark_before + 1000) << "the preview darkens the ramp";
  ASSERT_TRUE(run.click(x + 254, y + 18));  // OK
  EXPECT_FALSE(run.report().modal) << run.report();
  const tpicture applied = picture(w, "levels_applied.png");
  EXPECT_GT(dark_ramp(applied, levels), dark_before + 1000) << "OK keeps the levels";

  ASSERT_TRUE(run.key(XK_m, {XK_Control_L}));
  ASSERT_TRUE(focused_window_is(run.report(), "Adjust curves...")) << run.errors();
  tbox curves;
  ASSERT_TRUE(find_dialog(w, 357, 345, x, y, curves)) << "the Curves dialog's title bar";
  const int dark_applied = dark_ramp(applied, curves);
  // The graph's inside starts at (22, 26); the master's first point (64, 64) lies at
  // (22 + 64, 26 + 255 - 64); dragged 70 up it brightens the dark levels beside the dialog.
  ASSERT_TRUE(run.drag(x + 86, y + 217, x + 86, y + 147));
  EXPECT_LT(dark_ramp(picture(w, "curves_preview.png"), curves), dark_applied - 1000)
      << "the curves preview brightens the ramp";
  ASSERT_TRUE(run.click(x + 357 - 35, y + 52));  // Cancel
  EXPECT_FALSE(run.report().modal) << run.report();
  EXPECT_EQ(dark_ramp(picture(w, "curves_cancelled.png"), curves), dark_applied)
      << "Cancel puts the levelled ramp back";
  // Ctrl+Q asks about the changed image; No ends the program.
  ASSERT_TRUE(run.key(XK_q, {XK_Control_L}));
  ASSERT_EQ(run.report().loop, "question") << run.report();
  run.end_with_key(XK_n);
}

TEST_F(AdjustRun, InvertByItsShortcutAndHueCancelledLeaveThePictureAsSaid) {
  write_user_settings({});
  tprogramrun run;
  const Window w = start_and_wait(run, {ramp_file(dir)});
  ASSERT_NE(w, 0u) << run.errors();
  ASSERT_TRUE(run.park_pointer());
  const tpicture opened = picture(w);
  const tbox frame = red_frame(opened);
  ASSERT_LT(frame.x1, frame.x2) << "the ramp's frame";
  // Inside the frame at its left end (black) and right end (white), half-way down.
  const int ym = (frame.y1 + frame.y2) / 2, xl = frame.x1 + 6, xr = frame.x2 - 6;
  ASSERT_LT(opened.at(xl, ym)[0], 10);
  ASSERT_GT(opened.at(xr, ym)[0], 245);

  ASSERT_TRUE(run.key(XK_i, {XK_Control_L}));
  const tpicture inverted = picture(w, "inverted.png");
  EXPECT_GT(inverted.at(xl, ym)[0], 245) << "black turned white";
  EXPECT_LT(inverted.at(xr, ym)[0], 10) << "white turned black";
  const uint8_t* cyan = inverted.at(frame.x1, ym);
  EXPECT_EQ((std::vector<uint8_t>{cyan[0], cyan[1], cyan[2]}), (std::vector<uint8_t>{0, 255, 255})) << "the red frame";
  ASSERT_TRUE(run.key(XK_z, {XK_Control_L}));
  EXPECT_EQ(ramp_of(picture(w, "undone.png"), frame), ramp_of(opened, frame)) << "one undo gives the ramp back";

  ASSERT_TRUE(run.key(XK_u, {XK_Control_L}));
  ASSERT_TRUE(focused_window_is(run.report(), "Adjust Hue and Saturation")) << run.errors();
  EXPECT_EQ(run.report().loop, "adjust") << run.report();
  int x = 0, y = 0;
  tbox hue;
  ASSERT_TRUE(find_dialog(w, 280, 170, x, y, hue)) << "the hue dialog's title bar";
  picture(w, "hue_dialog.png");
  ASSERT_TRUE(run.key(XK_Escape));
  EXPECT_FALSE(run.report().modal) << run.report();
  EXPECT_EQ(ramp_of(picture(w, "hue_cancelled.png"), frame), ramp_of(opened, frame)) << "Esc leaves the ramp";
  // Colour balance (Ctrl+B) and Desaturate (Shift+Ctrl+U) come up by their shortcuts too.
  struct tshortcut {
    KeySym key;
    std::vector<KeySym> modifiers;
    const char* title;
    const char* artefact;
  };
  for (const tshortcut& k : {tshortcut{XK_b, {XK_Control_L}, "Adjust color balance", "balance_dialog.png"},
                             tshortcut{XK_u, {XK_Shift_L, XK_Control_L}, "Desaturate...", "desaturate_dialog.png"}}) {
    ASSERT_TRUE(run.key(k.key, k.modifiers));
    ASSERT_TRUE(focused_window_is(run.report(), k.title)) << k.title << run.errors();
    picture(w, k.artefact);
    ASSERT_TRUE(run.key(XK_Escape));
    EXPECT_EQ(ramp_of(picture(w), frame), ramp_of(opened, frame)) << k.title << ": Esc leaves the ramp";
  }
  // The inversion and its undo left the image marked changed: Ctrl+Q asks, No ends the program.
  ASSERT_TRUE(run.key(XK_q, {XK_Control_L}));
  ASSERT_EQ(run.report().loop, "question") << run.report();
  run.end_with_key(XK_n);
}

}  // namespace
