// The real program on the test display opens the high-dynamic-range plug-in's files named on the
// command line: a Radiance file (caption, and its flat orange picture shown), and a DNG the camera
// raw item develops through LibRaw under its progress window, the window closing again; a raw file
// LibRaw cannot open gives one message. Pictures: artifacts/hdr_e2e_radiance.png, hdr_e2e_raw.png,
// hdr_e2e_bad_raw.png.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/codec_fixture.h"
#include "support/program_session.h"

namespace {

class HdrRun : public ProgramTest {};

// Runs of at least length pixels of one colour whose red exceeds its green and its green its blue.
int orange_rows(const std::vector<uint8_t>& rgb, int width, int height, int length) {
  int rows = 0;
  for (int y = 0; y < height; ++y) {
    int run = 0, best = 0;
    for (int x = 0; x < width; ++x) {
      const uint8_t* p = &rgb[(size_t(y) * width + x) * 3];
      const bool orange = p[0] > p[1] + 20 && p[1] > p[2] + 20;
      const bool same = x > 0 && std::equal(p, p + 3, p - 3);
      run = orange ? (same ? run + 1 : 1) : 0;
      best = std::max(best, run);
    }
    rows += best >= length;
  }
  return rows;
}

TEST_F(HdrRun, ARadianceFileNamedOnTheCommandLineOpens) {
  // 60 x 40 flat pixels (128, 64, 0, 129): red 1.0, green 0.5, blue 0 before the gamma step.
  std::string bytes = "#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n-Y 40 +X 60\n";
  for (int i = 0; i < 60 * 40; ++i) bytes += {char(128), char(64), char(0), char(129)};
  const std::string file = dir.file("flat.hdr");
  write_file_bytes(file, bytes);

  tprogramrun run;
  Display* d = session.display;
  const Window w = start_with_file(run, file);
  ASSERT_NE(w, 0u);
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;
  ASSERT_TRUE(window_picture(d, w, width, height, rgb, "hdr_e2e_radiance.png"));
  EXPECT_GE(orange_rows(rgb, width, height, 50), 35) << "no orange picture of the file's size";
  quit_with_ctrl_q(run, w);
}

TEST_F(HdrRun, ACameraRawFileDevelopsAndABrokenOneGivesOneMessage) {
  const std::string script = std::string(GAVRO_TEST_SOURCE_DIR) + "/tests/formats/hdr/make_dng.py";
  const std::string file = dir.file("cam.dng");
  ASSERT_TRUE(run_command("python3 " + quoted(script) + " " + quoted(file) + " 64 48").ok);
  {
    tprogramrun run;
    Display* d = session.display;
    const Window w = start_program_until(
        run, d, program, home, [](const treadyreport& r) { return !r.modal && r.image != 0; },
        "the main loop with the developed file", {}, {file});
    ASSERT_NE(w, 0u);
    screen(w, "hdr_e2e_raw.png");
    EXPECT_EQ(window_title(d, w).rfind("cam.dng - ", 0), 0u)
        << "the caption is \"" << window_title(d, w) << "\"; the program wrote:\n" << run.errors();
    const treadyreport shown = run.report();
    EXPECT_NE(shown.title.find("cam.dng"), std::string::npos) << "the image's window, not the progress window, has the focus: "
                                                   << shown;
    quit_with_ctrl_q(run, w);
  }
  const std::string bad = dir.file("bad.dng");
  write_file_bytes(bad, "no camera file");
  tprogramrun run;
  Display* d = session.display;
  const Window w = start_program_until(
      run, d, program, home, [](const treadyreport& r) { return !r.modal && r.window != 0; }, "a message with the focus",
      {}, {bad});
  ASSERT_NE(w, 0u);
  screen(w, "hdr_e2e_bad_raw.png");
  EXPECT_EQ(run.report().image, 0) << "nothing opened: " << run.report();
  const std::string title = run.report().title;
  ASSERT_TRUE(run.key(XK_Escape));
  EXPECT_EQ(run.report().window, 0) << "a second message followed the first (\"" << title << "\"): " << run.report()
                                    << "\n" << run.errors();
  quit_with_ctrl_q(run, w);
}

}  // namespace
