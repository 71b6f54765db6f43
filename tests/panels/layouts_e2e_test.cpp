// Window layouts in the real program on the test display: with the Brushes and Navigator windows
// open, Settings, Layout, "Save..." writes "evening.lay" into the user's folder through the file
// selector; both windows are then dragged away by their title bars, and the new entry of the
// Layout list puts them back where they were. The screens are kept as artifacts/layout_saved.png,
// artifacts/layout_moved.png and artifacts/layout_loaded.png.
#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <cstdio>
#include <string>
#include <vector>

#include "support/build_files.h"
#include "support/program_session.h"

namespace {

struct tlayoutsrect {
  int x1, y1, x2, y2;
};
// Client rectangles the settings keep (workspace 1, open, not docked).
constexpr tlayoutsrect layouts_brushes_at{300, 120, 500, 238};
constexpr tlayoutsrect layouts_navigator_at{560, 120, 760, 279};

std::string layouts_placement(const tlayoutsrect& r) {
  char text[32];
  std::snprintf(text, sizeof text, "%02d%c%04d%04d%04d%04d%c", 1, '1', r.x1, r.y1, r.x2, r.y2, '0');
  return text;
}

class LayoutsRun : public ProgramTest {
 protected:
  // Title-bar pixels in the rows of a title bar standing at the rectangle's top (the title bar is
  // the top 18 rows of the client rectangle).
  static int title_pixels(const std::vector<uint8_t>& rgb, int width, const tlayoutsrect& r, int dx = 0, int dy = 0) {
    int n = 0;
    for (int y = r.y1 + dy; y <= r.y1 + dy + 17; ++y)
      for (int x = r.x1 + dx; x <= r.x2 + dx; ++x) {
        const size_t at = (static_cast<size_t>(y) * width + x) * 3;
        if (at + 2 < rgb.size()) n += title_blue(&rgb[at]);
      }
    return n;
  }
  // Alt+T opens Settings; its third item (after a separator) is the Layout submenu, opened by Right;
  // then Down the times given and Return.
  static bool layout_item(tprogramrun& run, int downs) {
    return run.park_pointer() && run.key(XK_t, {XK_Alt_L}) && run.repeat_key(XK_Down, 2) && run.key(XK_Right) &&
           run.repeat_key(XK_Down, downs) && run.key(XK_Return);
  }
};

}  // namespace

TEST_F(LayoutsRun, ASavedLayoutPutsMovedWindowsBack) {
  write_user_settings({{"BrushWindow", layouts_placement(layouts_brushes_at)},
                       {"NavigatorWindow", layouts_placement(layouts_navigator_at)}});
  tprogramrun run;
  const Window w = start_and_wait(run);
  ASSERT_NE(w, 0u);
  ASSERT_TRUE(run.settle("the start-up"));
  int width = 0, height = 0;
  std::vector<uint8_t> saved;
  ASSERT_TRUE(window_picture(session.display, w, width, height, saved, "layout_saved.png"));

  // Save...: the file selector at its first place; the name typed into its name field.
  ASSERT_TRUE(layout_item(run, 1));
  ASSERT_EQ(run.report().loop, "file selector") << "the file selector's loop: " << run.report();
  ASSERT_TRUE(run.click(70 + 230, 50 + 31));
  for (KeySym k : {XK_e, XK_v, XK_e, XK_n, XK_i, XK_n, XK_g}) ASSERT_TRUE(run.key(k));
  ASSERT_TRUE(run.key(XK_Return));
  ASSERT_NE(run.report().loop, "file selector") << run.report();
  const std::string file = read_file_bytes(home + "/.config/Gavro Atelier/evening.lay");
  ASSERT_EQ(file.substr(0, 17), "[GavroLayout]\r\n\r\n");
  EXPECT_NE(file.find("\r\nBrushWindow=" + std::string("0110") + "0300012005000238\r\n"), std::string::npos) << file;
  EXPECT_NE(file.find("\r\nNavigatorWindow=" + std::string("0110") + "0560012007600279\r\n"), std::string::npos) << file;

  // Both windows dragged by their title bars.
  constexpr int brushes_dx = 0, brushes_dy = 330, navigator_dx = 100, navigator_dy = 300;
  ASSERT_TRUE(run.drag(layouts_brushes_at.x1 + 60, layouts_brushes_at.y1 + 8, layouts_brushes_at.x1 + 60 + brushes_dx,
                       layouts_brushes_at.y1 + 8 + brushes_dy));
  ASSERT_TRUE(run.drag(layouts_navigator_at.x1 + 60, layouts_navigator_at.y1 + 8,
                       layouts_navigator_at.x1 + 60 + navigator_dx, layouts_navigator_at.y1 + 8 + navigator_dy));
  ASSERT_TRUE(run.park_pointer());
  const std::vector<uint8_t> moved = screen(w, "layout_moved.png");
  const int brushes_title = title_pixels(saved, width, layouts_brushes_at);
  const int navigator_title = title_pixels(saved, width, layouts_navigator_at);
  EXPECT_GT(brushes_title, 1500);
  EXPECT_GT(navigator_title, 1500);
  EXPECT_LT(title_pixels(moved, width, layouts_brushes_at), 100) << "the Brushes window left its place";
  EXPECT_LT(title_pixels(moved, width, layouts_navigator_at), 100) << "the Navigator left its place";
  EXPECT_EQ(title_pixels(moved, width, layouts_brushes_at, brushes_dx, brushes_dy), brushes_title);
  EXPECT_EQ(title_pixels(moved, width, layouts_navigator_at, navigator_dx, navigator_dy), navigator_title);

  // The list: Save..., Load layout, then the layouts by name: "Painting", "Standard" (shipped),
  // "evening".
  ASSERT_TRUE(layout_item(run, 5));
  ASSERT_TRUE(run.park_pointer());
  const std::vector<uint8_t> loaded = screen(w, "layout_loaded.png");
  EXPECT_EQ(title_pixels(loaded, width, layouts_brushes_at), brushes_title) << "the Brushes window is back";
  EXPECT_EQ(title_pixels(loaded, width, layouts_navigator_at), navigator_title) << "the Navigator is back";
  EXPECT_LT(title_pixels(loaded, width, layouts_brushes_at, brushes_dx, brushes_dy), 100);
  EXPECT_LT(title_pixels(loaded, width, layouts_navigator_at, navigator_dx, navigator_dy), 100);
  run.quit_with_ctrl_q();
}
