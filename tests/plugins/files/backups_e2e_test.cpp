// The crash recovery of the real program on the test display: with backups in the user folder the
// start-up asks once; "Delete" (typed as the keys a user would press) removes them all, "Restore"
// brings a backup back in an image window, whose picture is kept as an artefact, and the exit asks
// about the restored image in a box that shows the question picture. Each run uses a copy of the
// built program folder and a fresh home folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "gui/draw/gui_pictures.h"
#include "plugins/files/backup_writer.h"
#include "support/picture_match.h"
#include "support/program_session.h"

namespace {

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

  // Starts the program, answers the question about the backups with the keys and waits for the
  // main loop.
  Window start_and_answer(tprogramrun& run, const std::vector<KeySym>& keys) {
    const Window w = start_program_until(
        run, session.display, program, home, [](const treadyreport& r) { return r.loop == "question"; },
        "the question about the backups");
    if (!w) return 0;
    for (KeySym k : keys)
      if (!run.key(k)) return 0;
    return run.wait_for([](const treadyreport& r) { return !r.modal; }, "the main loop after the answer") ? w : 0;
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
  EXPECT_EQ(run.report().image, 0) << "nothing was restored";
  run.quit_with_ctrl_q();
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
  EXPECT_NE(run.report().image, 0) << "the restored image is the current one";
  EXPECT_TRUE(left().empty());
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
  ASSERT_TRUE(run.key(XK_q, {XK_Control_L}));
  ASSERT_EQ(run.report().loop, "question") << "the exit asks about the changed image: " << run.report();
  // The box shows the question picture in its heading band, near its top-left corner.
  const treadyreport box = run.report();
  trgbpicture shown;
  ASSERT_TRUE(window_picture(session.display, w, shown.width, shown.height, shown.rgb, "exit_question.png"));
  const auto pixels = opaque_pixels(stored_bitmap(stored_gui_pictures, stored_gui_picture_count, "question"));
  ASSERT_FALSE(pixels.empty());
  int32_t at_x = 0, at_y = 0;
  EXPECT_TRUE(picture_found(shown, box.x1, box.y1, box.x1 + 40, box.y1 + 40, pixels, at_x, at_y))
      << "no question picture in the box " << box;
  run.end_with_key(XK_n);
}

}  // namespace
