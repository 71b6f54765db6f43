// The real program on a screen of 256 colours, as a person sees it: an X server of the test's own at
// 800 x 600 x 8 shows the program's window through the colour map it has installed, and that picture
// (kept as artifacts/screen_8bpp_seen.png) matches the same start on an 800 x 600 x 24 server
// (artifacts/screen_24bpp.png) within one step of the 3-3-2 palette: the desktop, the menus with
// their letters and a photo opened from the command line.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/private_display.h"
#include "support/program_session.h"

namespace {

constexpr int screen_width = 800, screen_height = 600;

// A photo of smooth gradients over bars of pure colours; its red bar tells that it is on the screen.
std::vector<uint8_t> photo_pixels(int width, int height) {
  std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3);
  const uint8_t bars[8][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 0},
                              {0, 255, 255}, {255, 0, 255}, {255, 255, 255}, {0, 0, 0}};
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      uint8_t* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
      if (y < height / 2) {
        p[0] = static_cast<uint8_t>(255 * x / (width - 1));
        p[1] = static_cast<uint8_t>(255 * y / (height / 2 - 1));
        p[2] = static_cast<uint8_t>(255 - 255 * x / (width - 1));
      } else {
        const uint8_t* c = bars[x * 8 / width];
        std::copy(c, c + 3, p);
      }
    }
  return rgb;
}

bool is_pure_red(const uint8_t* p) { return p[0] == 255 && p[1] == 0 && p[2] == 0; }

int count_red(const std::vector<uint8_t>& rgb) {
  int n = 0;
  for (size_t i = 0; i + 2 < rgb.size(); i += 3) n += is_pure_red(&rgb[i]);
  return n;
}

// The window's pixels as the screen shows them: read from the root window and turned into colours
// through the colour map the X server has installed, whichever map the window asks for.
bool seen_picture(Display* d, Window w, int& width, int& height, std::vector<uint8_t>& rgb) {
  XWindowAttributes a{};
  if (!XGetWindowAttributes(d, w, &a)) return false;
  const Window root = DefaultRootWindow(d);
  int x = 0, y = 0;
  Window child;
  XTranslateCoordinates(d, w, root, 0, 0, &x, &y, &child);
  int count = 0;
  Colormap* installed = XListInstalledColormaps(d, root, &count);
  if (!installed || count < 1) return false;
  const Colormap shown = installed[0];
  XFree(installed);
  XImage* image = XGetImage(d, root, x, y, static_cast<unsigned>(a.width), static_cast<unsigned>(a.height),
                            AllPlanes, ZPixmap);
  if (!image) return false;
  std::vector<XColor> palette(256);
  for (size_t i = 0; i < palette.size(); ++i) palette[i].pixel = i;
  XQueryColors(d, shown, palette.data(), static_cast<int>(palette.size()));
  width = a.width;
  height = a.height;
  rgb.assign(static_cast<size_t>(width) * height * 3, 0);
  for (int row = 0; row < height; ++row)
    for (int column = 0; column < width; ++column) {
      const XColor& c = palette[XGetPixel(image, column, row) & 0xFF];
      uint8_t* out = &rgb[(static_cast<size_t>(row) * width + column) * 3];
      out[0] = static_cast<uint8_t>(c.red >> 8);
      out[1] = static_cast<uint8_t>(c.green >> 8);
      out[2] = static_cast<uint8_t>(c.blue >> 8);
    }
  XDestroyImage(image);
  return true;
}

class EightBitScreen : public ProgramFolderTest {
 protected:
  void SetUp() override {
    if (no_test_display()) GTEST_SKIP() << "no test display (run through scripts/test.sh)";
    ProgramFolderTest::SetUp();
    photo = dir.file("photo.png");
    ASSERT_TRUE(write_rgb_png(photo, 320, 240, photo_pixels(320, 240)));
    write_user_settings({});
  }

  // Starts the program on the server with the photo and waits until the window, in the program's
  // own colours, shows the photo's red bar (320 / 8 pixels wide).
  Window start_with_photo(tprivatedisplay& server, tprogramrun& run) {
    Display* d = server.display;
    // The pointer rests on the bare desktop, away from every tip and from the picture.
    XTestFakeMotionEvent(d, DefaultScreen(d), screen_width - 20, screen_height - 60, CurrentTime);
    XSync(d, False);
    const Window w = start_program_and_wait(run, d, program, home, {"DISPLAY=" + server.name}, {photo});
    if (!w) return 0;
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
    if (!run.settle("the start with the photo")) return 0;
    const bool shown = window_rgb(d, w, width, height, rgb) && count_red(rgb) >= 40 * 100;
    if (!shown) write_rgb_png(artifact_path("screen_photo_missing.png"), width, height, rgb);
    EXPECT_TRUE(shown) << "the photo did not show " << count_red(rgb) << "\n" << run.errors();
    return shown ? w : 0;
  }

  std::string photo;
};

}  // namespace

TEST_F(EightBitScreen, ShowsWhatATrueColourScreenShowsWithinThePalettesSteps) {
  tprivatedisplay true_colour;
  ASSERT_TRUE(true_colour.start(screen_width, screen_height, 24)) << "no X server of depth 24";
  std::vector<uint8_t> reference;
  int width = 0, height = 0;
  {
    tprogramrun run;
    const Window w = start_with_photo(true_colour, run);
    ASSERT_NE(w, 0u);
    ASSERT_TRUE(window_picture(true_colour.display, w, width, height, reference, "screen_24bpp.png"));
  }
  true_colour.stop();

  tprivatedisplay indexed;
  ASSERT_TRUE(indexed.start(screen_width, screen_height, 8)) << "no X server of depth 8";
  tprogramrun run;
  const Window w = start_with_photo(indexed, run);
  ASSERT_NE(w, 0u);
  int seen_width = 0, seen_height = 0;
  std::vector<uint8_t> seen;
  ASSERT_TRUE(seen_picture(indexed.display, w, seen_width, seen_height, seen));
  EXPECT_TRUE(write_rgb_png(artifact_path("screen_8bpp_seen.png"), seen_width, seen_height, seen));
  ASSERT_EQ(seen_width, width);
  ASSERT_EQ(seen_height, height);

  // One step of the palette: 255 / 7 for red and green, 255 / 3 for blue, with a unit of rounding.
  auto close = [](const uint8_t* a, const uint8_t* b) {
    return std::abs(a[0] - b[0]) <= 37 && std::abs(a[1] - b[1]) <= 37 && std::abs(a[2] - b[2]) <= 86;
  };
  int matching = 0;
  const int total = width * height;
  for (int i = 0; i < total; ++i) matching += close(&seen[size_t(i) * 3], &reference[size_t(i) * 3]);
  EXPECT_GE(matching, total * 97 / 100) << matching << " of " << total << " pixels as on the 24-bit screen";
  // The photo's red bar shows as red.
  EXPECT_GE(count_red(seen), 40 * 100);
}
