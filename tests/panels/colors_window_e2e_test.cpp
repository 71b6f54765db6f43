// The Colors window and the custom colour picker in the real program on screens of 16 and 32 bits,
// each on an X server of the test's own: the window reopens at start-up where the settings keep it
// open, with the foreground well in the start colour and the spectrum bar drawn; a click on the
// well opens the picker, whose colour field fills the screen with the well's hue. The Style page
// shows the previews of three layer styles the test puts in the program's Styles folder, in their
// cells in the folder's order. Kept as artifacts/colors_window_<bits>.png,
// colors_{swatch,style,histogram}_<bits>.png and color_picker_<bits>.png.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "os/bytes.h"
#include "support/private_display.h"
#include "support/program_session.h"

namespace {

// The Colors window's outer rectangle as the settings keep it (open, not docked, workspace 1).
constexpr int colors_x1 = 760, colors_y1 = 200, colors_x2 = 964, colors_y2 = 400;
// The Style page's title tab, from the window's left edge (the shipped skin and font).
constexpr int style_tab_x = 105;

// The previews of the styles the test installs, in the order of their file names: colours that no
// other part of the window shows, and that a screen of 16 bits shows unchanged.
struct tstylecolour {
  const char* file;
  uint8_t r, g, b;
};
constexpr tstylecolour installed_styles[] = {
    {"style001.sty", 255, 0, 255},
    {"style002.sty", 0, 255, 255},
    {"style003.sty", 255, 255, 0},
};

// A layer-style file with no effects and a 64 x 64 preview of one colour, written field by field
// as the program's style files are.
void write_style_file(const std::string& path, const tstylecolour& c) {
  tbytewriter w;
  w.bytes("GSTY", 4);
  w.le16(1);  // version 1.3
  w.le16(3);
  w.le32(0);  // effects
  w.le32(64);
  w.le32(64);
  for (int i = 0; i < 64 * 64; ++i) {
    const uint8_t pixel[4] = {c.r, c.g, c.b, 0};
    w.bytes(pixel, 4);
  }
  write_file_bytes(path, std::string(w.out.begin(), w.out.end()));
}

std::string placement(int x1, int y1, int x2, int y2) {
  char text[32];
  std::snprintf(text, sizeof text, "%02d%c%04d%04d%04d%04d%c", 1, '1', x1, y1, x2, y2, '0');
  return text;
}

class ColorsWindowScreens : public ProgramFolderTest {
 protected:
  void SetUp() override {
    if (no_test_display()) GTEST_SKIP() << "no test display (run through scripts/test.sh)";
    ProgramFolderTest::SetUp();
  }

  std::vector<uint8_t> picture() {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
    if (!window_rgb(display, window, width, height, rgb) || width != 1024 || height != 768) return {};
    return rgb;
  }
  static const uint8_t* at(const std::vector<uint8_t>& rgb, int x, int y) {
    return &rgb[(static_cast<size_t>(y) * 1024 + x) * 3];
  }
  // The well's colour (0, 200, 0), give or take the screen's depth.
  static bool well_green(const uint8_t* p) { return p[0] < 16 && p[1] >= 190 && p[1] <= 210 && p[2] < 16; }
  // The spectrum's green phase: green full, red and blue low.
  static bool spectrum_green(const uint8_t* p) { return p[1] >= 240 && p[0] < 40 && p[2] < 40; }
  // A grey between the levels given, as a 16-bit screen shows it too (its channels a few levels
  // apart).
  static bool near_grey(const uint8_t* p, int low, int high) {
    const int lo = std::min({p[0], p[1], p[2]}), hi = std::max({p[0], p[1], p[2]});
    return hi - lo <= 8 && lo >= low && hi <= high;
  }
  static bool greenish(const uint8_t* p) { return p[1] > p[0] + 40 && p[1] > p[2] + 40; }

  struct tbox {
    int x1 = 1 << 30, y1 = 1 << 30, x2 = -1, y2 = -1, count = 0;
  };
  // The box of the pixels inside the Colors window's rectangle (or its part left of x2) that pass
  // the test.
  template <class F>
  static tbox box_in_colors(const std::vector<uint8_t>& rgb, F test, int x2 = colors_x2) {
    tbox b;
    for (int y = colors_y1; !rgb.empty() && y <= colors_y2; ++y)
      for (int x = colors_x1; x <= x2; ++x)
        if (test(at(rgb, x, y))) {
          b.x1 = std::min(b.x1, x), b.y1 = std::min(b.y1, y), b.x2 = std::max(b.x2, x), b.y2 = std::max(b.y2, y);
          ++b.count;
        }
    return b;
  }
  template <class F>
  static int count_all(const std::vector<uint8_t>& rgb, F test) {
    int n = 0;
    for (size_t i = 0; i + 2 < rgb.size(); i += 3) n += test(&rgb[i]);
    return n;
  }

  void run_on_screen(int depth, const std::string& bits) {
    ASSERT_TRUE(server.start(1024, 768, depth)) << "no X server of depth " << depth;
    display = server.display;
    std::filesystem::create_directories(program + "/Styles");
    for (const tstylecolour& c : installed_styles) write_style_file(program + "/Styles/" + c.file, c);
    write_user_settings({{"ActiveColor", "0,200,0"}, {"ColorWindow", placement(colors_x1, colors_y1, colors_x2, colors_y2)}});
    tprogramrun run;
    window = start_program_and_wait(run, display, program, home, {"DISPLAY=" + server.name});
    ASSERT_NE(window, 0u);

    // The program's sign that the window is up: its well in the start colour (23 x 20 pixels) and
    // the spectrum bar's green phase.
    tbox well;
    int w = 0, h = 0;
    std::vector<uint8_t> rgb;
    ASSERT_TRUE(run.settle("the start"));
    const bool shown = [&] {
      const std::vector<uint8_t> rgb = picture();
      well = box_in_colors(rgb, well_green, colors_x1 + 50);  // left of the slider tracks
      return well.count >= 23 * 20 && box_in_colors(rgb, spectrum_green).count > 20;
    }();
    if (!shown) window_picture(display, window, w, h, rgb, ("colors_window_" + bits + "_missing.png").c_str());
    ASSERT_TRUE(shown) << "the Colors window did not show\n" << run.errors();
    EXPECT_EQ(well.x2 - well.x1 + 1, 23);
    EXPECT_EQ(well.y2 - well.y1 + 1, 20);
    ASSERT_TRUE(window_picture(display, window, w, h, rgb, ("colors_window_" + bits + ".png").c_str()));

    // The other pages by their title tabs (the shipped skin and font put them 28 rows below the
    // window's top): each shows its own sign before its picture is kept.
    struct tpage {
      const char* name;
      int tab_x;
      bool (*sign)(const uint8_t*);
      int least;
    };
    const tpage pages[] = {
        // The swatch page shows its coloured cells, or without colour management explains itself in
        // grey text.
        {"swatch", 63, [](const uint8_t* p) {
           return near_grey(p, 100, 160) || std::max({p[0], p[1], p[2]}) - std::min({p[0], p[1], p[2]}) > 60;
         }, 60},
        // The histogram page's dotted grid in (192, 192, 192).
        {"histogram", 151, [](const uint8_t* p) { return near_grey(p, 186, 199); }, 200},
    };
    for (const tpage& page : pages) {
      SCOPED_TRACE(page.name);
      ASSERT_TRUE(run.click(colors_x1 + page.tab_x, colors_y1 + 28));
      const std::vector<uint8_t> shown_page = picture();
      EXPECT_GE(box_in_colors(shown_page, page.sign).count, page.least) << run.errors();
      EXPECT_EQ(box_in_colors(shown_page, spectrum_green).count, 0) << "the Color page is hidden";
      window_picture(display, window, w, h, rgb, ("colors_" + std::string(page.name) + "_" + bits + ".png").c_str());
    }
    // The Style page: each installed style's preview, 64 x 64 shown as 32 x 32, in a cell of its
    // own, the cells 33 pixels apart in one row in the files' order.
    {
      ASSERT_TRUE(run.click(colors_x1 + style_tab_x, colors_y1 + 28));
      rgb = picture();
      window_picture(display, window, w, h, rgb, ("colors_style_" + bits + ".png").c_str());
      tbox first;
      for (size_t i = 0; i < std::size(installed_styles); ++i) {
        const tstylecolour& c = installed_styles[i];
        SCOPED_TRACE(c.file);
        // A 16-bit screen dithers a full channel one of its steps down now and then.
        auto near = [](uint8_t v, uint8_t want) { return std::abs(int(v) - int(want)) <= 12; };
        const tbox b = box_in_colors(rgb, [&](const uint8_t* p) { return near(p[0], c.r) && near(p[1], c.g) && near(p[2], c.b); });
        EXPECT_EQ(b.count, 32 * 32);
        EXPECT_EQ(b.x2 - b.x1 + 1, 32);
        EXPECT_EQ(b.y2 - b.y1 + 1, 32);
        if (i == 0) {
          first = b;
          EXPECT_LT(first.x1 - colors_x1, 20) << "the first cell starts at the page's left edge";
          EXPECT_GT(first.y1 - colors_y1, 28) << "the cells lie under the title tabs";
          continue;
        }
        EXPECT_EQ(b.x1, first.x1 + 33 * static_cast<int>(i));
        EXPECT_EQ(b.y1, first.y1);
      }
      EXPECT_EQ(box_in_colors(rgb, spectrum_green).count, 0) << "the Color page is hidden";
    }
    // Back to the Color page for the well.
    ASSERT_TRUE(run.click(colors_x1 + 22, colors_y1 + 28));
    rgb = picture();
    ASSERT_GE(box_in_colors(rgb, well_green, colors_x1 + 50).count, 23 * 20);

    // A click on the well opens the picker for the foreground: its 256 x 256 field in the hue of
    // green, from white to full green to black, adds tens of thousands of greenish pixels.
    const int before = count_all(rgb, greenish);
    ASSERT_TRUE(run.click((well.x1 + well.x2) / 2, (well.y1 + well.y2) / 2));
    ASSERT_GT(count_all(picture(), greenish), before + 20000) << "the custom colour picker did not show\n" << run.errors();
    ASSERT_TRUE(window_picture(display, window, w, h, rgb, ("color_picker_" + bits + ".png").c_str()));
    run.quit_with_ctrl_q();
  }

  tprivatedisplay server;
  Display* display = nullptr;
  Window window = 0;
};

}  // namespace

TEST_F(ColorsWindowScreens, OnASixteenBitScreen) { run_on_screen(16, "16bpp"); }
TEST_F(ColorsWindowScreens, OnAThirtyTwoBitScreen) { run_on_screen(24, "32bpp"); }
