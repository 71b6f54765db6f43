// Fill with and the Information window in the real program on the test display. On a new white
// image Edit > Fill with > "Custom color..." (Alt+E, F, C) puts up the "Fill with..." dialog; its OK
// opens the custom colour picker (a modal tool window); red is picked in its colour field, its OK
// fills the picture red, and one Ctrl+Z gives the white back. Image > "Information" (Alt+I, F)
// opens the Information window. The screens are kept as artifacts/fill_with_dialog.png,
// fill_color_picker.png, fill_applied.png and image_information.png.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "support/program_session.h"

namespace {

class FillInfoRun : public ProgramTest {
 protected:
  struct tpicture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
    const uint8_t* at(int x, int y) const { return rgb.data() + (static_cast<size_t>(y) * width + x) * 3; }
  };
  tpicture picture(Window w, const char* artefact = nullptr) {
    tpicture p;
    window_picture(session.display, w, p.width, p.height, p.rgb, artefact);
    return p;
  }
  // The box of the desktop's rows whose changed pixels run about the width given: a window of that
  // width that came up over what was there before.
  static bool window_came_up(const tpicture& before, const tpicture& after, int width, int& x2, int& y2) {
    int left = after.width, top = after.height, right = -1, bottom = -1;
    if (before.width != after.width || before.height != after.height) return false;
    for (int y = 20; y < after.height - 20; ++y) {
      int first = -1, last = -1;
      for (int x = 0; x < after.width; ++x)
        if (!std::equal(before.at(x, y), before.at(x, y) + 3, after.at(x, y))) {
          if (first < 0) first = x;
          last = x;
        }
      if (first < 0 || std::abs(last - first + 1 - width) > 4) continue;
      left = std::min(left, first), top = std::min(top, y), right = std::max(right, last), bottom = std::max(bottom, y);
    }
    x2 = right, y2 = bottom;
    return right >= left && std::abs(right - left + 1 - width) <= 4 && bottom - top > 100;
  }
  int red_in(Window w, const twhitebox& p) {
    return count_pixels_in(session.display, w, p.x1, p.y1, p.x2, p.y2,
                           [](uint8_t r, uint8_t g, uint8_t b) { return r > 230 && g < 25 && b < 25; });
  }
};

}  // namespace

TEST_F(FillInfoRun, CustomColorFillsThroughTheDialogAndThePickerAndInformationOpens) {
  write_user_settings({});
  tprogramrun run;
  const Window w = start_and_wait(run);
  ASSERT_NE(w, 0u);
  twhitebox p;
  ASSERT_TRUE(open_new_image(run, p)) << run.errors();
  const int whole = p.count;
  ASSERT_TRUE(run.park_pointer());

  // Edit > Fill with > Custom color...: the hot letters E, F and C.
  ASSERT_TRUE(run.key(XK_e, {XK_Alt_L}));
  ASSERT_EQ(run.report().loop, "menu") << run.report();
  ASSERT_TRUE(run.key(XK_f));
  ASSERT_TRUE(run.key(XK_c));
  ASSERT_TRUE(focused_window_is(run.report(), "Fill with..."));
  const tpicture with_dialog = picture(w, "fill_with_dialog.png");

  // OK (85, 95)-(145, 112) of the dialog's 220 x 140.
  XWindowAttributes a{};
  XGetWindowAttributes(session.display, w, &a);
  int x = 0, y = 0;
  dialog_origin(a.width, a.height, 220, 140, x, y);
  ASSERT_TRUE(run.click(x + 115, y + 103));
  // The picker runs as a modal tool window over the image window.
  ASSERT_TRUE(run.report().modal) << "OK asks the picker for the colour; the program reported " << run.report();
  int right = 0, bottom = 0;
  const bool up = window_came_up(with_dialog, picture(w), 400, right, bottom);
  ASSERT_TRUE(up) << "the picker, 400 wide, came up";
  // A click near the top right corner of its colour field, 256 x 256 with its top right corner 134
  // pixels left of and 296 above the picker's bottom right corner: full saturation and value of
  // the hue red.
  ASSERT_TRUE(run.click(right - 137, bottom - 293));
  picture(w, "fill_color_picker.png");
  // The picker's OK: (-138, -23)-(-78, -6) of its object area, 3 pixels inside its frame.
  ASSERT_TRUE(run.click(right - 3 - 107, bottom - 3 - 14));
  ASSERT_FALSE(run.report().modal) << run.report();

  picture(w, "fill_applied.png");
  ASSERT_LT(white_box(session.display, w).count, whole / 20) << "the picture is filled\n" << run.errors();
  EXPECT_GT(red_in(w, p), whole * 9 / 10) << "with the picked red";

  ASSERT_TRUE(run.key(XK_z, {XK_Control_L}));
  EXPECT_GE(white_box(session.display, w).count, whole * 9 / 10) << "one undo takes the fill back\n" << run.errors();

  // Image > Information: the hot letters I and F.
  ASSERT_TRUE(run.park_pointer());
  const tpicture before_info = picture(w);
  ASSERT_TRUE(run.key(XK_i, {XK_Alt_L}));
  ASSERT_TRUE(run.key(XK_f));
  ASSERT_TRUE(focused_window_is(run.report(), "Information"));
  const bool shown = window_came_up(before_info, picture(w, "image_information.png"), 260, right, bottom);
  EXPECT_TRUE(shown) << "the Information window, 260 wide, came up";
}
