// The Layers window in the real program on screens of 8, 16 and 32 bits, each on an X server of the
// test's own: a new white image gets a red layer over it (the New layer dialog with red as the
// background colour), the Layers window opens from the Window menu and its New layer button adds
// an empty layer on top; the white bottom row dragged onto the top row becomes the top layer, so the
// picture turns white. The window is kept in both highlights of the current row, the second chosen
// in the list options pop-up: artifacts/layers_window_<highlight>_<bits>bpp.png.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "support/private_display.h"
#include "support/program_session.h"

namespace {

// Places in the program's window of 1024 x 768 with the Layers window where the settings below put
// it: the top-left corner of its layer list (rows 30 pixels high, the thumbnail column 40 pixels
// wide), the New layer button, and the window's outer rectangle.
constexpr int list_x = 806, list_y = 326;
constexpr int new_layer_x = 955, new_layer_y = 688;
constexpr int layers_x1 = 796, layers_y1 = 255, layers_x2 = 1004, layers_y2 = 705;

struct thighlight {
  const char* setting;
  const char* name;
};
constexpr thighlight highlights[] = {{"1", "soft_light"}, {"2", "solid_color"}};

class LayersWindowScreens : public ProgramFolderTest {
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
  // Pixels of the rectangle of the picture that pass the test.
  static int count_in(const std::vector<uint8_t>& rgb, int x1, int y1, int x2, int y2,
                      const std::function<bool(const uint8_t*)>& test) {
    int n = 0;
    for (int y = y1; !rgb.empty() && y <= y2; ++y)
      for (int x = x1; x <= x2; ++x) n += test(at(rgb, x, y));
    return n;
  }
  static bool is_red(const uint8_t* p) { return p[0] == 255 && p[1] == 0 && p[2] == 0; }
  static bool is_white(const uint8_t* p) { return p[0] == 255 && p[1] == 255 && p[2] == 255; }
  static bool is_blue(const uint8_t* p) { return p[2] > p[0] + 60; }
  // Red and white pixels where a new image's picture lies.
  int red() { return count_in(picture(), 213, 155, 852, 634, is_red); }
  int white() { return count_in(picture(), 213, 155, 852, 634, is_white); }

  // The Layers window's rectangle kept as a PNG artefact.
  void keep_layers_window(const std::string& name) {
    const std::vector<uint8_t> rgb = picture();
    ASSERT_FALSE(rgb.empty());
    std::vector<uint8_t> part;
    for (int y = layers_y1; y <= layers_y2; ++y) part.insert(part.end(), at(rgb, layers_x1, y), at(rgb, layers_x2, y) + 3);
    EXPECT_TRUE(write_rgb_png(artifact_path(name), layers_x2 - layers_x1 + 1, layers_y2 - layers_y1 + 1, part));
  }

  // One run of the program on the server with the highlight given: the image and its layers, the
  // drag, and the picture of the Layers window.
  void run_with(const thighlight& h, const std::string& bits) {
    SCOPED_TRACE(h.name);
    write_user_settings({{"ActiveBackgroundColor", "255,0,0"}, {"LayerSelectedColor", h.setting}});
    tprogramrun run;
    window = start_program_and_wait(run, display, program, home, {"DISPLAY=" + server.name});
    ASSERT_NE(window, 0u);

    // A new white image: its window's blue title shows over the desktop. On a screen of 256
    // colours the desktop is nearly white too, so the white is counted only where the picture lies.
    twhitebox p;
    ASSERT_TRUE(open_new_image(run, p));
    ASSERT_TRUE(is_blue(at(picture(), 500, 140)));
    const int canvas = white();
    ASSERT_GT(canvas, 200000);
    ASSERT_TRUE(add_background_layer(run));
    ASSERT_GT(red(), canvas * 9 / 10);

    // Window > Show layers, by the mouse: the Window menu's title and the item's place in the menu.
    // The Layers window's blue title shows where the desktop was.
    ASSERT_TRUE(run.click(440, 9));
    EXPECT_EQ(run.report().loop, "menu") << run.report();
    ASSERT_TRUE(run.click(468, 165));
    const bool shown = is_blue(at(picture(), 940, 270));
    if (!shown) run.stalled_picture();
    ASSERT_TRUE(shown) << "the Layers window shows; the program last reported: " << run.report()
                       << " (its window: artifacts/" << run.stalled_name() << ")";

    // The New layer button adds an empty layer on top: the red layer's row moves down to the second.
    ASSERT_TRUE(run.click(new_layer_x, new_layer_y));
    ASSERT_TRUE(is_red(at(picture(), list_x + 20, list_y + 30 + 14)));

    // The white layer's row (the third) dragged onto the top row: the ghost's middle, 11 pixels
    // above the pointer, lies in the row the layer goes to. The white layer covers the red one.
    ASSERT_TRUE(run.drag(list_x + 100, list_y + 60 + 15, list_x + 100, list_y + 20));
    EXPECT_LT(red(), canvas / 10) << "of a canvas of " << canvas;
    EXPECT_GT(white(), canvas * 9 / 10) << "the white layer is on top";
    // The rows from the top: the white layer (current), the empty layer, the red layer.
    const std::vector<uint8_t> after = picture();
    EXPECT_TRUE(is_white(at(after, list_x + 20, list_y + 14)));
    EXPECT_TRUE(is_red(at(after, list_x + 20, list_y + 60 + 14)));

    keep_layers_window("layers_window_" + std::string(h.name) + "_" + bits + ".png");
    // "Solid color" fills the current row right of its thumbnail with the title colour, a blue;
    // "Soft light" only lightens it.
    const int blue = count_in(after, list_x + 45, list_y, list_x + 150, list_y + 28, is_blue);
    if (std::string(h.name) == "solid_color") {
      EXPECT_GT(blue, 2000);
    } else {
      EXPECT_LT(blue, 200);
    }
  }

  void run_on_screen(int depth, const std::string& bits) {
    ASSERT_TRUE(server.start(1024, 768, depth)) << "no X server of depth " << depth;
    display = server.display;
    for (const thighlight& h : highlights) run_with(h, bits);
  }

  tprivatedisplay server;
  Display* display = nullptr;
  Window window = 0;
};

}  // namespace

TEST_F(LayersWindowScreens, OnAnEightBitScreen) { run_on_screen(8, "8bpp"); }
TEST_F(LayersWindowScreens, OnASixteenBitScreen) { run_on_screen(16, "16bpp"); }
TEST_F(LayersWindowScreens, OnAThirtyTwoBitScreen) { run_on_screen(24, "32bpp"); }
