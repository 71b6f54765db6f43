// The colour and channel dialogs in the real program on the test display, opened from their menus
// by keys as a user would: Settings > "HDR preview options...", Image > Mode > "Color management
// settings", "Proofing setup" and "Assign profile...", and Image > Adjust > "Variations", each
// found by the focused window's title in the readiness report and kept as a picture
// (artifacts/hdr_preview_dialog.png, cm_dialog.png, proof_dialog.png, assign_dialog.png,
// variations_dialog_e2e.png). In Variations two clicks on the "Red" thumbnail and OK redden the
// picture (artifacts/variations_red.png, variations_applied.png); Esc closes the others without a
// change.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/program_session.h"
#include "support/screenshot.h"

namespace {

class ColorDialogsRun : public ProgramTest {
 protected:
  // Opens a submenu item: the bar title by its hot letter, Down to the submenu, Right, then Down
  // (or, with downs < 0, to the last item and -downs - 1 steps back up) and Return.
  bool open_item(tprogramrun& run, KeySym title, int to_submenu, int downs, const std::string& window) {
    if (!run.park_pointer() || !run.key(title, {XK_Alt_L}) || !run.repeat_key(XK_Down, to_submenu)) return false;
    if (to_submenu > 0 && !run.key(XK_Right)) return false;
    if (downs >= 0 && !run.repeat_key(XK_Down, downs)) return false;
    if (downs < 0 && (!run.repeat_key(XK_Down, 40) || (downs < -1 && !run.repeat_key(XK_Up, -downs - 1)))) return false;
    if (!run.key(XK_Return)) return false;
    const ::testing::AssertionResult focused = focused_window_is(run.report(), window);
    EXPECT_TRUE(focused);
    return bool(focused);
  }
  // A picture of a grey ramp, so that a reddened preview shows.
  std::string picture_file() {
    const std::string path = dir.file("ramp.png");
    std::vector<uint8_t> rgb;
    for (int y = 0; y < 120; ++y)
      for (int x = 0; x < 180; ++x) {
        const uint8_t v = uint8_t(40 + x);
        rgb.insert(rgb.end(), {v, v, v});
      }
    EXPECT_TRUE(write_rgb_png(path, 180, 120, rgb));
    return path;
  }
  // Pixels whose red stands 20 above green and blue.
  static int reddish(const std::vector<uint8_t>& rgb) {
    int n = 0;
    for (size_t i = 0; i + 2 < rgb.size(); i += 3) n += rgb[i] > rgb[i + 1] + 20 && rgb[i] > rgb[i + 2] + 20;
    return n;
  }
};

}  // namespace

TEST_F(ColorDialogsRun, ColourDialogsOpenFromTheirMenus) {
  write_user_settings({});
  tprogramrun run;
  const Window w = start_and_wait(run, {picture_file()});
  ASSERT_NE(w, 0u) << run.errors();
  ASSERT_NE(run.report().image, 0) << run.report();
  // Settings: "HDR preview options..." stands one above the last item.
  ASSERT_TRUE(open_item(run, XK_t, 0, -2, "HDR Preview"));
  screen(w, "hdr_preview_dialog.png");
  ASSERT_TRUE(run.key(XK_Escape));
  // Image > Mode: "Proofing setup" is the last item, "Color management settings" above it.
  ASSERT_TRUE(open_item(run, XK_i, 1, -1, "Proof colors..."));
  screen(w, "proof_dialog.png");
  ASSERT_TRUE(run.key(XK_Escape));
  ASSERT_TRUE(open_item(run, XK_i, 1, -2, "Color management..."));
  screen(w, "cm_dialog.png");
  ASSERT_TRUE(run.key(XK_Escape));
  // "Convert to profile..." is greyed for an image without a profile: "Assign profile..." is next.
  ASSERT_TRUE(open_item(run, XK_i, 1, -3, "Assign profile..."));
  screen(w, "assign_dialog.png");
  ASSERT_TRUE(run.key(XK_Escape));
  EXPECT_FALSE(run.report().modal) << run.report();
  run.quit_with_ctrl_q();
}

TEST_F(ColorDialogsRun, VariationsRedThumbnailReddensThePicture) {
  write_user_settings({});
  tprogramrun run;
  const Window w = start_and_wait(run, {picture_file()});
  ASSERT_NE(w, 0u) << run.errors();
  const int before = reddish(screen(w));
  // Image > Adjust (second item): "Variations" is its seventh item, six below the first, which the
  // opened submenu marks.
  ASSERT_TRUE(open_item(run, XK_i, 2, 6, "Variations..."));
  // The dialog (180 x 120 thumbnails: client 629 x 424) is the only active title bar.
  std::vector<uint8_t> rgb;
  int width = 0, height = 0;
  ASSERT_TRUE(window_picture(session.display, w, width, height, rgb, "variations_dialog_e2e.png"));
  ttitlebar bar;
  ASSERT_TRUE(find_title_bar(rgb, width, height, 629 - 12, 629 + 12, bar));
  const int x0 = bar.left + 2, y0 = bar.top + 22;
  // "Red": row 0, column 2 of the grid at (2, 4).
  const int red_x = x0 + 2 + 2 * (180 + 3) + 90, red_y = y0 + 4 + 60;
  ASSERT_TRUE(run.click(red_x, red_y));
  ASSERT_TRUE(run.click(red_x, red_y));
  screen(w, "variations_red.png");
  // OK at (xr, 5)-(-4, 22), xr = 3 x 180 + 14.
  ASSERT_TRUE(run.click(x0 + 554 + 20, y0 + 12));
  ASSERT_TRUE(run.settle("Variations' OK"));
  EXPECT_FALSE(run.report().modal) << run.report();
  EXPECT_GT(reddish(screen(w, "variations_applied.png")), before + 5000) << "the ramp turned red";
  // Ctrl+Q asks about the changed image; No ends the program.
  ASSERT_TRUE(run.key(XK_q, {XK_Control_L}));
  ASSERT_EQ(run.report().loop, "question") << run.report();
  run.end_with_key(XK_n);
}
