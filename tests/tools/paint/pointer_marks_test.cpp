// The pointer feedback over an image window at the screen's right edge (picture 580..639 x
// 120..159 of a 640 x 480 screen): the brush outline, partly off the screen, puts back exactly what
// it covered; the clone cross-hair shown twice at one point leaves the screen as once, and hiding it
// gives the screen back; the ruler marks follow the pointer and vanish off the picture. Over a real
// image window, the outline lets a repaint of the canvas under it (an Undo, part of the picture,
// under a window lying over the canvas) show through when it moves on or hides.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "gui/surface/colors.h"
#include "render/canvas/canvas_repaint.h"
#include "render/canvas/image_window.h"
#include "render/canvas/undo_history.h"
#include "tools/dispatch/tools_setup.h"
#include "tools/paint/clone_dabs.h"
#include "tools/paint/pointer_marks.h"
#include "paint_fixture.h"

namespace {

class PointerMarks : public PaintTest {
 protected:
  int32_t image = 0, window = 0;

  void SetUp() override {
    PaintTest::SetUp();
    if (HasFatalFailure()) return;
    image = rgb_image(60, 40, 40, 80, 120);
    window = window_for(image, 556, 96, 639, 163, 580, 120, 639, 159);
    redraw_busy = 0;
    show_window(window);
    current_tool = tool_brush;
    brush_preview = -1;
    // A round stamp: its outline has clear corners and a translucent middle.
    tbytes round(20 * 20, 0);
    for (int32_t y = 0; y < 20; ++y)
      for (int32_t x = 0; x < 20; ++x)
        if ((x - 10) * (x - 10) + (y - 10) * (y - 10) < 81) round[static_cast<size_t>(y * 20 + x)] = 255;
    install_stamp(20, 20, round);
    brush_at(1).size = 20;
  }

  std::vector<uint32_t> screen_pixels() const {
    std::vector<uint32_t> all(static_cast<size_t>(screen_w) * screen_h);
    for (int32_t y = 0; y < screen_h; ++y)
      std::memcpy(all.data() + static_cast<size_t>(y) * screen_w,
                  static_cast<const uint8_t*>(screen->pixels) + static_cast<size_t>(y) * screen->pitch,
                  static_cast<size_t>(screen_w) * 4);
    return all;
  }
  int32_t changed(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) const {
    int32_t n = 0;
    for (size_t i = 0; i < a.size(); ++i) n += a[i] != b[i];
    return n;
  }
};

TEST_F(PointerMarks, AnOutlinePartlyOffTheScreenPutsBackExactlyWhatItCovered) {
  ASSERT_EQ(window_at(630, 140), window);
  const std::vector<uint32_t> before = screen_pixels();
  brushcursor_show(635, 140);
  const std::vector<uint32_t> drawn = screen_pixels();
  EXPECT_GT(changed(before, drawn), 0);
  for (int32_t x = 600; x < 625; ++x) EXPECT_EQ(screen_pixel(x, 140), before[140 * screen_w + x]) << "outside the outline";
  brushcursor_show(600, 140);
  EXPECT_EQ(screen_pixel(635, 140), before[140 * screen_w + 635]) << "the previous outline is taken away";
  EXPECT_NE(screen_pixel(600, 140), before[140 * screen_w + 600]);
  brushcursor_hide();
  EXPECT_EQ(changed(before, screen_pixels()), 0);
}

TEST_F(PointerMarks, TheOutlineStaysOffThePictureAndGoesOffThePaintingTools) {
  const std::vector<uint32_t> before = screen_pixels();
  brushcursor_show(600, 140);
  const std::vector<uint32_t> drawn = screen_pixels();
  brushcursor_show(565, 140);  // on the window, off the picture
  EXPECT_EQ(changed(drawn, screen_pixels()), 0);
  current_tool = tool_fill_can;
  brushcursor_show(600, 140);
  EXPECT_EQ(changed(before, screen_pixels()), 0);
}

TEST_F(PointerMarks, TheCrossHairShownTwiceAtOnePointLeavesTheScreenAsOnce) {
  set_clone_source(image, 10, 10);
  const std::vector<uint32_t> before = screen_pixels();
  clonesource_show(600, 140);
  const std::vector<uint32_t> once = screen_pixels();
  EXPECT_EQ(changed(before, once), 20) << "11 across and 11 down, the middle inverted twice";
  const uint32_t inverted = screen_pixel(590 + 3, 130);
  EXPECT_EQ((inverted ^ before[130 * screen_w + 593]) & 0xFFFFFFu, 0xFFFFFFu);
  clonesource_show(600, 140);
  EXPECT_EQ(changed(once, screen_pixels()), 0);
  clonesource_hide();
  EXPECT_EQ(changed(before, screen_pixels()), 0);
}

TEST_F(PointerMarks, WithTheOffsetFixedTheCrossHairFollowsThePointer) {
  set_clone_source(image, 10, 10);
  clone_state = 2;
  clone_offset_x = 20;
  clone_offset_y = 5;
  const std::vector<uint32_t> before = screen_pixels();
  clonesource_show(610, 140);  // image (30, 20): the source (10, 15)
  EXPECT_NE(screen_pixel(593, 135), before[135 * screen_w + 593]);
  clonesource_show(620, 150);  // the source (20, 25)
  EXPECT_EQ(screen_pixel(593, 135), before[135 * screen_w + 593]) << "the old cross-hair is inverted back";
  EXPECT_NE(screen_pixel(603, 145), before[145 * screen_w + 603]);
  clonesource_hide();
  EXPECT_EQ(changed(before, screen_pixels()), 0);
}

TEST_F(PointerMarks, TheRulerMarksFollowThePointerAndVanishOffThePicture) {
  show_rulers = -1;
  const tpixelrect area = canvas_area_rect(window);
  const std::vector<uint32_t> before = screen_pixels();
  draw_rulermarks(600, 140);
  EXPECT_NE(screen_pixel(area.x1 + 12, 140), before[140 * screen_w + area.x1 + 12]) << "left ruler";
  EXPECT_NE(screen_pixel(600, area.y1 + 12), before[static_cast<size_t>(area.y1 + 12) * screen_w + 600]) << "top ruler";
  EXPECT_EQ(changed(before, screen_pixels()), 9 + 9) << "each mark has nine pixels";
  draw_rulermarks(610, 150);
  EXPECT_EQ(screen_pixel(area.x1 + 12, 140), before[140 * screen_w + area.x1 + 12]);
  EXPECT_EQ(changed(before, screen_pixels()), 18);
  draw_rulermarks(565, 150);
  EXPECT_EQ(changed(before, screen_pixels()), 0);
}

TEST_F(PointerMarks, MarksOfAWindowThatMovedAreNotPutBack) {
  show_rulers = -1;
  const tpixelrect area = canvas_area_rect(window);
  const std::vector<uint32_t> before = screen_pixels();
  draw_rulermarks(600, 140);
  const uint32_t marked = screen_pixel(area.x1 + 12, 140);
  window_table[window].x1 -= 1;  // moved since: its old blocks are stale
  window_table[window].view_x1 += 1;
  window_table[window].view_x2 += 1;
  draw_rulermarks(600, 150);
  EXPECT_EQ(screen_pixel(area.x1 + 12, 140), marked);
  EXPECT_NE(marked, before[140 * screen_w + area.x1 + 12]);
}

}  // namespace

namespace {

// The brush outline over a real image window (built by the image window builders, painted by the
// canvas painter), with the tools' set-up in place and a brush click sent through the window's
// click dispatch, as the main loop hands it on.
class OutlineOverRepaints : public PaintTest {
 protected:
  int32_t image = 0, window = 0;

  void SetUp() override {
    PaintTest::SetUp();
    if (HasFatalFailure()) return;
    tools_setup();
    image = canvas_window_image(60, 40, window);
    ASSERT_NE(image, 0);
    current_tool = tool_brush;
    brush_preview = -1;
    install_solid_stamp(9, 9);
  }

  // The screen point of picture point (x, y).
  int32_t screen_x(int32_t x) const { return window_table[window].x1 + window_table[window].view_x1 + x; }
  int32_t screen_y(int32_t y) const { return window_table[window].y1 + window_table[window].view_y1 + y; }
  uint32_t white() const { return pack_color(255, 255, 255); }

  // A brush click at the screen point through the window's click dispatch.
  void click(int32_t sx, int32_t sy) {
    press_now(sx, sy);
    script_button(SDL_MOUSEBUTTONUP, sx, sy);
    click_window(window);
    while (!scripted_events.empty()) processmessages();
  }
};

// A brush click, its outline drawn over the dab with the pointer still there, Undo, and then the
// pointer moves away: the screen shows the picture as undone, not the dab the outline covered.
TEST_F(OutlineOverRepaints, UndoWithThePointerStillLeavesNoDabWhenThePointerMovesAway) {
  const int32_t sx = screen_x(20), sy = screen_y(20);
  click(sx, sy);
  ASSERT_EQ(undo_history[image].step_count, 1);
  brushcursor_show(sx, sy);
  image_undo(image);
  EXPECT_EQ(pixel_at(image, 1, 20, 20), (tbytes{255, 255, 255, 0})) << "the layer is undone";
  brushcursor_show(screen_x(45), screen_y(20));
  for (int32_t d = -4; d <= 4; d += 2) {
    EXPECT_EQ(screen_pixel(sx + d, sy), white()) << "row of the dab, offset " << d;
    EXPECT_EQ(screen_pixel(sx, sy + d), white()) << "column of the dab, offset " << d;
  }
  brushcursor_hide();
}

// The canvas repainted under part of the outline only (an effect's rows, a guide, a pan step): the
// outline is drawn again there, so it stays whole, and hiding it leaves the picture.
TEST_F(OutlineOverRepaints, ARepaintUnderPartOfTheOutlineKeepsItWhole) {
  const int32_t sx = screen_x(20), sy = screen_y(20);
  brushcursor_show(sx, sy);
  const uint32_t left_edge = screen_pixel(sx - 4, sy), right_edge = screen_pixel(sx + 4, sy);
  ASSERT_NE(left_edge, white()) << "the outline's left edge";
  ASSERT_NE(right_edge, white()) << "the outline's right edge";
  image_repaint_rect(image, 20, 0, 59, 39);  // the picture from the pointer's column on
  EXPECT_EQ(screen_pixel(sx + 4, sy), right_edge) << "drawn again where the canvas was repainted";
  EXPECT_EQ(screen_pixel(sx - 4, sy), left_edge);
  brushcursor_hide();
  EXPECT_EQ(screen_pixel(sx + 4, sy), white());
  EXPECT_EQ(screen_pixel(sx - 4, sy), white());
}

}  // namespace

namespace {

// A window lies over the canvas where the outline reaches (the outline is drawn over it): a repaint
// of the whole picture paints only what the window leaves visible, so the pixels kept under the
// outline there stay the window's, and hiding the outline gives the window back whole.
TEST_F(OutlineOverRepaints, ARepaintUnderAWindowOverTheCanvasKeepsThatWindowsPixels) {
  const int32_t sx = screen_x(20), sy = screen_y(20);
  int32_t cover = create_window(sx + 2, sy - 20, sx + 60, sy + 20, "Cover", 0);
  ASSERT_NE(cover, 0);
  show_window(cover);
  ASSERT_EQ(window_at(sx, sy), window);
  ASSERT_EQ(window_at(sx + 4, sy), cover);
  const uint32_t under = screen_pixel(sx + 4, sy);
  brushcursor_show(sx, sy);
  ASSERT_NE(screen_pixel(sx + 4, sy), under) << "the outline's right edge, over the window";
  image_repaint_rect(image, 0, 0, 59, 39);
  redraw_window(window);
  brushcursor_hide();
  EXPECT_EQ(screen_pixel(sx + 4, sy), under);
  EXPECT_EQ(screen_pixel(sx - 4, sy), white());
  close_window(cover);
}

}  // namespace
