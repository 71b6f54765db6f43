// The real program on the test display opens an icon library named on the command line: a PE32+
// DLL made by windres and ld with a 64-pixel icon of one colour and a 16-pixel one of another. The
// caption takes the library's name and the canvas shows the first icon whole, in its colour.
// Picture: artifacts/misc_e2e_icon_library.png.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "formats/codec_fixture.h"
#include "support/program_session.h"

namespace {

constexpr uint8_t misc_e2e_colour[3] = {30, 170, 90};

class MiscLibraryRun : public ProgramTest {};

TEST_F(MiscLibraryRun, AnIconLibraryNamedOnTheCommandLineOpensAtItsFirstIcon) {
  ASSERT_TRUE(have_tool("convert") && have_tool("icotool")) << "ImageMagick or icoutils is not installed";
  ASSERT_TRUE(have_tool("x86_64-w64-mingw32-windres")) << "binutils-mingw-w64 is not installed";
  const std::string big = dir.file("big.png"), small = dir.file("small.png"), ico = dir.file("two.ico");
  run_command("convert -size 64x64 xc:'rgb(30,170,90)' -depth 8 " + quoted(big));
  run_command("convert -size 16x16 xc:'rgb(200,40,40)' -depth 8 " + quoted(small));
  run_command("icotool -c -b 32 -o " + quoted(ico) + " " + quoted(big) + " " + quoted(small));
  write_file_bytes(dir.file("icons.rc"), "1 ICON \"two.ico\"\n");
  const std::string library = dir.file("icons.dll");
  const tcommandresult made =
      run_command("cd " + quoted(std::string(dir.path)) + " && x86_64-w64-mingw32-windres --preprocessor=cpp -i icons.rc -o icons.o"
                  " && x86_64-w64-mingw32-ld --dll -e 0 -o icons.dll icons.o 2>&1");
  ASSERT_TRUE(made.ok) << made.out;

  tprogramrun run;
  Display* d = session.display;
  const Window w = start_program_until(
      run, d, program, home, [](const treadyreport& r) { return !r.modal && r.image != 0; },
      "the main loop with the opened library", {}, {library});
  ASSERT_NE(w, 0u);
  EXPECT_EQ(window_title(d, w).rfind("icons.dll - ", 0), 0u)
      << "the caption is \"" << window_title(d, w) << "\"; the program wrote:\n" << run.errors();

  int width = 0, height = 0;
  std::vector<uint8_t> rgb;
  ASSERT_TRUE(window_picture(d, w, width, height, rgb, "misc_e2e_icon_library.png"));
  // The first icon: a square of its colour at least the icon's size (the window may magnify it).
  int x1 = width, y1 = height, x2 = -1, y2 = -1;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const uint8_t* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
      if (!std::equal(p, p + 3, misc_e2e_colour)) continue;
      x1 = std::min(x1, x), y1 = std::min(y1, y), x2 = std::max(x2, x), y2 = std::max(y2, y);
    }
  const int w_box = x2 - x1 + 1, h_box = y2 - y1 + 1;
  EXPECT_TRUE(w_box >= 62 && h_box >= 62 && std::abs(w_box - h_box) <= 2)
      << "no square of the first icon (box " << x1 << "," << y1 << "-" << x2 << "," << y2
      << "); the program wrote:\n" << run.errors();
  quit_with_ctrl_q(run, w);
}

}  // namespace
