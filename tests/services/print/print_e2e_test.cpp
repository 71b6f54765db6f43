// Printing in the real program on the test display, with a printing server of the test's own:
// Ctrl+P on a new image opens the "Print" dialog (its "Page preview" tab shows the sheet with the
// image's place darkened), OK sends the job, which arrives as an A4 PDF, and File > "Page preview"
// opens the preview window with the same sheet.
// Screens: artifacts/print_dialog.png, print_dialog_preview.png, page_preview.png.
#include <gtest/gtest.h>

#include <string>

#include "services/print/private_cupsd.h"
#include "support/program_session.h"

namespace {

class PrintRun : public ProgramTest {
 protected:
  // The sheet's white darkened by the interface's shadow amount (30): where the picture lies.
  static bool placed(uint8_t r, uint8_t g, uint8_t b) { return r == 225 && g == 225 && b == 225; }
};

}  // namespace

TEST_F(PrintRun, CtrlPOpensThePrintDialogWhoseOkSendsTheJobAndTheMenuOpensThePreview) {
  tprivatecupsd cupsd;
  ASSERT_TRUE(cupsd.start({"gavro_test"}));
  // The floating windows where dialog_origin counts on them.
  write_user_settings({});
  tprogramrun run;
  const Window w = start_program_and_wait(run, session.display, program, home, {"CUPS_SERVER=" + cupsd.server()});
  ASSERT_NE(w, 0u);
  twhitebox picture;
  ASSERT_TRUE(open_new_image(run, picture));
  XWindowAttributes a{};
  XGetWindowAttributes(run.display, run.window, &a);
  int x = 0, y = 0;
  dialog_origin(a.width, a.height, 317, 252, x, y);

  ASSERT_TRUE(run.park_pointer());
  ASSERT_TRUE(run.key(XK_p, {XK_Control_L}));
  ASSERT_TRUE(focused_window_is(run.report(), "Print")) << run.errors();
  // The page preview's area (7, 25)-(150, 222): on the general tab no sheet, on the second tab
  // (right of "General") the sheet with the new image's place darkened.
  EXPECT_LT(count_pixels_in(session.display, w, x + 7, y + 25, x + 150, y + 222, placed, "print_dialog.png"), 50);
  ASSERT_TRUE(run.click(x + 80, y + 8));
  EXPECT_GT(count_pixels_in(session.display, w, x + 7, y + 25, x + 150, y + 222, placed, "print_dialog_preview.png"),
            5000);
  // OK (225, 30)-(300, 47) on the general tab.
  ASSERT_TRUE(run.click(x + 40, y + 8));
  ASSERT_TRUE(run.click(x + 262, y + 38));
  EXPECT_FALSE(run.report().modal) << run.report();
  const std::string pdf = cupsd.job("gavro_test");
  EXPECT_EQ(pdf.rfind("%PDF-", 0), 0u);
  EXPECT_NE(pdf.find("/MediaBox [0 0 595.28 841.89]"), std::string::npos);

  // File > "Page preview", two items above "Exit" at the menu's end.
  ASSERT_TRUE(run.park_pointer());
  ASSERT_TRUE(run.key(XK_f, {XK_Alt_L}));
  ASSERT_TRUE(run.repeat_key(XK_Down, 30));
  ASSERT_TRUE(run.repeat_key(XK_Up, 2));
  ASSERT_TRUE(run.key(XK_Return));
  ASSERT_TRUE(focused_window_is(run.report(), "Page preview")) << run.errors();
  dialog_origin(a.width, a.height, 280, 350, x, y);
  EXPECT_GT(count_pixels_in(session.display, w, x + 5, y + 5, x + 274, y + 318, placed, "page_preview.png"), 10000);
  // Cancel (-64, -21)-(-4, -4).
  ASSERT_TRUE(run.click(x + 280 - 34, y + 350 - 12));
  EXPECT_FALSE(run.report().modal) << run.report();
  run.quit_with_ctrl_q();
}
