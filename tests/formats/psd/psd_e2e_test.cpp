// The real program on the test display opens a layered Photoshop file named on the command line:
// the caption takes the file's name, the layer without a transparency channel shows as a box of its
// colour and its file's size at its offset (the rest of the canvas stays the transparency pattern),
// and the hidden layer above it shows nowhere. Picture: artifacts/psd_e2e_layers.png.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "formats/codec_fixture.h"
#include "support/program_session.h"

namespace {

constexpr uint8_t box[3] = {100, 150, 200};
constexpr uint8_t hidden[3] = {250, 20, 20};
constexpr int box_w = 60, box_h = 80;

using PsdRun = ProgramTest;

TEST_F(PsdRun, ALayeredFileNamedOnTheCommandLineOpens) {
  const char* source = std::getenv("GAVRO_SOURCE_DIR");
  const std::string maker = std::string(source ? source : ".") + "/tests/formats/psd/psd_maker.py";
  const std::string file = dir.file("layers.psd");
  ASSERT_TRUE(run_command("python3 " + quoted(maker) + " e2e " + quoted(file)).ok);

  tprogramrun run;
  Display* d = session.display;
  const Window w = start_with_file(run, file);
  ASSERT_NE(w, 0u);

  int width = 0, height = 0;
  std::vector<uint8_t> rgb;
  ASSERT_TRUE(window_picture(d, w, width, height, rgb, "psd_e2e_layers.png"));
  int x1 = width, y1 = height, x2 = -1, y2 = -1, hidden_count = 0;
  auto is = [&](int x, int y, const uint8_t (&c)[3]) {
    const uint8_t* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
    return std::equal(p, p + 3, c);
  };
  for (int y = 0; y < height; ++y) {
    // Runs of the colour as long as most of the box: the layer's thumbnail is far narrower.
    for (int x = 0, run = 0; x <= width; ++x) {
      if (x < width && is(x, y, box)) {
        ++run;
        continue;
      }
      if (run >= box_w - 10) x1 = std::min(x1, x - run), y1 = std::min(y1, y), x2 = std::max(x2, x - 1), y2 = std::max(y2, y);
      run = 0;
    }
    for (int x = 0; x < width; ++x) hidden_count += is(x, y, hidden);
  }
  EXPECT_TRUE(x2 - x1 + 1 == box_w && y2 - y1 + 1 == box_h)
      << "no box of the layer's size (box " << x1 << "," << y1 << "-" << x2 << "," << y2 << "); the program wrote:\n"
      << run.errors();
  EXPECT_EQ(hidden_count, 0) << "the hidden layer shows";
  quit_with_ctrl_q(run, w);
}

}  // namespace
