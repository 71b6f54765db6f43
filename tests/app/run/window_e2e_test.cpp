// The real program's window on the test display as a new user handles it: resized down to one
// pixel high it keeps drawing (and asks the window manager for a sensible minimum); quick clicks
// whose press and release come together each open the language menu; a window configured larger
// than the screen is fitted to it; a double click on an image window's title maximises it, two
// clicks at different points of the title do not; and without any display the program stops at
// once with a clear message instead of drawing on the terminal.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "support/program_session.h"

namespace {

// The pixels of a rectangle of the window as 0xRRGGBB values, row by row; empty when unreadable.
std::vector<uint32_t> window_pixels(Display* d, Window w, int x, int y, int width, int height) {
  std::vector<uint32_t> pixels;
  XImage* image = XGetImage(d, w, x, y, static_cast<unsigned>(width), static_cast<unsigned>(height), AllPlanes,
                            ZPixmap);
  if (!image) return pixels;
  for (int row = 0; row < height; ++row)
    for (int column = 0; column < width; ++column) pixels.push_back(XGetPixel(image, column, row) & 0xFFFFFF);
  XDestroyImage(image);
  return pixels;
}

void window_size(Display* d, Window w, int& width, int& height) {
  XWindowAttributes a{};
  XGetWindowAttributes(d, w, &a);
  width = a.width;
  height = a.height;
}

// Resizes the window as a window manager would, waits for the program to take the change and draw,
// and for its new video mode: every opening rewrites the window's size hints.
bool resize_and_wait(Display* d, Window w, tprogramrun& run, int width, int height) {
  const Atom hints = XInternAtom(d, "WM_NORMAL_HINTS", False);
  XEvent ev;
  while (XCheckTypedWindowEvent(d, w, PropertyNotify, &ev)) {
  }
  XResizeWindow(d, w, static_cast<unsigned>(width), static_cast<unsigned>(height));
  XSync(d, False);
  if (!run.settle("the resize to " + std::to_string(width) + " x " + std::to_string(height))) return false;
  return wait_until(
      [&] {
        while (XCheckTypedWindowEvent(d, w, PropertyNotify, &ev))
          if (ev.xproperty.atom == hints) return true;
        return false;
      },
      program_wait_ms);
}

class ProgramWindow : public ProgramTest {
 protected:
  // Starts the program and notes its window's size; 0 when it did not come up.
  Window start(tprogramrun& run) {
    const Window w = start_program_and_wait(run, session.display, program, home);
    if (w) window_size(session.display, w, width, height);
    return w;
  }
  int width = 0, height = 0;
};

}  // namespace

TEST_F(ProgramWindow, EveryHeightDownToOnePixelDrawsWithoutACrash) {
  tprogramrun run;
  const Window w = start(run);
  ASSERT_NE(w, 0u);
  Display* d = session.display;

  XSizeHints hints{};
  long supplied = 0;
  ASSERT_TRUE(XGetWMNormalHints(d, w, &hints, &supplied));
  EXPECT_TRUE(hints.flags & PMinSize) << "the window manager is told a minimum size";
  EXPECT_GE(hints.min_width, 640);
  EXPECT_GE(hints.min_height, 480);

  // Without a window manager nothing holds that minimum: every height must draw safely.
  XSelectInput(d, w, PropertyChangeMask);
  for (int height = 18; height >= 1; --height) {
    EXPECT_TRUE(resize_and_wait(d, w, run, 640, height)) << "no new video mode at height " << height;
    ASSERT_FALSE(run.ended()) << "ended at height " << height << " with exit code " << run.exit_code << ":\n"
                              << run.errors();
  }
  for (int width : {1, 2, 17}) {
    EXPECT_TRUE(resize_and_wait(d, w, run, width, 5));
    ASSERT_FALSE(run.ended()) << "ended at width " << width;
  }

  // Back at a usable size the whole interface is there again: the status bar's black top line.
  ASSERT_TRUE(resize_and_wait(d, w, run, 800, 600));
  EXPECT_EQ(window_pixels(d, w, 400, 600 - 19, 1, 1), std::vector<uint32_t>{0})
      << "the status bar at the bottom of the restored window";
  run.quit_with_ctrl_q();
}

TEST_F(ProgramWindow, ThirtyClicksWithNoGapOpenTheLanguageMenuThirtyTimes) {
  tprogramrun run;
  const Window w = start(run);
  ASSERT_NE(w, 0u);
  Display* d = session.display;

  // Under the language box at the right end of the top bar; the menu opens below the bar.
  const int area_x = width - 200, area_y = 21, area_w = 200, area_h = 30;
  ASSERT_TRUE(run.move(width - 20, 8));
  const std::vector<uint32_t> closed = window_pixels(d, w, area_x, area_y, area_w, area_h);
  int opened = 0;
  for (int click = 0; click < 30; ++click) {
    SCOPED_TRACE("click " + std::to_string(click));
    quick_click_at(d, w, width - 20, 8);
    ASSERT_TRUE(run.settle("the click"));
    const bool menu = run.report().loop == "menu";
    EXPECT_TRUE(menu) << "the click opens the language menu; the program reported " << run.report();
    if (menu) {
      ++opened;
      EXPECT_NE(window_pixels(d, w, area_x, area_y, area_w, area_h), closed) << "the menu shows below the bar";
    }
    ASSERT_TRUE(run.key(XK_Escape));
    EXPECT_FALSE(run.report().modal) << "Escape closes the menu: " << run.report();
    EXPECT_EQ(window_pixels(d, w, area_x, area_y, area_w, area_h), closed);
  }
  EXPECT_EQ(opened, 30);
  std::printf("language menu opened %d times of 30\n", opened);
  RecordProperty("menus_opened", opened);
  run.quit_with_ctrl_q();
}

TEST_F(ProgramWindow, TwoStillPressesOnAnImageTitleMaximiseItAndPressesApartDoNot) {
  write_user_settings({});  // no Layers window, so the New dialog stands where open_new_image looks
  tprogramrun run;
  ASSERT_NE(start(run), 0u);
  twhitebox picture;
  ASSERT_TRUE(open_new_image(run, picture));
  const treadyreport shown = run.report();
  ASSERT_NE(shown.window, 0) << shown;
  const int x = (shown.x1 + shown.x2) / 2, y = shown.y1 + 9;  // on the title, clear of its buttons
  ASSERT_TRUE(run.click(x - 20, y));
  ASSERT_TRUE(run.click(x + 20, y));
  EXPECT_EQ(run.report().x1, shown.x1) << "two clicks apart are no double click: " << run.report();
  EXPECT_EQ(run.report().x2, shown.x2) << run.report();
  ASSERT_TRUE(run.double_click(x, y));
  const treadyreport maximised = run.report();
  EXPECT_LE(maximised.x1, 0) << "the window fills the desktop: " << maximised;
  EXPECT_GE(maximised.x2, width - 1) << maximised;
  EXPECT_GT(maximised.y2 - maximised.y1, shown.y2 - shown.y1) << maximised;
  run.quit_with_ctrl_q();
}

TEST_F(ProgramWindow, AWindowConfiguredLargerThanTheScreenIsFittedToIt) {
  std::string settings = read_file_bytes(program + "/win32.ini");
  for (const char* key : {"WindowSizeX=", "WindowSizeY="}) {
    const size_t at = settings.find(std::string("\r\n") + key);
    ASSERT_NE(at, std::string::npos) << key;
    const size_t value = at + 2 + std::string(key).size();
    settings.replace(value, settings.find("\r\n", value) - value, "2000");
  }
  write_file_bytes(program + "/win32.ini", settings);

  tprogramrun run;
  const Window w = start(run);
  ASSERT_NE(w, 0u);
  Display* d = session.display;
  EXPECT_LE(width, DisplayWidth(d, DefaultScreen(d)));
  EXPECT_LE(height, DisplayHeight(d, DefaultScreen(d)));
  EXPECT_EQ(window_pixels(d, w, width / 2, height - 19, 1, 1), std::vector<uint32_t>{0}) << "the status bar is on the screen";
  run.quit_with_ctrl_q();
}

// Needs no display at all; the program is started without one.
TEST(ProgramWithoutDisplay, StopsAtOnceWithAMessageAndExitCode1) {
  ttempdir dir;
  const std::string program = dir.file("program"), home = dir.file("home");
  copy_program_folder(program);
  std::filesystem::create_directories(home);
  struct tcase {
    const char* what;
    std::vector<std::string> environment;
    const char* display_named;
  } cases[] = {
      {"no DISPLAY", {"DISPLAY", "SDL_VIDEODRIVER"}, "\"\""},
      {"a display nobody serves", {"DISPLAY=:12345", "SDL_VIDEODRIVER"}, "\":12345\""},
  };
  for (const tcase& c : cases) {
    SCOPED_TRACE(c.what);
    tprogramrun run;
    const auto began = std::chrono::steady_clock::now();
    ASSERT_TRUE(run.start(program, home, c.environment));
    EXPECT_TRUE(run.wait_for_end("the missing display"));
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    std::printf("%s: ended after %.3f s\n", c.what, seconds);
    RecordProperty(c.what[0] == 'n' ? "no_display_seconds" : "unserved_display_seconds", std::to_string(seconds));
    EXPECT_EQ(run.exit_code, 1);
    const std::string errors = run.errors();
    EXPECT_NE(errors.find(std::string("Cannot open the display ") + c.display_named), std::string::npos) << errors;
  }
}
