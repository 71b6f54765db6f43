// The Live effects window in the real program on the test display. A picture with an opaque red
// block on a transparent field opens from the command line; Layer > Live effects > Outer glow
// opens "Live effects" with the new glow drawn round the block at once; a drag of the Size slider's
// knob to its right end widens the glow six times while the window is open (the image re-renders
// on the drag); Cancel takes the glow away again. The screens go to
// artifacts/liveeffects_dialog.png, liveeffects_drag.png and liveeffects_cancelled.png.
#include <gtest/gtest.h>
#include <png.h>

#include <string>
#include <vector>

#include "support/program_session.h"
#include "support/screenshot.h"

namespace {

struct tfxbox {
  int x1 = 0, y1 = 0, x2 = -1, y2 = -1;
};

class LiveEffectsRun : public ProgramTest {
 protected:
  struct tpicture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
  };
  tpicture picture(Window w, const char* artefact = nullptr) {
    tpicture p;
    window_picture(session.display, w, p.width, p.height, p.rgb, artefact);
    return p;
  }
  // Pixels that differ between the two pictures outside the box (the dialog over them).
  static int differing(const tpicture& a, const tpicture& b, const tfxbox& hidden) {
    if (a.rgb.size() != b.rgb.size()) return -1;
    int n = 0;
    for (int y = 42; y < a.height - 20; ++y)
      for (int x = 0; x < a.width; ++x) {
        if (x >= hidden.x1 && x <= hidden.x2 && y >= hidden.y1 && y <= hidden.y2) continue;
        const size_t i = (size_t(y) * a.width + x) * 3;
        n += a.rgb[i] != b.rgb[i] || a.rgb[i + 1] != b.rgb[i + 1] || a.rgb[i + 2] != b.rgb[i + 2];
      }
    return n;
  }
  // A 640 x 400 picture: a transparent field with an opaque red block from (40, 40) to (279, 199).
  static bool write_block(const std::string& path) {
    std::vector<uint8_t> rgba;
    for (int y = 0; y < 400; ++y)
      for (int x = 0; x < 640; ++x) {
        const bool in = x >= 40 && x < 280 && y >= 40 && y < 200;
        rgba.insert(rgba.end(), {uint8_t(in ? 220 : 0), 0, 0, uint8_t(in ? 255 : 0)});
      }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = 640;
    image.height = 400;
    image.format = PNG_FORMAT_RGBA;
    return png_image_write_to_file(&image, path.c_str(), 0, rgba.data(), 640 * 4, nullptr) != 0;
  }
};

TEST_F(LiveEffectsRun, ASliderDragMovesTheShadowWhileTheWindowIsOpenAndCancelTakesItAway) {
  const std::string file = dir.file("block.png");
  ASSERT_TRUE(write_block(file));
  write_user_settings({});
  tprogramrun run;
  const Window w = start_and_wait(run, {file});
  ASSERT_NE(w, 0u) << run.errors();
  ASSERT_NE(run.report().image, 0) << run.report();
  ASSERT_TRUE(run.park_pointer());
  const tpicture opened = picture(w);

  // Layer > Live effects (the fifth item that can be chosen) > Outer glow (the sixth).
  ASSERT_TRUE(run.key(XK_l, {XK_Alt_L}));
  EXPECT_EQ(run.report().loop, "menu") << run.report();
  ASSERT_TRUE(run.repeat_key(XK_Down, 5));  // "Remove layer" is greyed with one layer: skipped
  // Right opens the submenu with no item lit; six steps down light the sixth.
  ASSERT_TRUE(run.key(XK_Right));
  ASSERT_TRUE(run.repeat_key(XK_Down, 6));
  ASSERT_TRUE(run.key(XK_Return));
  ASSERT_TRUE(focused_window_is(run.report(), "Live effects")) << run.errors();
  EXPECT_EQ(run.report().loop, "liveeffects") << run.report();
  EXPECT_TRUE(run.report().modal) << run.report();

  const tpicture dialog = picture(w, "liveeffects_dialog.png");
  ttitlebar bar;
  ASSERT_TRUE(find_title_bar(dialog.rgb, dialog.width, dialog.height, 497 - 12, 497 + 12, bar)) << "its title bar";
  const int x = bar.left + 2, y = bar.top + 22;
  const tfxbox covered{bar.left - 8, bar.top - 8, bar.right + 8, y + 295 + 8};
  const int glow = differing(opened, dialog, covered);
  EXPECT_GT(glow, 1000) << "the new glow shows at once beside the window";

  // The Size row (the third of the page, label at y 94): its slider runs from 83 to 207 at y 96
  // over 1 .. 300, its knob at 83 + round(49 x 125 / 299) = 103 for the default 50.
  ASSERT_TRUE(run.drag(x + 103, y + 96, x + 207, y + 96));
  EXPECT_TRUE(run.report().modal) << "the window stays open: " << run.report();
  const tpicture dragged = picture(w, "liveeffects_drag.png");
  const int wide = differing(opened, dragged, covered);
  EXPECT_GT(wide, glow + 5000) << "a glow six times as wide shows much more of itself";
  EXPECT_GT(differing(dialog, dragged, covered), 5000) << "the picture changed on the drag";

  ASSERT_TRUE(run.click(x + 430, y + 40));  // Cancel
  EXPECT_FALSE(run.report().modal) << run.report();
  const tpicture cancelled = picture(w, "liveeffects_cancelled.png");
  EXPECT_EQ(differing(opened, cancelled, tfxbox{}), 0) << "Cancel takes the shadow away";

  // Ctrl+Q asks about the changed image (the window's closing marks it changed); No ends the program.
  ASSERT_TRUE(run.key(XK_q, {XK_Control_L}));
  ASSERT_EQ(run.report().loop, "question") << run.report();
  run.end_with_key(XK_n);
}

}  // namespace
