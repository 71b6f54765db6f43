// The real program on the test display opens a gzip-compressed X pixmap named on the command line:
// the caption takes the file's name and the canvas shows the picture's two colours in its halves,
// and no decompressed copy is left beside the file. Picture: artifacts/netpbm_e2e_xpm_gz.png.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "formats/codec_fixture.h"
#include "support/program_session.h"

namespace {

class NetpbmRun : public ProgramTest {};

TEST_F(NetpbmRun, ACompressedXPixmapNamedOnTheCommandLineOpens) {
  // 60 x 40: the left half red, the right half blue.
  std::string xpm = "/* XPM */\nstatic char *halves[] = {\n\"60 40 2 1\",\n\"r c #c82828\",\n\"b c #2828c8\",\n";
  for (int y = 0; y < 40; ++y) xpm += "\"" + std::string(30, 'r') + std::string(30, 'b') + (y < 39 ? "\",\n" : "\"};\n");
  // A folder of its own, so that whatever appears beside the file shows.
  const std::filesystem::path folder = dir.file("pictures");
  std::filesystem::create_directory(folder);
  write_file_bytes((folder / "halves.xpm").string(), xpm);
  ASSERT_TRUE(run_command("gzip " + quoted((folder / "halves.xpm").string())).ok);
  const std::string file = (folder / "halves.xpm.gz").string();

  tprogramrun run;
  Display* d = session.display;
  const Window w = start_with_file(run, file);
  ASSERT_NE(w, 0u);

  int width = 0, height = 0;
  std::vector<uint8_t> rgb;
  ASSERT_TRUE(window_picture(d, w, width, height, rgb, "netpbm_e2e_xpm_gz.png"));
  // Rows holding a run of each colour of about half the picture's width, side by side.
  const uint8_t red[3] = {200, 40, 40}, blue[3] = {40, 40, 200};
  int rows = 0;
  for (int y = 0; y < height; ++y) {
    int reds = 0, blues = 0;
    for (int x = 0; x < width; ++x) {
      const uint8_t* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
      reds += std::equal(p, p + 3, red);
      blues += std::equal(p, p + 3, blue);
    }
    rows += reds >= 28 && reds <= 30 && blues >= 28 && blues <= 30;
  }
  EXPECT_GE(rows, 38) << "rows showing both halves; the program wrote:\n" << run.errors();
  quit_with_ctrl_q(run, w);
  size_t files = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) ++files;
  EXPECT_EQ(files, 1u) << "only the compressed file lies in its folder";
}

}  // namespace
