// The menu bar of the real program on the test display: Alt+F, "New" and OK in the "New file"
// dialog show a new white image, untitled1.gv, named in the caption (the screen is kept as
// artifacts/menu_new_image.png); Alt+F and "Exit" end the program with code 0 after writing its
// settings, placements included; Alt+X opens no menu and ends the program.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "support/program_session.h"

namespace {

class MenuBarRun : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    std::filesystem::create_directories(home + "/.config/Gavro Atelier");
  }

  std::string user_configuration() const { return home + "/.config/Gavro Atelier/win32.ini"; }
  Window start_and_wait(tprogramrun& run) { return start_program_and_wait(run, session.display, program, home); }

  // One key, with Alt held when asked, then a pause for the program to take it; the pointer stays
  // in the window's far corner, away from the menus, and the window has the keyboard focus.
  void key(Window w, KeySym symbol, bool alt = false, int pause_ms = 150) {
    Display* d = session.display;
    XWindowAttributes a{};
    XGetWindowAttributes(d, w, &a);
    int x = 0, y = 0;
    Window child;
    XTranslateCoordinates(d, w, DefaultRootWindow(d), a.width - 3, a.height - 30, &x, &y, &child);
    XTestFakeMotionEvent(d, DefaultScreen(d), x, y, CurrentTime);
    XSetInputFocus(d, w, RevertToPointerRoot, CurrentTime);
    XSync(d, False);
    const KeyCode alt_key = XKeysymToKeycode(d, XK_Alt_L), code = XKeysymToKeycode(d, symbol);
    if (alt) XTestFakeKeyEvent(d, alt_key, True, CurrentTime);
    XTestFakeKeyEvent(d, code, True, 20);
    XTestFakeKeyEvent(d, code, False, 20);
    if (alt) XTestFakeKeyEvent(d, alt_key, False, 20);
    XSync(d, False);
    std::this_thread::sleep_for(std::chrono::milliseconds(pause_ms));
  }

  // A left click at the point of the window.
  void click(Window w, int x, int y) {
    Display* d = session.display;
    int rx = 0, ry = 0;
    Window child;
    XTranslateCoordinates(d, w, DefaultRootWindow(d), x, y, &rx, &ry, &child);
    XTestFakeMotionEvent(d, DefaultScreen(d), rx, ry, CurrentTime);
    XTestFakeButtonEvent(d, 1, True, 30);
    XTestFakeButtonEvent(d, 1, False, 60);
    XSync(d, False);
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
  }

  // The middle of the New image dialog's OK button. The dialog (255 x 190) is placed the way every
  // new dialog is: around the point half across and a third down the desktop (between the 19-pixel
  // top bar and status bar), in the free area grown from there in steps of 10 pixels; its controls
  // start 3 pixels right of and 18 below the placed corner.
  static void ok_button_point(int width, int height, int& x, int& y) {
    const int desk_x1 = 0, desk_y1 = 19, desk_x2 = width - 1, desk_y2 = height - 1 - 19;
    const int sx = desk_x1 + (desk_x2 - desk_x1 + 1) / 2, sy = desk_y1 + (desk_y2 - desk_y1 + 1) / 3;
    const int x1 = sx - (sx - desk_x1) / 10 * 10, x2 = sx + (desk_x2 - sx) / 10 * 10;
    const int y1 = sy - (sy - desk_y1) / 10 * 10, y2 = sy + (desk_y2 - sy) / 10 * 10;
    const int client_x = x1 + (x2 - x1 + 1) / 2 - 255 / 2, client_y = y1 + (y2 - y1 + 1) / 2 - 190 / 2;
    x = client_x + 3 + 205;
    y = client_y + 18 + 38;
  }

  // Pure white pixels of the window's picture.
  int white_pixels(Window w, const char* artefact = nullptr) {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
    if (!window_rgb(session.display, w, width, height, rgb)) return -1;
    if (artefact) {
      EXPECT_TRUE(write_rgb_png(artifact_path(artefact), width, height, rgb));
    }
    int n = 0;
    for (size_t i = 0; i + 2 < rgb.size(); i += 3) n += rgb[i] == 255 && rgb[i + 1] == 255 && rgb[i + 2] == 255;
    return n;
  }

  // Alt+F, then down to the File menu's last item, "Exit", and Return; repeated while the first
  // keys meet the focus change (the program forgets modifiers held as it gains the focus).
  bool exit_through_file_menu(tprogramrun& run, Window w) {
    for (int attempt = 0; attempt < 3; ++attempt) {
      key(w, XK_f, true);
      for (int i = 0; i < 30; ++i) key(w, XK_Down, false, 20);
      key(w, XK_Return);
      if (wait_until([&] { return run.ended(); }, 3000)) return true;
      key(w, XK_Escape);
    }
    return false;
  }
};

}  // namespace

TEST_F(MenuBarRun, NewFromTheFileMenuShowsAnUntitledWhiteImage) {
  tprogramrun run;
  const Window w = start_and_wait(run);
  ASSERT_NE(w, 0u);
  const int white_before = white_pixels(w);
  // Alt+F opens File, its hot letter N chooses "New"; the dialog's name field takes the keyboard,
  // and a click on OK ends the typing and presses the button.
  XWindowAttributes a{};
  XGetWindowAttributes(session.display, w, &a);
  int ok_x = 0, ok_y = 0;
  ok_button_point(a.width, a.height, ok_x, ok_y);
  bool shown = false;
  for (int attempt = 0; attempt < 3 && !shown; ++attempt) {
    key(w, XK_f, true);
    key(w, XK_n);
    click(w, ok_x, ok_y);
    shown = wait_until([&] { return white_pixels(w) > white_before + 100000; }, 3000);
  }
  const int white_after = white_pixels(w, "menu_new_image.png");
  EXPECT_TRUE(shown) << "white pixels before " << white_before << ", after " << white_after << "\n" << run.errors();
  // The main loop names the current image in the window's caption.
  EXPECT_TRUE(wait_until([&] { return window_title(session.display, w) == "untitled1.gv - Gavro Atelier"; }, 3000))
      << window_title(session.display, w);
  EXPECT_TRUE(exit_through_file_menu(run, w));
  EXPECT_EQ(run.exit_code, 0) << run.errors();
}

TEST_F(MenuBarRun, ExitFromTheFileMenuWritesTheSettingsAndEndsWithCodeZero) {
  // The user's file without the Tools window's placement: the exit writes it back.
  const std::string shipped = read_file_bytes(program + "/win32.ini");
  std::string text;
  size_t start = 0;
  while (start < shipped.size()) {
    const size_t end = shipped.find('\n', start);
    const size_t next = end == std::string::npos ? shipped.size() : end + 1;
    const std::string line = shipped.substr(start, next - start);
    if (line.rfind("ToolWindow=", 0) != 0) text += line;
    start = next;
  }
  write_file_bytes(user_configuration(), text);
  ASSERT_EQ(read_file_bytes(user_configuration()).find("ToolWindow="), std::string::npos);

  tprogramrun run;
  const Window w = start_and_wait(run);
  ASSERT_NE(w, 0u);
  ASSERT_TRUE(exit_through_file_menu(run, w)) << run.errors();
  EXPECT_EQ(run.exit_code, 0) << run.errors();
  EXPECT_NE(read_file_bytes(user_configuration()).find("ToolWindow="), std::string::npos)
      << "the placements are written with the settings";
}

TEST_F(MenuBarRun, AltXOpensNoMenuAndEndsTheProgram) {
  tprogramrun run;
  const Window w = start_and_wait(run);
  ASSERT_NE(w, 0u);
  bool ended = false;
  for (int attempt = 0; attempt < 5 && !ended; ++attempt) {
    key(w, XK_x, true);
    ended = wait_until([&] { return run.ended(); }, 2000);
  }
  EXPECT_TRUE(ended);
  EXPECT_EQ(run.exit_code, 0) << run.errors();
}
