// The program's own windows in the real program on the test display: Settings > Preferences and
// Help > System info open from their menus (their screens are kept as artifacts/preferences.png,
// artifacts/system_info.png and, scrolled to the video speed, artifacts/system_info_video.png),
// and names given on the command line, URIs, relative and over-long names among them, leave the
// program running until Ctrl+Q ends it with code 0.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "support/program_session.h"

namespace {

class DialogsRun : public ProgramTest {
 protected:
  // One key, with Alt held when asked, then a pause for the program to take it; the pointer rests
  // in the window's far corner, away from the menus.
  void key(Window w, KeySym symbol, bool alt = false, int pause_ms = 150) {
    XWindowAttributes a{};
    XGetWindowAttributes(session.display, w, &a);
    move_pointer_to(session.display, w, a.width - 3, a.height - 30);
    type_key(session.display, w, symbol, alt ? std::vector<KeySym>{XK_Alt_L} : std::vector<KeySym>{});
    std::this_thread::sleep_for(std::chrono::milliseconds(pause_ms));
  }

  static size_t changed_pixels(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    size_t n = 0;
    for (size_t i = 0; i + 2 < a.size() && i + 2 < b.size(); i += 3)
      n += a[i] != b[i] || a[i + 1] != b[i + 1] || a[i + 2] != b[i + 2];
    return n;
  }

  // A bar title by its hot letter, then down to the menu's last item that can be chosen, ups more
  // steps back, and Return; repeated while the first keys meet the focus change.
  bool open_from_menu(Window w, KeySym title, int ups, const std::vector<uint8_t>& before, int wait_ms) {
    for (int attempt = 0; attempt < 3; ++attempt) {
      key(w, title, true);
      for (int i = 0; i < 30; ++i) key(w, XK_Down, false, 20);
      for (int i = 0; i < ups; ++i) key(w, XK_Up, false, 20);
      key(w, XK_Return);
      if (wait_until([&] { return changed_pixels(before, screen(w)) > 20000; }, wait_ms)) return true;
      key(w, XK_Escape);
    }
    return false;
  }
};

}  // namespace

TEST_F(DialogsRun, PreferencesOpenFromTheSettingsMenu) {
  tprogramrun run;
  const Window w = start_and_wait(run);
  ASSERT_NE(w, 0u);
  // Settings (hot letter T): "Preferences..." is its last item.
  ASSERT_TRUE(open_from_menu(w, XK_t, 0, screen(w), 3000)) << run.errors();
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  screen(w, "preferences.png");
  run.stop();
}

TEST_F(DialogsRun, SystemInfoOpensFromTheHelpMenu) {
  tprogramrun run;
  const Window w = start_and_wait(run);
  ASSERT_NE(w, 0u);
  // Help (hot letter H): "System info" stands above "Memory details", the last item that can be
  // chosen; the first opening measures the video speed for five seconds.
  ASSERT_TRUE(open_from_menu(w, XK_h, 2, screen(w), 12000)) << run.errors();
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  screen(w, "system_info.png");
  // The viewer scrolls by keys: near its end stand the video speed and the devices.
  key(w, XK_End);
  for (int i = 0; i < 5; ++i) key(w, XK_Up, false, 50);
  screen(w, "system_info_video.png");
  quit_program_with_ctrl_q(run, session.display, w);
}

TEST_F(DialogsRun, CommandLineNamesLeaveTheProgramRunning) {
  tprogramrun run;
  const Window w =
      start_and_wait(run, {"file:///tmp/none%20here.png", "relative/name.png", "/tmp/" + std::string(300, 'n') + ".png"});
  ASSERT_NE(w, 0u);
  EXPECT_FALSE(run.ended());
  quit_program_with_ctrl_q(run, session.display, w);
}
