// New image windows in the real program on the test display, at the first start (the shipped
// settings, with the Layers window open on the right): a new 640 x 480 image opens at 100 % with its
// whole picture, and a 4000 x 3000 photo named on the command line whole at the zoom that fits (at
// least 12.5 %, all its rows), each in the large free part of the desktop rather than squeezed into
// the strip above the Layers window. The screens are kept as artifacts/image_window_new.png and image_window_photo.png.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/program_session.h"

namespace {

class FirstStartImageWindow : public ProgramTest {};

}  // namespace

TEST_F(FirstStartImageWindow, ANewImageOpensAtFullSizeBesideTheLayersWindow) {
  tprogramrun run;
  const Window w = start_and_wait(run);
  ASSERT_NE(w, 0u);
  Display* d = session.display;
  // Alt+F opens the File menu and N the New image dialog (255 x 190, 640 x 480 white paper); a
  // click on its OK button makes the image. Even a quarter of the picture is thousands of white
  // pixels more than the desktop has.
  XWindowAttributes a{};
  XGetWindowAttributes(d, w, &a);
  ASSERT_TRUE(run.park_pointer());
  ASSERT_TRUE(run.key(XK_f, {XK_Alt_L}));
  ASSERT_EQ(run.report().loop, "menu") << "Alt+F opens the File menu; the program reported " << run.report();
  ASSERT_TRUE(run.key(XK_n));
  ASSERT_TRUE(focused_window_is(run.report(), "New file"));
  ttitlebar bar;
  ASSERT_TRUE(find_title_bar(screen(w), a.width, a.height, 235, 265, bar)) << "no New image dialog\n" << run.errors();
  // Its controls start 3 pixels right of the frame and 18 below it; OK is (170, 30) - (240, 47).
  const int before = white_box(d, w).count;
  ASSERT_TRUE(run.click(bar.left + 205, bar.top + 16 + 38));
  ASSERT_NE(run.report().image, 0) << "OK makes the image; the program reported " << run.report();
  const twhitebox picture = white_box(d, w);
  ASSERT_GT(picture.count, before + 10000) << run.errors();
  // The whole picture at 100 %: a 25 % view would be 160 x 120 pixels.
  EXPECT_GE(picture.count, 640 * 480) << picture.count << " white pixels";
  screen(w, "image_window_new.png");
  quit_with_ctrl_q(run, w);
}

TEST_F(FirstStartImageWindow, ALargePhotoShowsAllItsRowsAtTheZoomThatFits) {
  // A red 4000 x 3000 photo: at 12.5 % it is 500 x 375 red pixels.
  const std::string photo = dir.file("photo.png");
  ASSERT_TRUE(write_rgb_png(photo, 4000, 3000, [] {
    std::vector<uint8_t> rgb(size_t{4000} * 3000 * 3, 0);
    for (size_t i = 0; i < rgb.size(); i += 3) rgb[i] = 255;
    return rgb;
  }()));
  tprogramrun run;
  const Window w = start_and_wait(run, {photo});
  ASSERT_NE(w, 0u);
  // The rows and columns of the window's picture that are mostly red: the photo's shown part.
  int rows = 0, columns = 0;
  auto measure = [&] {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
    rows = columns = 0;
    if (!window_rgb(session.display, w, width, height, rgb)) return false;
    auto red = [&](int x, int y) {
      const uint8_t* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
      return p[0] == 255 && p[1] == 0 && p[2] == 0;
    };
    for (int y = 0; y < height; ++y) {
      int n = 0;
      for (int x = 0; x < width; ++x) n += red(x, y);
      rows += n >= 400;
    }
    for (int x = 0; x < width; ++x) {
      int n = 0;
      for (int y = 0; y < height; ++y) n += red(x, y);
      columns += n >= 300;
    }
    return rows >= 375 && columns >= 500;
  };
  ASSERT_TRUE(run.settle("the start with the photo"));
  EXPECT_TRUE(measure()) << rows << " rows and " << columns << " columns shown\n" << run.errors();
  // The whole photo at one of the reducing zooms (12.5 % shows 500 x 375, 16.7 % 666 x 500).
  bool whole = false;
  for (int m = 1; m <= 8; ++m) whole = whole || (columns == 4000 / m && rows == 3000 / m);
  EXPECT_TRUE(whole) << rows << " rows and " << columns << " columns shown";
  screen(w, "image_window_photo.png");
  quit_with_ctrl_q(run, w);
}
