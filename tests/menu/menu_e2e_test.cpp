// The menu bar of the real program on the test display: Alt+F, "New" and OK in the "New file"
// dialog show a new white image, untitled1.gv, named in the caption (the screen is kept as
// artifacts/menu_new_image.png); Alt+F and "Exit" end the program with code 0 after writing its
// settings, placements included; Alt+X opens no menu and ends the program.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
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

  // Pure white pixels of the window's picture.
  int white_pixels(Window w, const char* artefact = nullptr) {
    return count_pixels(
        session.display, w, [](uint8_t r, uint8_t g, uint8_t b) { return r == 255 && g == 255 && b == 255; }, artefact);
  }

  // Alt+F, then down to the File menu's last item, "Exit", and Return: the program ends with code 0.
  void exit_through_file_menu(tprogramrun& run) {
    ASSERT_TRUE(run.park_pointer());
    ASSERT_TRUE(run.key(XK_f, {XK_Alt_L}));
    ASSERT_EQ(run.report().loop, "menu") << run.report();
    ASSERT_TRUE(run.repeat_key(XK_Down, 30));
    run.end_with_key(XK_Return);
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
  twhitebox p;
  ASSERT_TRUE(open_new_image(run, p));
  const int white_after = white_pixels(w, "menu_new_image.png");
  EXPECT_GT(white_after, white_before + 100000) << "white pixels before " << white_before;
  // The main loop names the current image in the window's caption.
  EXPECT_EQ(window_title(session.display, w), "untitled1.gv - Gavro Atelier");
  exit_through_file_menu(run);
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
  exit_through_file_menu(run);
  EXPECT_NE(read_file_bytes(user_configuration()).find("ToolWindow="), std::string::npos)
      << "the placements are written with the settings";
}

TEST_F(MenuBarRun, AltXOpensNoMenuAndEndsTheProgram) {
  tprogramrun run;
  const Window w = start_and_wait(run);
  ASSERT_NE(w, 0u);
  const size_t before = run.channel.reports.size();
  run.end_with_key(XK_x, {XK_Alt_L});
  // Every pass after the key, up to the end, was the main loop's: no menu ran.
  for (size_t i = before; i < run.channel.reports.size(); ++i)
    EXPECT_FALSE(run.channel.reports[i].modal) << run.channel.reports[i];
}
