// The screen capture: pixels by the visual's masks, the display read in one request holding another
// X client's picture exactly with the program's window mapped again afterwards (on the test display),
// and the refusal without an X11 display.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <gtest/gtest.h>

#include "os/x11_session.h"
#include "services/import/import_fixture.h"
#include "services/import/screen_capture.h"
#include "support/x11_test_session.h"

// Each channel is its mask's field scaled so that a full field gives 255: in the 5-6-5 visual,
// blue 1 of 31 is 255 / 31 = 8.2 and reads as 8, green 1 of 63 reads as 4. The second case sets
// bits that no mask covers, and they must not reach a channel. The last repeats the first pixel
// with red and blue exchanged, so the channel order has to come from the masks.
TEST(ScreenCaptureMasks, ChannelsScaleFromTheVisualsMasks) {
  Visual rgb888{};
  rgb888.red_mask = 0xff0000, rgb888.green_mask = 0x00ff00, rgb888.blue_mask = 0x0000ff;
  Visual rgb565{};
  rgb565.red_mask = 0xf800, rgb565.green_mask = 0x07e0, rgb565.blue_mask = 0x001f;
  Visual bgr888{};
  bgr888.red_mask = 0x0000ff, bgr888.green_mask = 0x00ff00, bgr888.blue_mask = 0xff0000;
  const struct {
    const Visual* visual;
    unsigned long pixel;
    uint8_t r, g, b;
  } cases[] = {
      {&rgb888, 0x123456, 0x12, 0x34, 0x56}, {&rgb888, 0xff000000 | 0x010203, 1, 2, 3},
      {&rgb565, 0xf800, 255, 0, 0},          {&rgb565, 0x07e0, 0, 255, 0},
      {&rgb565, 0x0001, 0, 0, 8},            {&rgb565, 0x0020, 0, 4, 0},
      {&bgr888, 0x123456, 0x56, 0x34, 0x12},
  };
  for (const auto& c : cases) {
    uint8_t r = 0, g = 0, b = 0;
    capture_pixel_rgb(c.pixel, *c.visual, r, g, b);
    EXPECT_EQ(int(r), int(c.r)) << std::hex << c.pixel;
    EXPECT_EQ(int(g), int(c.g)) << std::hex << c.pixel;
    EXPECT_EQ(int(b), int(c.b)) << std::hex << c.pixel;
  }
}

class ScreenCaptureElsewhere : public ImportTest {};

TEST_F(ScreenCaptureElsewhere, WithoutAnX11DisplayItIsNotSupported) {
  // This is the precondition for the refusal: with a session present, the call below would not be
  // exercising the unsupported case.
  ASSERT_EQ(x11_session(), nullptr) << "the dummy video has no X11 session";
  // Slots are numbered from 1. They are counted before and after, so the refusal must leave the
  // number in use unchanged, whatever it was at the start.
  int32_t images_before = 0;
  for (int32_t i = 1; i <= image_slot_count; ++i) images_before += image_table[i].in_use ? 1 : 0;
  EXPECT_EQ(capture_screen(false), 0);
  EXPECT_TRUE(message_shown("not supported"));
  int32_t images_after = 0;
  for (int32_t i = 1; i <= image_slot_count; ++i) images_after += image_table[i].in_use ? 1 : 0;
  EXPECT_EQ(images_after, images_before);
}

// Holds what a test may leave behind when an ASSERT returns early. GoogleTest runs TearDown even
// after a skip or a failure in SetUp, so both members start out as "nothing to close".
class ScreenCaptureX11 : public ::testing::Test {
 protected:
  bool opened = false;
  Display* other = nullptr;
  void SetUp() override {
    if (no_test_display()) GTEST_SKIP() << "no test display (scripts/test.sh starts one and exports GAVRO_TEST_DISPLAY)";
    std::string error;
    ASSERT_TRUE(open_x11_test_window(error)) << error;
    opened = true;
  }
  void TearDown() override {
    // Closing the connection also makes the server destroy the window and pixmap created through
    // it, which covers a test that ends before its own clean-up.
    if (other) XCloseDisplay(other);
    if (opened) close_x11_test_window();
  }
};

TEST_F(ScreenCaptureX11, ACaptureHoldsAnotherClientsPictureExactly) {
  tx11session* s = x11_session();
  ASSERT_NE(s, nullptr);
  // A second connection makes the picture belong to a different X client than the program's
  // session.
  other = XOpenDisplay(test_display().c_str());
  ASSERT_NE(other, nullptr);
  const int screen = DefaultScreen(other);
  const int32_t width = DisplayWidth(other, screen), height = DisplayHeight(other, screen);
  Visual* visual = DefaultVisual(other, screen);
  // The pixels are composed directly from the channel masks, which is only meaningful on a
  // TrueColor visual.
  ASSERT_EQ(visual->c_class, TrueColor);
  constexpr int32_t w = 64, h = 48;
  const int32_t left = width - w - 20, top = height - h - 20;
  // The picture: every pixel differs from its neighbours in all three channels.
  auto colour = [](int32_t x, int32_t y, uint8_t& r, uint8_t& g, uint8_t& b) {
    // Red reaches 63 * 4 + 1 = 253 and green 47 * 5 + 2 = 237, so neither wraps in 8 bits; only
    // blue does.
    r = uint8_t(x * 4 + 1), g = uint8_t(y * 5 + 2), b = uint8_t((x * 7 + y * 3) & 255);
  };
  XImage* picture = XCreateImage(other, visual, unsigned(DefaultDepth(other, screen)), ZPixmap, 0, nullptr, w, h, 32, 0);
  ASSERT_NE(picture, nullptr);
  // The stride is the one XCreateImage worked out, padding included. The memory must come from
  // malloc or calloc because XDestroyImage frees it together with the image.
  picture->data = static_cast<char*>(calloc(size_t(picture->bytes_per_line) * h, 1));
  // Scales 0..255 to the mask's range, rounding to nearest, and shifts it into place: 255 with
  // mask 0xf800 gives (255 * 31 + 127) / 255 = 31, shifted by 11 to 0xf800. The mask must have a
  // bit set, or the search for the shift finds no end.
  auto place = [](unsigned long mask, uint8_t v) {
    int shift = 0;
    while (!((mask >> shift) & 1)) ++shift;
    return (((unsigned long)v * (mask >> shift) + 127) / 255) << shift;
  };
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      uint8_t r, g, b;
      colour(x, y, r, g, b);
      XPutPixel(picture, x, y, place(visual->red_mask, r) | place(visual->green_mask, g) | place(visual->blue_mask, b));
    }
  // The server paints a window's background pixmap itself when the window is mapped, so the
  // picture is on the screen once the map request has been handled.
  const Window root = RootWindow(other, screen);
  // The depth must equal that of the window, which copies the root's, or the server rejects the
  // pixmap as its background.
  const Pixmap pixmap = XCreatePixmap(other, root, w, h, unsigned(DefaultDepth(other, screen)));
  XPutImage(other, pixmap, DefaultGC(other, screen), picture, 0, 0, 0, 0, w, h);
  XDestroyImage(picture);
  XSetWindowAttributes attributes{};
  // Keeps a window manager from moving or framing the window, so its pixels really start at (left,
  // top).
  attributes.override_redirect = True;
  attributes.background_pixmap = pixmap;
  const Window window = XCreateWindow(other, root, left, top, w, h, 0, CopyFromParent, InputOutput, CopyFromParent,
                                      CWOverrideRedirect | CWBackPixmap, &attributes);
  XMapRaised(other, window);
  // The capture uses another connection, and the server keeps no order between connections;
  // without this wait it could read the screen before the window is there.
  XSync(other, False);

  std::vector<uint8_t> rgbt;
  ASSERT_TRUE(capture_session_screen(*s, width, height, rgbt));
  ASSERT_EQ(rgbt.size(), size_t(width) * height * 4);
  int32_t wrong = 0;
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      uint8_t r, g, b;
      uint8_t tr, tg, tb;
      colour(x, y, tr, tg, tb);
      // What the visual can hold of the colour, read back as the capture scales it.
      capture_pixel_rgb(place(visual->red_mask, tr) | place(visual->green_mask, tg) | place(visual->blue_mask, tb),
                        *visual, r, g, b);
      // The buffer covers the whole screen in packed rows of four bytes per pixel, so the window's
      // own coordinates are offset by its corner. The fourth byte must be 0 throughout.
      const uint8_t* p = &rgbt[(size_t(top + y) * width + size_t(left + x)) * 4];
      if (p[0] != r || p[1] != g || p[2] != b || p[3] != 0) ++wrong;
    }
  EXPECT_EQ(wrong, 0) << "pixels of the other client's window that differ";
  XWindowAttributes seen{};
  XSync(other, False);
  ASSERT_TRUE(XGetWindowAttributes(other, s->wm_window, &seen));
  EXPECT_EQ(seen.map_state, IsViewable) << "the program's window is mapped again";
  XDestroyWindow(other, window);
  XFreePixmap(other, pixmap);
  XSync(other, False);
}
