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

  void key(Window w, KeySym symbol, bool alt = false, int pause_ms = 150) {
    if (alt) program_key(session.display, w, symbol, {XK_Alt_L}, pause_ms);
    else program_key(session.display, w, symbol, {}, pause_ms);
  }
  void click(Window w, int x, int y) { drag_pointer(session.display, w, x, y, x, y); }

  // The middle of the New image dialog's OK button (the dialog is 255 x 190).
  static void ok_button_point(int width, int height, int& x, int& y) {
    dialog_origin(width, height, 255, 190, x, y);
    x += 205;
    y += 38;
  }

  // Pure white pixels of the window's picture.
  int white_pixels(Window w, const char* artefact = nullptr) {
    return count_pixels(
        session.display, w, [](uint8_t r, uint8_t g, uint8_t b) { return r == 255 && g == 255 && b == 255; }, artefact);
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
  write_user_settings({});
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
