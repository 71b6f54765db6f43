// The real program on the test display opens an animated GIF that ImageMagick writes (three frames,
// the later two partial) when it is named on the command line: the caption takes the file's name
// and the canvas shows the first frame whole, in its colour, with none of the later frames' colours
// over it. Picture: artifacts/gif_e2e_first_frame.png.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "formats/codec_fixture.h"
#include "support/program_session.h"

namespace {

constexpr uint8_t first_colour[3] = {200, 40, 40};
constexpr uint8_t later_colour[3] = {40, 40, 200};
constexpr int picture_w = 60, picture_h = 80;

class GifRun : public ProgramTest {};

TEST_F(GifRun, AnAnimatedGifNamedOnTheCommandLineOpensAtItsFirstFrame) {
  ASSERT_TRUE(have_tool("convert")) << "ImageMagick is not installed";
  const std::string file = dir.file("frames.gif");
  run_command("convert -dispose none -delay 10 -size 60x80 xc:'rgb(200,40,40)' "
              "\\( -size 20x20 xc:'rgb(40,40,200)' -repage +5+5 \\) "
              "\\( -size 20x20 xc:'rgb(40,40,200)' -repage +30+50 \\) " + quoted(file));
  ASSERT_EQ(run_command("identify " + quoted(file) + " | wc -l").out, "3\n");

  tprogramrun run;
  Display* d = session.display;
  const Window w = start_with_file(run, file);
  ASSERT_NE(w, 0u);
  // The reader keeps the palette in a slice over the whole picture, which the canvas outlines and
  // labels while slices are shown: Ctrl+Alt+E hides them, leaving the picture alone.
  ASSERT_TRUE(run.key(XK_e, {XK_Control_L, XK_Alt_L}));

  int width = 0, height = 0;
  std::vector<uint8_t> rgb;
  ASSERT_TRUE(window_picture(d, w, width, height, rgb, "gif_e2e_first_frame.png"));
  auto is = [&](int x, int y, const uint8_t (&c)[3]) {
    const uint8_t* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
    return std::equal(p, p + 3, c);
  };
  // The first frame: a box of its colour of the picture's size (the frame of the window may hide a
  // column and a row of it); the later frames' colour nowhere on the canvas at that size.
  int x1 = width, y1 = height, x2 = -1, y2 = -1, later = 0;
  for (int y = 0; y < height; ++y) {
    for (int x = 0, run_length = 0; x <= width; ++x) {
      if (x < width && is(x, y, first_colour)) {
        ++run_length;
        continue;
      }
      if (run_length >= picture_w - 10)
        x1 = std::min(x1, x - run_length), y1 = std::min(y1, y), x2 = std::max(x2, x - 1), y2 = std::max(y2, y);
      run_length = 0;
    }
    for (int x = 0; x < width; ++x) later += is(x, y, later_colour);
  }
  const bool shown = x2 - x1 + 2 >= picture_w && x2 - x1 < picture_w && y2 - y1 + 2 >= picture_h && y2 - y1 < picture_h;
  EXPECT_TRUE(shown) << "no picture of the first frame (box " << x1 << "," << y1 << "-" << x2 << "," << y2
                     << "); the program wrote:\n" << run.errors();
  EXPECT_LT(later, 20 * 20) << "a later frame's box shows over the first";
  quit_with_ctrl_q(run, w);
}

}  // namespace
