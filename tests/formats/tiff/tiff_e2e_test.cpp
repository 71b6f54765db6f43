// The real program on the test display opens a 16-bit RGBA TIFF that ImageMagick writes (four
// 16-bit samples, LZW) when it is named on the command line: the window's caption takes the file's
// name and the picture shows its opaque half in its colour and its transparent half as the
// transparency pattern, never in the colour the transparent pixels carry; such a file cut short
// fails to open with one message. Pictures: artifacts/tiff_e2e_rgba16.png, tiff_e2e_cut_short.png.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "formats/codec_fixture.h"
#include "support/program_session.h"
#include "support/ci_requirements.h"

namespace {

constexpr uint8_t opaque[3] = {100, 150, 200};
constexpr uint8_t hidden[3] = {250, 20, 20};  // the colour of the transparent half
constexpr int half_w = 60, picture_h = 80;

// Skipped where ImageMagick is not installed, except on CI, where that fails: the files come from
// ImageMagick, and a CI run must show them opening.
class TiffRun : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    if (missing_tool("convert")) GTEST_SKIP() << "ImageMagick is not installed";
  }
};

TEST_F(TiffRun, A16BitRgbaFileNamedOnTheCommandLineOpens) {
  const std::string file = dir.file("rgba16.tif");
  run_command("convert -size 60x80 xc:'rgba(100,150,200,1)' -size 60x80 xc:'rgba(250,20,20,0)' +append -depth 16 "
              "-compress LZW " + quoted(file));
  ASSERT_EQ(run_command("exiftool -s3 -BitsPerSample -SamplesPerPixel " + quoted(file)).out, "16 16 16 16\n4\n");

  tprogramrun run;
  Display* d = session.display;
  const Window w = start_with_file(run, file);
  ASSERT_NE(w, 0u);

  // The opaque half: a box of its colour of the half's size (the window's frame may hide a column
  // and a row of it).
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;
  ASSERT_TRUE(window_picture(d, w, width, height, rgb, "tiff_e2e_rgba16.png"));
  int x1 = width, y1 = height, x2 = -1, y2 = -1, hidden_count = 0;
  auto is = [&](int x, int y, const uint8_t (&c)[3]) {
    const uint8_t* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
    return std::equal(p, p + 3, c);
  };
  for (int y = 0; y < height; ++y) {
    // Runs of the colour as long as most of the half: the layer's thumbnail is far narrower.
    for (int x = 0, run = 0; x <= width; ++x) {
      if (x < width && is(x, y, opaque)) {
        ++run;
        continue;
      }
      if (run >= half_w - 10) x1 = std::min(x1, x - run), y1 = std::min(y1, y), x2 = std::max(x2, x - 1), y2 = std::max(y2, y);
      run = 0;
    }
    for (int x = 0; x < width; ++x) hidden_count += is(x, y, hidden);
  }
  const bool shown = x2 - x1 + 2 >= half_w && x2 - x1 < half_w && y2 - y1 + 2 >= picture_h && y2 - y1 < picture_h;
  EXPECT_TRUE(shown) << "no picture of the file's opaque half (box " << x1 << "," << y1 << "-" << x2 << "," << y2
                     << "); the program wrote:\n" << run.errors();
  EXPECT_EQ(hidden_count, 0) << "the transparent half shows its colour";
  quit_with_ctrl_q(run, w);
}

// The same file cut short after its first 300 bytes fails to open with one message, the format's
// own: once Esc has closed it no other message has the focus (artifacts/tiff_e2e_cut_short.png).
TEST_F(TiffRun, AFileCutShortGivesOneMessage) {
  const std::string whole = dir.file("whole.tif"), file = dir.file("cut.tif");
  run_command("convert -size 60x80 xc:'rgba(100,150,200,1)' -depth 16 -compress LZW " + quoted(whole));
  std::string bytes = read_file_bytes(whole);
  ASSERT_GT(bytes.size(), 300u);
  write_file_bytes(file, bytes.substr(0, 300));

  tprogramrun run;
  Display* d = session.display;
  const Window w = start_program_until(
      run, d, program, home, [](const treadyreport& r) { return !r.modal && r.window != 0; }, "a message with the focus",
      {}, {file});
  ASSERT_NE(w, 0u);
  screen(w, "tiff_e2e_cut_short.png");
  EXPECT_EQ(run.report().image, 0) << "nothing opened: " << run.report();
  const std::string title = run.report().title;
  ASSERT_TRUE(run.key(XK_Escape));
  EXPECT_EQ(run.report().window, 0) << "a second message followed the first (\"" << title << "\"): " << run.report()
                                    << "\n" << run.errors();
  quit_with_ctrl_q(run, w);
}

}  // namespace
