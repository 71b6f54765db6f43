// The crash recovery of the real program on the test display: with backups in the user folder the
// start-up asks once; "Delete" (typed as the keys a user would press) removes them all, "Restore"
// brings a backup back in an image window, whose picture is kept as an artefact. Each run uses a copy
// of the built program folder and a fresh home folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/program_session.h"
#include "plugins/files/backup_writer.h"

namespace {

// Types the keys into the window, the pointer moved into it and the focus given first.
void type_keys(Display* d, Window w, const std::vector<KeySym>& keys) {
  int x = 0, y = 0;
  Window child;
  XTranslateCoordinates(d, w, DefaultRootWindow(d), 20, 20, &x, &y, &child);
  XTestFakeMotionEvent(d, DefaultScreen(d), x, y, CurrentTime);
  XSetInputFocus(d, w, RevertToPointerRoot, CurrentTime);
  for (KeySym k : keys) {
    const KeyCode code = XKeysymToKeycode(d, k);
    XTestFakeKeyEvent(d, code, True, 30);
    XTestFakeKeyEvent(d, code, False, 30);
  }
  XSync(d, False);
}

class Recovery : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    backups = home + "/.config/Gavro Atelier/Backup";
    std::filesystem::create_directories(backups);
  }

  std::vector<std::string> left() const {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(backups)) out.push_back(e.path().filename().string());
    return out;
  }

  // Starts the program and answers the question with the keys (sent again until the backups are
  // gone: keys that come before the question is up are not its answer); then waits for the main loop.
  Window start_and_answer(tprogramrun& run, const std::vector<KeySym>& keys) {
    EXPECT_TRUE(run.start(program, home));
    Window w = 0;
    int32_t polls = 0;
    EXPECT_TRUE(wait_until(
        [&] {
          if (run.ended()) return true;
          w = program_window(session.display, run.pid);
          // A few times a second, so the program's event queue never fills.
          if (w && ++polls % 20 == 0) type_keys(session.display, w, keys);
          return w != 0 && left().empty();
        },
        program_start_timeout_ms))
        << "the backups were not taken; the program wrote:\n" << run.errors();
    EXPECT_TRUE(wait_until([&] { return run.errors().find(first_pass_report) != std::string::npos; },
                           program_start_timeout_ms))
        << run.errors();
    return w;
  }

  std::string backups;
};

TEST_F(Recovery, DeleteRemovesEveryBackup) {
  for (const char* n : {"one.bkp", "two.bkp", "three.bkp"}) write_file_bytes(backups + "/" + n, backup_bytes(tbkpfile{}));
  tprogramrun run;
  // Whatever was focused: two steps right reach "Leave", one left "Delete".
  const Window w = start_and_answer(run, {XK_Right, XK_Right, XK_Left, XK_Return});
  ASSERT_NE(w, 0u);
  EXPECT_TRUE(left().empty());
  quit_program_with_ctrl_q(run, session.display, w);
}

TEST_F(Recovery, RestoreBringsTheImageBackInAWindow) {
  tbkpfile f;
  f.width = 200;
  f.height = 150;
  f.layers = {tbkplayer{0, 0, 200, 150, false, 1, "Background"}};
  write_file_bytes(backups + "/picture.bkp", backup_bytes(f));
  tprogramrun run;
  const Window w = start_and_answer(run, {XK_Left, XK_Left, XK_Left, XK_Return});
  ASSERT_NE(w, 0u);
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;
  ASSERT_TRUE(window_rgb(session.display, w, width, height, rgb));
  EXPECT_TRUE(write_rgb_png(artifact_path("restored_backup.png"), width, height, rgb));
  // The restored pixels are noise: many distinct colours show up on the desktop.
  std::vector<uint32_t> colours;
  for (size_t i = 0; i + 2 < rgb.size(); i += 3)
    colours.push_back(uint32_t(rgb[i]) << 16 | uint32_t(rgb[i + 1]) << 8 | rgb[i + 2]);
  std::sort(colours.begin(), colours.end());
  colours.erase(std::unique(colours.begin(), colours.end()), colours.end());
  EXPECT_GT(colours.size(), 2000u) << "the restored picture is on the screen";
  // A restored image counts as changed: the exit asks whether to save it, and No lets it go.
  bool ended = false;
  for (int attempt = 0; attempt < 10 && !ended; ++attempt) {
    type_ctrl_q(session.display, w);
    type_keys(session.display, w, {XK_n});
    ended = wait_until([&] { return run.ended(); }, 2000);
  }
  EXPECT_TRUE(ended) << "Ctrl+Q and No did not end the program";
  EXPECT_EQ(run.exit_code, 0) << run.errors();
}

}  // namespace
