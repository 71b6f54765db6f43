// The start-up's built-in pictures step: once it ran, every picture the GUI library and the
// interface library show is there, decoded at the screen's depth, and the units above had their turn
// through their hook.
#include <gtest/gtest.h>

#include "app/run/startup.h"
#include "app/run/startup_hooks.h"
#include "app/ui/message.h"
#include "app/ui/progress.h"
#include "app/ui/ui_setup.h"
#include "gui/controls/object_hooks.h"
#include "gui/dialogs/gui_setup.h"
#include "gui/draw/panel.h"
#include "gui/draw/skin_values.h"
#include "gui/shell/question.h"
#include "gui/surface/bitmap.h"
#include "gui/windows/frame.h"
#include "support/desktop_fixture.h"
#include "support/kept_globals.h"

namespace {

int32_t units_above_called = 0;
void units_above() { ++units_above_called; }

class StartupPictures : public SoftwareDesktop {};

}  // namespace

TEST_F(StartupPictures, TheStepGivesOutEveryPictureOfTheLibrariesAndCallsTheUnitsAbove) {
  tkeptglobals kept;
  kept.keep(startup_hooks.load_builtin_pictures, question_picture, information_picture, information_picture2,
            system_notice_picture, message_picture, comment_icon_key, dialog_tip_icon_key, picture_key_color);
  startup_hooks.load_builtin_pictures = units_above;
  units_above_called = 0;
  decode_builtin_pictures();
  const struct {
    const char* what;
    const void* picture;
    int32_t side;  // the picture's width, or 0 for a BMP picture
  } pictures[] = {
      {"question", question_picture, 0},
      {"information", information_picture, 0},
      {"information, second", information_picture2, 0},
      {"system notice", system_notice_picture, 0},
      {"message", message_picture, 0},
      {"comment", comment_icon, 32},
      {"dialog tip", dialog_tip_icon, 32},
      {"wait", wait_icon, 24},
      {"radio, selected", radio_picture_selected, 12},
      {"radio", radio_picture_unselected, 12},
      {"check box, checked", checkbox_picture_checked, 12},
      {"check box", checkbox_picture_unchecked, 12},
      {"image window", document_title_pictures[1], 10},
      {"animation window", document_title_pictures[2], 10},
  };
  for (const auto& p : pictures) {
    SCOPED_TRACE(p.what);
    ASSERT_NE(p.picture, nullptr);
    if (p.side) EXPECT_EQ(static_cast<const timagebuffer*>(p.picture)->width, p.side);
    else EXPECT_EQ(bitmap_width(static_cast<const tbmpimage*>(p.picture)), 32);
  }
  EXPECT_EQ(units_above_called, 1);
  free_ui_pictures();
  free_gui_pictures();
}
