// What a person sees of the info bar in the real program on the test display: a position with a
// dragged size is read out whole, in the colour icon's place, while the icon stands beside a short
// readout (artifacts looks_infobar_colour.png, looks_infobar_size.png); the brush button shows the
// brush's preview whole (looks_infobar_brush.png); the fill can's "Ignore transparency" is written
// whole, the next check box after it (looks_infobar_fill.png).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "gui/text/font.h"
#include "gui/text/text_draw.h"
#include "support/build_files.h"
#include "support/program_session.h"

namespace {

constexpr int bars_screen_w = 1024, bars_screen_h = 768;
// The info bar's rows on the screen, under the menu bar.
constexpr int bar_top = 19;

bool bars_dark(const uint8_t* p) { return std::max({p[0], p[1], p[2]}) < 100; }
bool bars_red(const uint8_t* p) { return p[0] > 150 && p[1] < 80 && p[2] < 80; }

class LooksBars : public ProgramTest {
 protected:
  std::vector<uint8_t> picture(Window w, const char* artefact = nullptr) {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
    if (!window_picture(session.display, w, width, height, rgb, artefact) || width != bars_screen_w ||
        height != bars_screen_h)
      return {};
    return rgb;
  }
  static const uint8_t* at(const std::vector<uint8_t>& rgb, int x, int y) {
    return &rgb[(static_cast<size_t>(y) * bars_screen_w + x) * 3];
  }
  // The pixels of (x1, y1)-(x2, y2) that pass the test.
  template <class F>
  static int count_in(const std::vector<uint8_t>& rgb, int x1, int y1, int x2, int y2, F test) {
    int n = 0;
    for (int y = y1; y <= y2 && !rgb.empty(); ++y)
      for (int x = x1; x <= x2; ++x) n += test(at(rgb, x, y));
    return n;
  }
};

}  // namespace

TEST_F(LooksBars, ASizeReadoutTakesTheColourIconsPlace) {
  write_user_settings({});
  // A photo large enough that a drag over it reads out four-digit positions and sizes.
  constexpr int photo_w = 6000, photo_h = 4000;
  const uint8_t colour[3] = {90, 140, 200};
  const std::string photo = dir.file("large.png");
  std::vector<uint8_t> rgb(size_t{photo_w} * photo_h * 3);
  for (size_t i = 0; i < rgb.size(); i += 3) std::copy(colour, colour + 3, &rgb[i]);
  ASSERT_TRUE(write_rgb_png(photo, photo_w, photo_h, rgb));
  rgb.clear();
  tprogramrun run;
  Display* d = session.display;
  const Window w = start_program_until(
      run, d, program, home, [](const treadyreport& r) { return !r.modal && r.image != 0; },
      "the main loop with the photo", {}, {photo});
  ASSERT_NE(w, 0u);
  // The photo's box on the screen.
  std::vector<uint8_t> shown = picture(w);
  int x1 = bars_screen_w, y1 = bars_screen_h, x2 = -1, y2 = -1;
  for (int y = bar_top + 23; y < bars_screen_h - 20 && !shown.empty(); ++y)
    for (int x = 70; x < bars_screen_w; ++x)
      if (std::equal(colour, colour + 3, at(shown, x, y)))
        x1 = std::min(x1, x), y1 = std::min(y1, y), x2 = std::max(x2, x), y2 = std::max(y2, y);
  ASSERT_GT(x2 - x1, 300) << "the photo shows";
  ASSERT_GT(y2 - y1, 200) << "the photo shows";

  // The colour icon's 16 x 16 cell, 113 pixels left of the bar's right end; the icon is a pipette
  // with one red pixel.
  const int icon_x = bars_screen_w - 1 - 113, icon_y = bar_top + 3;
  ASSERT_TRUE(run.key(XK_q)) << "the selection tool";
  ASSERT_TRUE(run.move((x1 + x2) / 2, (y1 + y2) / 2));
  shown = picture(w, "looks_infobar_colour.png");
  const int icon_red = count_in(shown, icon_x, icon_y, icon_x + 15, icon_y + 15, bars_red);
  const int icon_dark = count_in(shown, icon_x, icon_y, icon_x + 15, icon_y + 15, bars_dark);
  EXPECT_EQ(icon_red, 1) << "the colour icon stands beside the position and the colour";
  EXPECT_GT(icon_dark, 10);
  const std::vector<uint8_t> with_icon = shown;

  // A drag from the photo's middle to near its bottom right, the button still held: the readout
  // of its corner and size ("3000,2000  2990x1990 px") is longer than the room before the icon.
  const int sx = (x1 + x2) / 2, sy = (y1 + y2) / 2;
  point_at(d, w, sx, sy);
  press_button(d, 1, true);
  hand_pause();
  for (int step = 1; step <= 10; ++step) {
    point_at(d, w, sx + (x2 - 3 - sx) * step / 10, sy + (y2 - 3 - sy) * step / 10);
    hand_pause(drag_step_ms);
  }
  ASSERT_TRUE(run.settle("the drag over the photo"));
  EXPECT_EQ(run.report().loop, "held") << run.report();
  shown = picture(w, "looks_infobar_size.png");
  press_button(d, 1, false);
  ASSERT_TRUE(run.settle("the release"));
  EXPECT_EQ(count_in(shown, icon_x, icon_y, icon_x + 15, icon_y + 15, bars_red), 0) << "the icon under the text";
  // The text runs on through the icon's column: its letters, not the pipette's diagonal.
  EXPECT_GT(count_in(shown, icon_x, icon_y, icon_x + 15, icon_y + 15, bars_dark), 5) << "the readout reaches the column";
  // Of the pipette's dark pixels few stay dark: those the letters happen to cover.
  int kept = 0;
  for (int y = icon_y; y <= icon_y + 15; ++y)
    for (int x = icon_x; x <= icon_x + 15; ++x) kept += bars_dark(at(with_icon, x, y)) && bars_dark(at(shown, x, y));
  EXPECT_LT(kept, icon_dark * 2 / 3) << "of the icon's " << icon_dark << " dark pixels";
}

// The brush button is a bevel over the brush's preview: a 9 x 9 square brush shows whole in it.
TEST_F(LooksBars, TheBrushButtonShowsTheWholePreview) {
  write_user_settings({{"ActiveBrush", "12"}});  // "Square 9"
  tprogramrun run;
  const Window w = start_and_wait(run);
  ASSERT_NE(w, 0u);
  ASSERT_TRUE(run.key(XK_b)) << "the brush";
  const std::vector<uint8_t> shown = picture(w, "looks_infobar_brush.png");
  ASSERT_FALSE(shown.empty());
  // The button: x 124 to 141 of the bar, its rows 2 to 19.
  const int bx1 = 124, by1 = bar_top + 2, bx2 = 141, by2 = bar_top + 19;
  int x1 = bx2, y1 = by2, x2 = bx1, y2 = by1;
  for (int y = by1; y <= by2; ++y)
    for (int x = bx1; x <= bx2; ++x)
      if (bars_dark(at(shown, x, y))) x1 = std::min(x1, x), y1 = std::min(y1, y), x2 = std::max(x2, x), y2 = std::max(y2, y);
  EXPECT_EQ(count_in(shown, bx1, by1, bx2, by2, bars_dark), 9 * 9);
  EXPECT_EQ(x2 - x1 + 1, 9);
  EXPECT_EQ(y2 - y1 + 1, 9);
  run.quit_with_ctrl_q();
}

// The fill can's first check box's caption is written whole: the letters of "Ignore
// transparency" span its width in the interface font, and the next box stands after them.
TEST_F(LooksBars, TheFillCansCaptionsAreNotCut) {
  ASSERT_TRUE(load_interface_font(program_file("unicx86.dat")));
  current_face = 0;
  const int caption_width = text_width("Ignore transparency");
  write_user_settings({});
  tprogramrun run;
  const Window w = start_and_wait(run);
  ASSERT_NE(w, 0u);
  ASSERT_TRUE(run.key(XK_f)) << "the fill can";
  const std::vector<uint8_t> shown = picture(w, "looks_infobar_fill.png");
  ASSERT_FALSE(shown.empty());
  // The caption starts 15 pixels right of its box, which stands at 86 of the page (95 on the bar).
  // Its letters are dark; a check box's inside is pure white, which neither letters nor the bar
  // have.
  const int caption_x = 95 + 86 + 15;
  int last_letter = -1, next_box = -1;  // columns from the caption's start
  for (int x = caption_x; x < caption_x + caption_width + 40 && next_box < 0; ++x)
    for (int y = bar_top + 4; y <= bar_top + 18; ++y) {
      const uint8_t* p = at(shown, x, y);
      if (p[0] == 255 && p[1] == 255 && p[2] == 255) {
        next_box = x - caption_x;
        break;
      }
      if (bars_dark(p)) last_letter = x - caption_x;
    }
  EXPECT_GE(last_letter, caption_width - 3) << "the caption's last letters show";
  EXPECT_GT(next_box, caption_width) << "the next check box stands after the caption";
  run.quit_with_ctrl_q();
}
