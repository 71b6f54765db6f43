// The program's own windows in the real program on the test display: Settings > Preferences and
// Help > System info open from their menus and take the focus (their screens are kept as
// artifacts/preferences.png, artifacts/system_info.png and, scrolled to the video speed,
// artifacts/system_info_video.png: End and Up scroll the viewer's text), and names given on the
// command line, URIs, relative and over-long names among them, leave the program running in its
// main loop until Ctrl+Q ends it with code 0. Clicks whose press and release reach the program in
// one pass of its pump work in each kind of dialog a user clicks in: the dialog's own loop and the
// pop-up list opened from a dialog. One Esc closes the dialogs that open with a field typing.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "support/program_session.h"

namespace {

class DialogsRun : public ProgramTest {
 protected:
  // A bar title by its hot letter, then down to the menu's last item that can be chosen, ups more
  // steps back, and Return; true when the window of the title given then has the focus.
  bool open_from_menu(tprogramrun& run, KeySym title, int ups, const std::string& window) {
    if (!run.park_pointer() || !run.key(title, {XK_Alt_L})) return false;
    EXPECT_EQ(run.report().loop, "menu") << run.report();
    if (!run.repeat_key(XK_Down, 30) || (ups > 0 && !run.repeat_key(XK_Up, ups)) || !run.key(XK_Return)) return false;
    EXPECT_TRUE(focused_window_is(run.report(), window));
    return run.report().title == window;
  }
};

}  // namespace

TEST_F(DialogsRun, PreferencesOpenFromTheSettingsMenu) {
  tprogramrun run;
  const Window w = start_and_wait(run);
  ASSERT_NE(w, 0u);
  // Settings (hot letter T): "Preferences..." is its last item.
  ASSERT_TRUE(open_from_menu(run, XK_t, 0, "Preferences"));
  screen(w, "preferences.png");
}

TEST_F(DialogsRun, SystemInfoOpensFromTheHelpMenu) {
  tprogramrun run;
  const Window w = start_and_wait(run);
  ASSERT_NE(w, 0u);
  // Help (hot letter H): "System info" stands above "Memory details", the last item that can be
  // chosen; the first opening measures the video speed for five seconds.
  ASSERT_TRUE(open_from_menu(run, XK_h, 2, "System Info"));
  const std::vector<uint8_t> top = screen(w, "system_info.png");
  // The viewer scrolls by keys: near its end stand the video speed and the devices.
  ASSERT_TRUE(run.key(XK_End));
  const std::vector<uint8_t> end = screen(w);
  EXPECT_NE(end, top) << "End scrolls the text to its end";
  ASSERT_TRUE(run.repeat_key(XK_Up, 5));
  EXPECT_NE(screen(w, "system_info_video.png"), end) << "Up scrolls the text back";
  EXPECT_TRUE(focused_window_is(run.report(), "System Info"));
  run.quit_with_ctrl_q();
}

TEST_F(DialogsRun, CommandLineNamesLeaveTheProgramRunning) {
  tprogramrun run;
  const Window w =
      start_and_wait(run, {"file:///tmp/none%20here.png", "relative/name.png", "/tmp/" + std::string(300, 'n') + ".png"});
  ASSERT_NE(w, 0u);
  EXPECT_FALSE(run.report().modal) << run.report();
  EXPECT_EQ(run.report().image, 0) << "none of the names is an image";
  run.quit_with_ctrl_q();
}

// The New file and New layer dialogs open with their name field typing; one Esc ends that and
// closes the dialog, as one Return confirms it.
TEST_F(DialogsRun, OneEscClosesTheNewFileAndNewLayerDialogs) {
  tprogramrun run;
  const Window w = start_and_wait(run);
  ASSERT_NE(w, 0u);
  ASSERT_TRUE(run.key(XK_n, {XK_Control_L}));
  ASSERT_EQ(run.report().title, "New file") << run.report();
  ASSERT_TRUE(run.key(XK_Escape));
  EXPECT_FALSE(run.report().modal) << "one Esc: " << run.report();
  EXPECT_EQ(run.report().image, 0) << "nothing was made";
  // An image for the New layer dialog: the New file dialog confirmed by one Return.
  ASSERT_TRUE(run.key(XK_n, {XK_Control_L}));
  ASSERT_TRUE(run.key(XK_Return));
  ASSERT_NE(run.report().image, 0) << run.report();
  ASSERT_TRUE(run.key(XK_n, {XK_Control_L, XK_Shift_L}));
  ASSERT_EQ(run.report().title, "New layer") << run.report();
  ASSERT_TRUE(run.key(XK_Escape));
  EXPECT_FALSE(run.report().modal) << "one Esc: " << run.report();
  run.quit_with_ctrl_q();
}

TEST_F(DialogsRun, QuickClicksWorkInEveryKindOfDialogLoop) {
  // Without the Layers and Colors windows, so that the dialogs stand where dialog_origin finds them:
  // with the Layers window open the New file dialog stands 115 pixels further left, and a click
  // at these places falls beside it, where a modal dialog refuses it, however long the press.
  write_user_settings({});
  tprogramrun run;
  const Window w = start_and_wait(run);
  ASSERT_NE(w, 0u);
  XWindowAttributes a{};
  XGetWindowAttributes(session.display, w, &a);
  // The New file dialog (255 x 190, OK at (205, 38)) and the New layer dialog (206 x 153, its
  // Content list at (131, 33), OK at (117, 119)).
  int file_x = 0, file_y = 0, layer_x = 0, layer_y = 0;
  dialog_origin(a.width, a.height, 255, 190, file_x, file_y);
  dialog_origin(a.width, a.height, 206, 153, layer_x, layer_y);
  const struct {
    const char* kind;
    std::function<bool()> open;  // the keys that open the dialog and, for a list, the dialog before it
    int x, y;
    std::function<::testing::AssertionResult(const treadyreport&)> answered;
  } cases[] = {
      {"the New file dialog's OK", [&] { return run.key(XK_f, {XK_Alt_L}) && run.key(XK_n) && run.key(XK_Tab); }, file_x + 205,
       file_y + 38,
       [](const treadyreport& r) {
         if (r.image != 0 && !r.modal) return ::testing::AssertionSuccess();
         return ::testing::AssertionFailure() << "no new image in the main loop: " << r;
       }},
      {"the New layer dialog's Content list", [&] { return run.key(XK_n, {XK_Control_L, XK_Shift_L}) && run.key(XK_Tab); },
       layer_x + 131, layer_y + 33,
       [](const treadyreport& r) {
         if (r.loop == "menu") return ::testing::AssertionSuccess();
         return ::testing::AssertionFailure() << "the list did not open: " << r;
       }},
      {"the New layer dialog's OK", [&] { return run.key(XK_Escape); }, layer_x + 117, layer_y + 119,
       [](const treadyreport& r) {
         if (!r.modal) return ::testing::AssertionSuccess();
         return ::testing::AssertionFailure() << "the dialog is still open: " << r;
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    ASSERT_TRUE(c.open());
    ASSERT_TRUE(run.report().modal) << "a dialog is open: " << run.report();
    ASSERT_TRUE(run.quick_click(c.x, c.y));
    EXPECT_TRUE(c.answered(run.report()));
  }
}
