// The HTML tab in the real program on the test display: Window > Show web tools, Optimize, and the
// image window's HTML tab; a click on a line's text starts the edit with its caret at the clicked
// column and the OK/Cancel page, typed text and OK change the line (read back from the screen: the
// typed copy of a part of the line is drawn as that part is), one Ctrl+Z takes it back, and the
// window dragged by its title during an edit leaves no caret where it was. Pictures:
// artifacts/web_html_shown.png, web_html_caret.png, web_html_typed.png, web_html_undone.png,
// web_html_moved.png.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "support/build_files.h"
#include "support/png_fixture.h"
#include "support/program_session.h"
#include "support/wait.h"

namespace {

// The Web tools window's client rectangle as the settings keep it (workspace 1, closed, not
// docked), right of where the picture's window opens.
constexpr int tools_x1 = 810, tools_y1 = 60, tools_x2 = 1010, tools_y2 = 280;
constexpr int page_picture_w = 400, page_picture_h = 300;
// With the shipped skin and font: the image window's object area starts 3 pixels right of and 23
// below the window's outer corner; its HTML title tab lies 183 right of and 33 below that corner;
// the tab's text area starts at (33, 23) of the object area. The lines are 13 rows apart, the text
// 6 right of the area's left edge in cells of 6 pixels, and the caret's 13 rows start 2 below the
// top of its line's row.
constexpr int area_dx = 3, area_dy = 23, html_tab_dx = 183, html_tab_dy = 33;
constexpr int text_dx = area_dx + 33, text_dy = area_dy + 23;
constexpr int line_height = 13, cell = 6, caret_rows = 13;

std::string closed_web_tools_placement() {
  char text[32];
  std::snprintf(text, sizeof text, "%02d%c%04d%04d%04d%04d%c", 1, '0', tools_x1, tools_y1, tools_x2, tools_y2, '0');
  return text;
}

struct thtmlshot {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;
  const uint8_t* at(int x, int y) const { return &rgb[(static_cast<size_t>(y) * width + x) * 3]; }
  bool black(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return false;
    const uint8_t* p = at(x, y);
    return p[0] == 0 && p[1] == 0 && p[2] == 0;
  }
  // Pixels of the column from row y that are black, of the caret's height.
  int black_run(int x, int y) const {
    int n = 0;
    for (int i = 0; i < caret_rows; ++i) n += black(x, y + i);
    return n;
  }
  // Pixels of the w x h block at (x1, y1) that differ from the block at (x2, y2) of the other
  // picture.
  int differing(int x1, int y1, const thtmlshot& other, int x2, int y2, int w, int h) const {
    int n = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) n += !std::equal(at(x1 + x, y1 + y), at(x1 + x, y1 + y) + 3, other.at(x2 + x, y2 + y));
    return n;
  }
};

class WebHtmlRun : public ProgramTest {
 protected:
  thtmlshot shot(Window w, const char* artefact = nullptr) {
    thtmlshot s;
    window_picture(session.display, w, s.width, s.height, s.rgb, artefact);
    return s;
  }
  // The columns of the text area (its left edge x, from its top y, width wide) where a black line of
  // the caret's height stands on line k.
  static std::vector<int> caret_columns(const thtmlshot& s, int x, int y, int width, int k) {
    std::vector<int> columns;
    for (int cx = x; cx < x + width; ++cx)
      if (s.black_run(cx, y + line_height * k - 11) == caret_rows) columns.push_back(cx);
    return columns;
  }
  // The caret blinks with the program's ticks: the first picture in which the caret on line k
  // shows, looked at until the one timeout.
  thtmlshot caret_shown(Window w, int x, int y, int width, int k, const char* artefact = nullptr) {
    thtmlshot s;
    const bool seen = wait_until([&] {
      s = shot(w, artefact);
      return !caret_columns(s, x, y, width, k).empty();
    });
    EXPECT_TRUE(seen) << "the caret on line " << k << " never showed";
    return s;
  }
};

TEST_F(WebHtmlRun, AClickOnALineStartsTheEditAndTheTypedTextIsKeptAsOneStep) {
  std::vector<uint8_t> rgba;
  for (int i = 0; i < page_picture_w * page_picture_h; ++i) rgba.insert(rgba.end(), {90, 140, 90, 255});
  const std::string image = dir.file("green.png");
  write_file_bytes(image, make_png_rgba(page_picture_w, page_picture_h, rgba));
  write_user_settings({{"OptimizeWindow", closed_web_tools_placement()}});
  tprogramrun run;
  const Window w = start_with_file(run, image);
  ASSERT_NE(w, 0u);

  // Window > Show web tools (the eleventh entry), then its Optimize button (135, -20)-(192, -3).
  ASSERT_TRUE(run.key(XK_w, {XK_Alt_L}));
  ASSERT_TRUE(run.repeat_key(XK_Down, 11));
  ASSERT_TRUE(run.key(XK_Return));
  ASSERT_TRUE(run.click(tools_x1 + 163, tools_y2 - 11));
  const treadyreport r = run.report();
  ASSERT_EQ(r.loop, "main") << r;
  ASSERT_TRUE(run.click(r.x1 + html_tab_dx, r.y1 + html_tab_dy));
  const int tx = r.x1 + text_dx, ty = r.y1 + text_dy, text_width = r.x2 - r.x1 - text_dx - 22;
  const thtmlshot shown = shot(w, "web_html_shown.png");
  ASSERT_TRUE(caret_columns(shown, tx, ty, text_width, 1).empty());

  // A press on line 1 at column 3: the caret stands before the line's fourth character.
  ASSERT_TRUE(run.click(tx + 3 * cell + 2, ty + 6));
  EXPECT_EQ(run.report().loop, "html") << "the click starts the edit loop: " << run.report() << "\n" << run.errors();
  const thtmlshot editing = caret_shown(w, tx, ty, text_width, 1, "web_html_caret.png");
  const std::vector<int> caret = caret_columns(editing, tx, ty, text_width, 1);
  ASSERT_EQ(caret.size(), 1u) << "one caret on line 1";
  EXPECT_EQ(caret[0], tx + cell + 3 * cell);
  // The OK button (-124, 1)-(-74, 18) of the object area, on the row of the title tabs.
  const int ok_x1 = r.x2 - area_dx - 123, ok_y1 = r.y1 + area_dy + 1, ok_x = ok_x1 + 25, ok_y = ok_y1 + 9;
  EXPECT_GT(editing.differing(ok_x1, ok_y1, shown, ok_x1, ok_y1, 51, 18), 100) << "the OK/Cancel page shows";

  // "<html>" and, at its end, "html": the typed copy shows as the line's own letters 1 to 4.
  ASSERT_TRUE(run.key(XK_End));
  for (KeySym k : {XK_h, XK_t, XK_m, XK_l}) ASSERT_TRUE(run.key(k));
  ASSERT_TRUE(run.click(ok_x, ok_y));
  EXPECT_EQ(run.report().loop, "main") << "OK ends the edit: " << run.report();
  const thtmlshot typed = shot(w, "web_html_typed.png");
  const int row = ty + 2;
  const int typed_x = tx + cell + 6 * cell, own_x = tx + cell + cell;
  EXPECT_GT(shown.differing(typed_x, row, shown, own_x, row, 4 * cell, line_height), 20)
      << "nothing stood after \"<html>\" before";
  EXPECT_EQ(typed.differing(typed_x, row, typed, own_x, row, 4 * cell, line_height), 0)
      << "line 1 reads \"<html>html\"";
  EXPECT_EQ(typed.differing(tx, row, shown, tx, row, typed_x - tx, line_height), 0) << "\"<html>\" as it was";
  EXPECT_TRUE(caret_columns(typed, tx, ty, text_width, 1).empty()) << "no caret after OK";

  ASSERT_TRUE(run.key(XK_z, {XK_Control_L}));
  const thtmlshot undone = shot(w, "web_html_undone.png");
  EXPECT_EQ(undone.differing(tx, ty, shown, tx, ty, text_width, 5 * line_height), 0)
      << "one Ctrl+Z shows the lines as before the edit";

  // An edit on line 2, and the window dragged by its title while it runs.
  ASSERT_TRUE(run.click(tx + 2 * cell + 2, ty + line_height + 6));
  ASSERT_EQ(run.report().loop, "html") << run.report();
  const std::vector<int> before_move = caret_columns(caret_shown(w, tx, ty, text_width, 2), tx, ty, text_width, 2);
  ASSERT_EQ(before_move.size(), 1u);
  const int old_x = before_move[0], old_y = ty + line_height * 2 - 11;
  constexpr int dx = -250, dy = 150;
  ASSERT_TRUE(run.drag(r.x1 + 100, r.y1 + 10, r.x1 + 100 + dx, r.y1 + 10 + dy));
  const treadyreport moved = run.report();
  EXPECT_EQ(moved.loop, "html") << "the edit goes on after the drag: " << moved;
  ASSERT_EQ(moved.x1, r.x1 + dx) << moved;
  ASSERT_EQ(moved.y1, r.y1 + dy) << moved;
  const thtmlshot after = caret_shown(w, tx + dx, ty + dy, text_width, 2, "web_html_moved.png");
  int left_behind = 0;
  for (int i = 0; i < caret_rows; ++i) left_behind += after.black(old_x, old_y + i);
  EXPECT_EQ(left_behind, 0) << "caret pixels where the window was";
  EXPECT_EQ(after.black_run(old_x + dx, old_y + dy), caret_rows) << "the caret in the moved window";
  ASSERT_TRUE(run.key(XK_Escape));
  EXPECT_EQ(run.report().loop, "main") << run.report();

  ASSERT_TRUE(run.key(XK_q, {XK_Control_L}));
  ASSERT_EQ(run.report().loop, "question") << "Ctrl+Q asks about the optimized image: " << run.report();
  run.end_with_key(XK_n);
}

}  // namespace
