// The file selector on the real display: on the X11 test display of scripts/test.sh, with SDL's X11
// video and the interface font the build makes, the dialog opens; a second thread, with a
// connection of its own, clicks through the X server as a user does: it enters a folder with two
// clicks and chooses a file with two more. The screen with the chosen file highlighted goes to
// artifacts/file_selector.png for review.
#include <gtest/gtest.h>

#include <SDL.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>

#include <X11/extensions/XTest.h>

#include <cstring>

#include "support/build_files.h"
#include "support/screenshot.h"
#include "support/tempdir.h"
#include "support/test_display_screen.h"
#include "support/x11_test_session.h"
#include "support/x11_windows.h"
#include "support/x11_press.h"
#include "gui/controls/object_painter.h"
#include "gui/dialogs/file_list.h"
#include "gui/dialogs/file_selector.h"
#include "gui/dialogs/gui_setup.h"
#include "gui/draw/skin_values.h"
#include "gui/draw/translucent.h"
#include "gui/interaction/popup_menu.h"
#include "gui/surface/gui_settings.h"
#include "gui/surface/screen.h"
#include "gui/text/font.h"
#include "gui/windows/desktop.h"
#include "gui/windows/window_table.h"
#include "os/cursors.h"
#include "os/drives.h"
#include "os/event_pump.h"

namespace {

constexpr int32_t screen_w = 800, screen_h = 600;

// What the dialog shows, copied on the GUI thread at every pass of its loop for the clicking thread.
struct tshown {
  int32_t window = 0;
  tpixelrect area{};
  std::string folder;
  int32_t selected = 0;
};
std::mutex shown_lock;
tshown shown;

bool publish(int32_t&, int32_t&, int32_t&, float&) {
  std::lock_guard<std::mutex> hold(shown_lock);
  shown.window = file_selector_window;
  if (window_in_use(file_selector_window)) shown.area = object_area(file_selector_window);
  shown.folder = file_selector_dir.view();
  shown.selected = file_list_selected;
  return false;
}

tshown now_shown() {
  std::lock_guard<std::mutex> hold(shown_lock);
  return shown;
}

// The user: clicks on rows of the list through the X server and waits for what the dialog shows.
struct tuser {
  Display* display = nullptr;
  Window window = 0;

  // Row i of the standard view's list (object (5, 25), rows 18 pixels apart).
  bool click_row(int32_t row, const std::function<bool(const tshown&)>& reacted) {
    const tshown s = now_shown();
    click_at(display, window, s.area.x1 + 45, s.area.y1 + 25 + 26 + 18 * (row - 1));
    return wait_until([&] { return reacted(now_shown()); }, program_wait_ms);
  }
};

class FileSelectorOnDisplay : public ::testing::Test {
 protected:
  void SetUp() override {
    if (no_test_display()) GTEST_SKIP() << "no test display (scripts/test.sh starts one)";
    ASSERT_TRUE(session.open()) << "cannot reach the test display";
    ASSERT_TRUE(open_test_display_desktop(screen_w, screen_h, program_file("unicx86.dat")));
    hilight_files_color = {0, 0, 160};
    write_file_bytes(setup.file("mounts"), "");
    set_mounts_file(setup.file("mounts"));
    show_hidden_files = show_backup_files = 0;
    file_manager_view = 1;
    redraw_desktop();
  }
  void TearDown() override {
    if (IsSkipped()) return;
    set_mounts_file("");
    free_file_list();
    close_test_display_desktop();
  }

  tdisplaysession session;
  ttempdir setup, dir;
};

TEST_F(FileSelectorOnDisplay, EntersAFolderAndChoosesAFile) {
  std::filesystem::create_directories(dir.file("photos"));
  for (const char* f : {"photos/cat.png", "photos/dog.png", "photos/owl.png", "notes.txt"})
    write_file_bytes(dir.file(f), std::string(3000, 'x'));
  file_selector_dir = dir.path;
  chosen_file = "";
  new_menu();
  add_menu_item("*.png\t\x50PNG pictures", 0);
  add_menu_item("*.*\t\x50" "All files", 0);
  file_types_menu = get_current_menu();
  chosen_file_type = 2;
  tablet_reader_hook = publish;

  std::atomic<bool> screenshot_written{false};
  std::atomic<bool> user_done{false};
  std::atomic<bool> dialog_ended{false};
  std::string user_error;
  std::thread user_thread([&] {
    tuser user;
    user.display = XOpenDisplay(test_display().c_str());
    auto wait_for = [](const std::function<bool(const tshown&)>& done) {
      return wait_until([&] { return done(now_shown()); }, program_wait_ms);
    };
    if (!user.display || !wait_for([](const tshown& s) { return s.window != 0; })) {
      user_error = "the dialog did not open";
    } else if (!wait_until([&] { return (user.window = program_window(user.display, getpid())) != 0; },
                           program_wait_ms)) {
      user_error = "no window of this process on the display";
    } else {
      const std::string photos = dir.file("photos");
      // "photos" is selected by a click and opened by a second one; then "dog.png" is selected.
      if (!user.click_row(2, [](const tshown& s) { return s.selected == 2; }) ||
          !user.click_row(2, [&](const tshown& s) { return s.folder == photos; }))
        user_error = "the folder was not entered";
      else if (!user.click_row(3, [](const tshown& s) { return s.selected == 3; }))
        user_error = "the file was not selected";
      int width = 0, height = 0;
      std::vector<uint8_t> rgb;
      // The program's drawing reaches the server on its own connection; the picture is taken once
      // the dialog shows in it.
      const bool drawn = wait_until(
          [&] {
            if (!window_rgb(user.display, user.window, width, height, rgb)) return false;
            const tshown s = now_shown();
            const size_t at = (static_cast<size_t>(s.area.y1) + 25 + 26 + 18 * 2) * width + s.area.x1 + 31;
            return at * 3 + 2 < rgb.size() && rgb[at * 3] == 0 && rgb[at * 3 + 1] == 0 && rgb[at * 3 + 2] == 160;
          },
          program_wait_ms);
      if (!drawn && user_error.empty()) user_error = "the highlighted row did not show on the display";
      if (!rgb.empty()) {
        screenshot_written = write_rgb_png(artifact_path("file_selector.png"), width, height, rgb);
      }
      user.click_row(3, [&](const tshown&) { return dialog_ended.load(); });  // chosen
    }
    if (user.display) XCloseDisplay(user.display);
    user_done = true;
  });
  // Should the user thread fail, the dialog must still end: it stops at the quit request.
  std::thread guard([&] {
    while (!user_done.load()) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (!dialog_ended.load()) {
      SDL_Event ev;
      std::memset(&ev, 0, sizeof ev);
      ev.type = SDL_QUIT;
      SDL_PushEvent(&ev);
    }
  });
  choosefile("Open image", 0, -1);
  dialog_ended = true;
  user_thread.join();
  guard.join();
  free_menu(file_types_menu);
  EXPECT_EQ(user_error, "");
  EXPECT_EQ(file_selector_dir.view(), dir.file("photos"));
  EXPECT_EQ(chosen_file.view(), "dog.png");
  EXPECT_TRUE(screenshot_written.load()) << "artifacts/file_selector.png";
}

}  // namespace
