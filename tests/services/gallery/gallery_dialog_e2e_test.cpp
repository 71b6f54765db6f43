// The "Web Photo Gallery" dialog in the real program on the test display: File > Export > "Web
// Photo Gallery" opens it, its Advanced, Buttons and Batch buttons open their windows over it, Esc
// closes each, and Cancel closes the dialog. Pictures: artifacts/gallery_dialog.png,
// gallery_advanced.png, gallery_buttons.png, gallery_batch.png.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/program_session.h"

namespace {

class GalleryDialogRun : public ProgramTest {};

TEST_F(GalleryDialogRun, TheDialogAndItsThreeOptionWindowsOpenFromTheFileMenu) {
  write_user_settings({});
  tprogramrun run;
  const Window w = start_and_wait(run);
  ASSERT_NE(w, 0u);
  // Alt+F, then down over New, Open, Open recent and Import (greyed items are passed over) to
  // Export, its submenu, and its first item.
  ASSERT_TRUE(run.key(XK_f, {XK_Alt_L}));
  ASSERT_EQ(run.report().loop, "menu") << run.report();
  ASSERT_TRUE(run.repeat_key(XK_Down, 5));
  ASSERT_TRUE(run.key(XK_Right));
  ASSERT_TRUE(run.key(XK_Down));
  ASSERT_TRUE(run.key(XK_Return));
  ASSERT_EQ(run.report().title, "Web Photo Gallery") << run.report();
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;
  ASSERT_TRUE(window_picture(session.display, w, width, height, rgb, "gallery_dialog.png"));
  int x = 0, y = 0;
  dialog_origin(width, height, 360, 415, x, y);
  // The buttons on the dialog's right, each opening its window; Esc closes it again.
  struct twindowcase {
    int button_y;
    const char* title;
    const char* artefact;
  };
  const twindowcase windows[] = {{66, "Advanced options", "gallery_advanced.png"},
                                 {86, "Navigation buttons", "gallery_buttons.png"},
                                 {106, "Batch process...", "gallery_batch.png"}};
  for (const twindowcase& c : windows) {
    SCOPED_TRACE(c.title);
    ASSERT_TRUE(run.click(x + 317, y + c.button_y));
    EXPECT_EQ(run.report().title, c.title) << run.report();
    const std::vector<uint8_t> shown = screen(w, c.artefact);
    EXPECT_NE(shown, rgb) << "the window stands over the dialog";
    ASSERT_TRUE(run.key(XK_Escape));
    EXPECT_EQ(run.report().title, "Web Photo Gallery") << run.report();
  }
  // Cancel closes the dialog.
  ASSERT_TRUE(run.click(x + 317, y + 36));
  EXPECT_NE(run.report().title, "Web Photo Gallery") << run.report();
  run.quit_with_ctrl_q();
}

}  // namespace
