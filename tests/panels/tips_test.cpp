// The tip of the day and the about box: the word wrap (at blanks, at a character when a line has
// none, 32 lines at most), the built-in hints, the window's height and its rebuild by "Previous" and
// "Next" (wrapping between the first and the last hint, the strip it no longer covers repainted),
// reopening a minimised window, and the about box closed by a key that nothing else then sees.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/config/settings_panels.h"
#include "app/dialogs/build_info.h"
#include "gui/text/font.h"
#include "gui/text/text_draw.h"
#include "gui/windows/desktop.h"
#include "gui/windows/window_table.h"
#include "os/input_state.h"
#include "panels/tool_windows_fixture.h"
#include "panels/windows/about_box.h"
#include "panels/windows/tips.h"
#include "support/build_files.h"
#include "support/event_script.h"

namespace {

// Ten pixels a character: 24 characters fit in a line.
int32_t tips_ten_each(std::string_view text) { return static_cast<int32_t>(text.size()) * 10; }

// Face 0 is selected on every call, so a face left current by earlier drawing cannot change the
// width. It stays selected afterwards.
int32_t tips_font_width(std::string_view text) {
  current_face = 0;
  return text_width(text);
}

// Keeps the tip settings across each test and closes the tip window while the desktop still
// exists. The helpers look up tip_window at each call, so they go on working after the window has
// been rebuilt or reopened.
class TipOfTheDay : public ToolWindowsDesktop {
 protected:
  void SetUp() override {
    ToolWindowsDesktop::SetUp();
    // A fatal failure in the base SetUp returns only from that function, so it has to be tested
    // here before going on.
    if (HasFatalFailure()) return;
    kept_index = tip_index;
    kept_show = show_tips_on_startup;
    // The program's own font, so that the hints break as users see them.
    ASSERT_TRUE(load_interface_font(program_file("unicx86.dat")));
  }
  void TearDown() override {
    tip_close();
    tip_index = kept_index;
    show_tips_on_startup = kept_show;
    ToolWindowsDesktop::TearDown();
  }
  // The height the tip asks for: what its controls get, the object area.
  static int32_t client_height() {
    // The plain difference, without the one added for inclusive bounds, is the figure that
    // compares with tip_client_height.
    const tpixelrect a = object_area(tip_window);
    return a.y2 - a.y1;
  }
  static int32_t lines_of(int32_t tip) {
    return static_cast<int32_t>(wrap_tip(tip_texts[tip], tips_font_width).size());
  }
  // Clicks a button given in the window's client coordinates (negative from the right or bottom).
  static void click_button(int32_t cx, int32_t cy) {
    int32_t x = 0, y = 0;
    client_point(tip_window, cx, cy, x, y);
    click_in(tip_window, x, y);
  }
  // GoogleTest runs TearDown even when SetUp stops early; the settings then get these values.
  int32_t kept_index = 1, kept_show = 0;
};

}  // namespace

// At ten pixels a character a full line is 240 pixels. "the quick brown fox" has 19 characters and
// " jumps" would make 25, so the line breaks at that blank, which belongs to neither line. A run
// of 30 without a blank is cut into 24 and 6.
TEST(TipWrap, BreaksAtTheLastBlankOrAtACharacterAndStopsAt32Lines) {
  const struct {
    std::string text;
    std::vector<std::string> lines;
  } cases[] = {
      {"short", {"short"}},
      {"exactly twenty-four ch.s", {"exactly twenty-four ch.s"}},
      {"the quick brown fox jumps over the lazy dog", {"the quick brown fox", "jumps over the lazy dog"}},
      {std::string(30, 'x'), {std::string(24, 'x'), std::string(6, 'x')}},
      {"a " + std::string(30, 'y'), {"a", std::string(24, 'y'), std::string(6, 'y')}},
  };
  for (const auto& c : cases) EXPECT_EQ(wrap_tip(c.text, tips_ten_each), c.lines) << c.text;

  // 960 characters would fill 40 lines; the text after the 32nd line is dropped.
  const std::vector<std::string> long_one = wrap_tip(std::string(24 * 40, 'z'), tips_ten_each);
  ASSERT_EQ(long_one.size(), 32u);
  for (const std::string& line : long_one) EXPECT_EQ(line, std::string(24, 'z'));
}

// The two rules meet at three lines: 3 * 15 + 85 = 130. Five lines give 75 + 85 = 160.
TEST(TipWrap, ClientHeightIs130BelowThreeLinesElse15ALinePlus85) {
  const int32_t cases[][2] = {{1, 130}, {2, 130}, {3, 130}, {5, 160}, {32, 565}};
  for (const auto& c : cases) EXPECT_EQ(tip_client_height(c[0]), c[1]) << c[0] << " lines";
}

TEST_F(TipOfTheDay, EveryHintFitsItsLinesAndTheExamplesStandAtTheirNumbers) {
  EXPECT_EQ(std::string(tip_texts[2]),
            "You can easily choose any tool from Tools window by pressing it's hotkey? Look at bubble help at tool icons.");
  EXPECT_EQ(std::string(tip_texts[3]), "Functions in menu are disabled only when they cannot be used in certain time ?");
  EXPECT_EQ(std::string(tip_texts[12]), "You can display all tool dialogs from menu Window ?");
  EXPECT_EQ(std::string(tip_texts[20]), "You can easily create new image by pressing Ctrl+N hotkey ?");
  for (int32_t tip = 1; tip <= tip_count; ++tip) {
    SCOPED_TRACE(tip);
    const std::string text = tip_texts[tip];
    ASSERT_FALSE(text.empty());
    EXPECT_LE(text.size(), 255u);
    // Joining the lines with one blank restores the text only if every break replaced a single
    // blank. A word cut in the middle would gain a blank, and a tip cut off at the line limit
    // would lose its end, so either fails the comparison.
    std::string joined;
    for (const std::string& line : wrap_tip(text, tips_font_width)) {
      EXPECT_LE(tips_font_width(line), tip_line_width);
      joined += (joined.empty() ? "" : " ") + line;
    }
    EXPECT_EQ(joined, text) << "no character lost at the breaks";
  }
}

TEST_F(TipOfTheDay, PreviousAndNextWrapAndTheHeightFollowsTheHint) {
  tip_index = 1;
  opentips();
  ASSERT_NE(tip_window, 0);
  EXPECT_EQ(window_table[tip_window].title.view(), "Tip of the day...");
  EXPECT_EQ(client_height(), tip_client_height(lines_of(1)));
  // The row is counted from the bottom edge, so the same coordinates hit the buttons whatever
  // height the tip gives the window.
  click_button(148, -20);  // Previous
  EXPECT_EQ(tip_index, 48);
  EXPECT_EQ(client_height(), tip_client_height(lines_of(48)));
  click_button(208, -20);  // Next
  EXPECT_EQ(tip_index, 1);
  tip_index = 48;
  // Setting tip_index alone leaves the window as it was; this call rebuilds it for the new tip.
  generatetip(false);
  click_button(208, -20);
  EXPECT_EQ(tip_index, 1) << "Next on the last hint shows the first";
  EXPECT_EQ(tip_lines, wrap_tip(tip_texts[1], tips_font_width));

  // Heights as the hints need them, when created and when rebuilt.
  int32_t two = 0, five = 0;
  for (int32_t tip = 1; tip <= tip_count; ++tip) {
    if (!two && lines_of(tip) <= 2) two = tip;
    if (!five && lines_of(tip) == 5) five = tip;
  }
  // Zero means that no such tip was found, and it must not be used as a tip number below.
  ASSERT_TRUE(two && five) << "hints of two and of five lines exist";
  for (int32_t tip : {two, five}) {
    tip_index = tip;
    generatetip(false);
    EXPECT_EQ(client_height(), tip == two ? 130 : 160) << "rebuilt for tip " << tip;
    // Closing first makes opentips create a window, so the height at creation is checked apart
    // from the rebuilt one.
    tip_close();
    opentips();
    EXPECT_EQ(client_height(), tip == two ? 130 : 160) << "created for tip " << tip;
  }
}

TEST_F(TipOfTheDay, ShrinkingTheWindowRepaintsTheStripItLeaves) {
  int32_t from = 0;
  // Stopping before the last tip keeps from + 1 a real tip, so tip_next moves on without wrapping.
  for (int32_t tip = 1; tip < tip_count && !from; ++tip)
    if (tip_client_height(lines_of(tip)) > tip_client_height(lines_of(tip + 1))) from = tip;
  ASSERT_NE(from, 0) << "some hint is longer than the one after it";
  redraw_desktop();
  // Taken before the window opens, as the reference for the strip uncovered later.
  const std::vector<uint32_t> desktop = screen_pixels();
  tip_index = from;
  opentips();
  const int32_t old_bottom = window_table[tip_window].y2;
  const int32_t x = window_table[tip_window].x1 + 40;
  // Without this check the final loop could pass on a column the window had never painted.
  ASSERT_NE(pixel_at(x, old_bottom - 2), desktop[size_t((old_bottom - 2) * screen_w + x)]) << "the window covers it";
  tip_next();
  const int32_t new_bottom = window_table[tip_window].y2;
  ASSERT_LT(new_bottom, old_bottom);
  EXPECT_EQ(client_height(), tip_client_height(lines_of(from + 1)));
  for (int32_t y = new_bottom + 1; y <= old_bottom; ++y)
    EXPECT_EQ(pixel_at(x, y), desktop[size_t(y * screen_w + x)]) << "row " << y;
}

TEST_F(TipOfTheDay, OpeningAMinimisedTipWindowRestoresIt) {
  tip_index = 7;
  opentips();
  const int32_t first = tip_window;
  minimize_window(first);
  ASSERT_TRUE(window_table[first].minimized);
  opentips();
  EXPECT_EQ(tip_window, first);
  EXPECT_FALSE(window_table[first].minimized);
  int32_t windows = 0;
  // Counts the windows in use with the tip's title, so a second one opened beside the restored one
  // would be noticed.
  for (int32_t w = 1; w <= max_windows; ++w) windows += window_in_use(w) && window_table[w].title.view() == "Tip of the day...";
  EXPECT_EQ(windows, 1);
  click_button(-40, -12);  // Close
  EXPECT_EQ(tip_window, 0);
  EXPECT_FALSE(window_in_use(first));
}

TEST_F(TipOfTheDay, TheCheckBoxSetsShowOnStartup) {
  show_tips_on_startup = 0;
  opentips();
  click_button(10, -14);
  // Any value but zero counts as on; switching off must give exactly zero.
  EXPECT_NE(show_tips_on_startup, 0);
  click_button(10, -14);
  EXPECT_EQ(show_tips_on_startup, 0);
}

TEST_F(TipOfTheDay, TheAboutBoxClosesOnAKeyOrAClickAndTakesTheKey) {
  const std::string line = about_version_line();
  for (const std::string& part : {std::string("Linux"), std::string("x86_64"), std::string(program_version()),
                                 std::string(program_build())})
    EXPECT_NE(line.find(part), std::string::npos) << part;

  // The key is queued before the call, because aboutauthor returns only once the box has been
  // closed.
  script_key(SDLK_a, 'a');
  aboutauthor();
  EXPECT_FALSE(key_pending()) << "the key closed the box and went nowhere else";
  EXPECT_TRUE(scripted_events.empty());

  redraw_desktop();
  // The whole screen is the reference, so a pixel left over from the box anywhere fails the
  // comparison.
  const std::vector<uint32_t> desktop = screen_pixels();
  script_click(300, 300);
  aboutauthor();
  EXPECT_TRUE(scripted_events.empty());
  EXPECT_FALSE(mouse_left);
  EXPECT_EQ(screen_pixels(), desktop) << "the desktop is drawn again where the box was";
}
