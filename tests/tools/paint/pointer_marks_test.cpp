// The pointer feedback over an image window at the screen's right edge (picture 580..639 x
// 120..159 of a 640 x 480 screen): the brush outline, partly off the screen, puts back exactly what
// it covered; the clone cross-hair shown twice at one point leaves the screen as once, and hiding it
// gives the screen back; the ruler marks follow the pointer and vanish off the picture.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "render/canvas/image_window.h"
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
