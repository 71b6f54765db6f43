// The help assistant on the software desktop: topics opened into the window, the page's wrapping
// and links (a wrapped link on both lines, a word wider than the page), Back with its scroll and
// greyed state, failures that keep the shown page, web links to the shell, keys and search.
#include <gtest/gtest.h>

#include <SDL.h>

#include <string>
#include <vector>

#include "app/config/settings_panels.h"
#include "gui/controls/object_fixture.h"
#include "gui/text/font.h"
#include "gui/text/text_draw.h"
#include "gui/windows/window_table.h"
#include "os/os_startup.h"
#include "os/shell.h"
#include "services/help/assistant.h"
#include "services/help/help_file.h"
#include "services/help/help_fixture.h"
#include "support/build_files.h"
#include "support/tempdir.h"
#include "support/window_objects.h"
#include "support/window_texts.h"

namespace {

// Holds the argument list of each command the assistant hands to the shell, so tests can look at a
// web link without starting a browser. SetUp empties it for each test.
std::vector<std::vector<std::string>> assistant_spawned;
int assistant_record_spawn(const std::vector<std::string>& argv) {
  assistant_spawned.push_back(argv);
  return 0;
}

// Gives each test an assistant that reads its help file from a temporary folder and whose shell
// commands are only recorded. The program folder, the spawn hook and the stored window rectangle
// are globals, so they are put back afterwards and no test inherits them from another.
class Assistant : public ObjectDesktop {
 protected:
  ttempdir dir;
  // The program folder to restore after the test.
  string255 kept_folder;
  // The page area a test paints into: 150 pixels wide, so the page is 138 wide.
  static constexpr int32_t px1 = 20, py1 = 30, px2 = 169, py2 = 129;

  void SetUp() override {
    ObjectDesktop::SetUp();
    // A fatal failure in the base SetUp returns only from that call, so it has to be asked for
    // here.
    if (HasFatalFailure()) return;
    ASSERT_TRUE(load_interface_font(program_file("unicx86.dat")));
    kept_folder = program_folder;
    assistant_window_placement = {};
    // From here on gavro.hlp is looked for in the temporary folder, which is empty until a test
    // calls write_help. The interface font is loaded before this change.
    program_folder = dir.path;
    assistant_spawned.clear();
    shell_spawn_hook = assistant_record_spawn;
    help_assistant_setup();
  }
  void TearDown() override {
    // Closing must come before the placement is cleared below, because assistant_close stores the
    // window's rectangle there.
    if (assistant_window) assistant_close();
    shell_spawn_hook = nullptr;
    program_folder = kept_folder;
    assistant_window_placement = {};
    ObjectDesktop::TearDown();
  }
  // Replaces the whole help file, so a test can also call it again in the middle to change what
  // the next opening reads.
  void write_help(const std::vector<std::pair<std::string, std::string>>& topics) {
    write_file_bytes(dir.file("gavro.hlp"), help_file_of(topics));
  }
  // Paints straight into the fixed area, so line breaks do not depend on the window's size. It
  // also fills help_links, which is why tests paint before they look at links.
  void paint() { render_help_page(px1, py1, px2, py2); }
  static std::string all_labels() { return labels_of_every_window(" ", assistant_window); }
  // Link rectangles are relative to the page area, and help_click takes the same coordinates. The
  // middle is worked out before the click, so it does not matter that the click may replace the
  // list the link came from.
  static void click_middle(const thelplink& l) { help_click((l.x1 + l.x2) / 2, (l.y1 + l.y2) / 2); }
};

}  // namespace

TEST_F(Assistant, OpeningATopicOpensTheWindowWithAnEmptyHistory) {
  write_help({{"help", "Welcome"}, {"index", "All"}});
  // The file names the topic "help": the lookup ignores case, while help_topic keeps the spelling
  // it was asked for.
  assistant_openpage("HELP");
  ASSERT_NE(assistant_window, 0);
  const twinrecord& w = window_table[assistant_window];
  EXPECT_EQ(w.title.view(), "Assistant");
  // Masked, so that other flags of the window do not matter here.
  EXPECT_EQ(w.flags & (wf_close | wf_resizable | wf_minimize), wf_close | wf_resizable | wf_minimize);
  EXPECT_EQ(w.min_width, 160);
  EXPECT_EQ(help_text, "Welcome");
  EXPECT_EQ(help_topic, "HELP");
  EXPECT_TRUE(help_history.empty());
  EXPECT_TRUE(assistant_back_greyed());
  // Opening a second topic puts the first one into the history, which is what makes Back
  // available.
  assistant_openpage("index");
  EXPECT_EQ(help_history.size(), 1u);
  EXPECT_FALSE(assistant_back_greyed());
}

TEST_F(Assistant, ALinkThatWrapsWorksOnBothLines) {
  write_help({{"help", "Start <link:second>one two three four five six seven eight</l> end"},
              {"second", "The second page"}});
  assistant_openpage("help");
  paint();
  ASSERT_GE(help_links.size(), 2u);
  EXPECT_EQ(help_links[0].target, "second");
  EXPECT_EQ(help_links[1].target, "second");
  // Lines are 14 pixels apart.
  EXPECT_EQ(help_links[1].y1, help_links[0].y1 + 14);
  // Text starts 6 pixels below the top of the page area, and a link's rectangle begins 2 pixels
  // above its text.
  EXPECT_EQ(help_links[0].y1, 6 - 2) << "relative to the page area";
  EXPECT_GT(help_links[0].x1, 6) << "the link starts after \"Start \"";
  EXPECT_EQ(help_links[1].x1, 6);
  for (size_t line : {size_t(0), size_t(1)}) {
    // The click of the round before has left another topic on show, so the page is opened and
    // painted again to get its links back.
    assistant_openpage("help");
    paint();
    click_middle(help_links[line]);
    EXPECT_EQ(help_topic, "second") << "line " << line;
    EXPECT_EQ(help_text, "The second page");
  }
  EXPECT_TRUE(assistant_spawned.empty());
}

// A word wider than the page: every overflow leaves the line's first character, so the word goes
// one character per line until its last characters fit on one. A link around it shows each line.
TEST_F(Assistant, AWordWiderThanThePageGoesOneCharacterPerLine) {
  const std::string word = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  write_help({{"help", "<link:x>" + word + "</l>"}});
  assistant_openpage("help");
  paint();
  // The rule played on the word: whenever the line overflows, its first character stays behind.
  const int32_t page = px2 - px1 - 12;
  // Counts the characters left behind, one for each overflow; what remains from here to the end of
  // the word is the last line.
  size_t start = 0;
  for (size_t end = 0; end < word.size(); ++end)
    if (text_width(word.substr(start, end - start + 1)) > page) ++start;
  ASSERT_GT(start, 0u) << "the word must be wider than the page";
  // One link piece for each character left behind, and one for the last line.
  ASSERT_EQ(help_links.size(), start + 1);
  for (size_t i = 0; i < start; ++i) {
    // Both ends of the rectangle belong to it, hence the + 1.
    EXPECT_EQ(help_links[i].x2 - help_links[i].x1 + 1, text_width(word.substr(i, 1))) << "line " << i;
    // The tops run 4, 18, 32 and so on.
    EXPECT_EQ(help_links[i].y1, 4 + 14 * static_cast<int32_t>(i));
  }
  EXPECT_EQ(help_links.back().x2 - help_links.back().x1 + 1, text_width(word.substr(start)));
  // An overflow drops just one character, so a wide letter that follows a narrow first one can
  // leave the line still a little too wide. The excess is allowed up to the width of the last
  // letter.
  EXPECT_LE(text_width(word.substr(start)), page + text_width(word.substr(word.size() - 1)));
}

TEST_F(Assistant, BackRestoresTheScrollAndIsGreyedWithoutHistory) {
  std::string long_text;
  // 40 lines of 14 pixels make 560, far more than the 100 pixels of the painted area, so there is
  // room to scroll.
  for (int i = 0; i < 40; ++i) long_text += "Line " + std::to_string(i) + "<br>";
  write_help({{"first", long_text}, {"second", "Short"}, {"third", "Third"}});
  assistant_openpage("first");
  paint();
  // Two steps down need 28 pixels of scrolling; on a shorter page the keys would stop earlier and
  // the test would prove nothing.
  ASSERT_GT(help_page_height, 28);
  help_keys(assistant_window, SDLK_DOWN);
  help_keys(assistant_window, SDLK_DOWN);
  EXPECT_EQ(help_scroll, 28);
  assistant_openpage("second");
  // A newly opened topic starts at its top; only Back brings a scroll position with it.
  EXPECT_EQ(help_scroll, 0);
  assistant_openpage("third");
  ASSERT_EQ(help_history.size(), 2u);
  // Going back takes the newest entry and adds none, so two steps lead from third over second to
  // first and leave the history empty.
  assistant_back();
  EXPECT_EQ(help_topic, "second");
  assistant_back();
  EXPECT_EQ(help_topic, "first");
  EXPECT_EQ(help_scroll, 28);
  EXPECT_EQ(help_text, long_text);
  EXPECT_TRUE(assistant_back_greyed());
  assistant_back();
  EXPECT_EQ(help_topic, "first") << "Back without history does nothing";
}

TEST_F(Assistant, AFailedTopicKeepsTheShownPage) {
  write_help({{"help", "Shown"}, {"other", "Other"}});
  assistant_openpage("help");
  // The failed topic must not push the shown page into the history, or Back would lead to the page
  // already on show.
  assistant_openpage("missing");
  EXPECT_NE(all_labels().find("Requested topic was not found in help file."), std::string::npos) << all_labels();
  EXPECT_EQ(help_topic, "help");
  EXPECT_EQ(help_text, "Shown");
  EXPECT_TRUE(help_history.empty());
  assistant_openpage("a_name_of_12");
  EXPECT_TRUE(help_history.empty());
}

TEST_F(Assistant, WithoutTheFileNoWindowOpens) {
  // No help file has been written, so the temporary folder is empty.
  assistant_openpage("help");
  EXPECT_EQ(assistant_window, 0);
  EXPECT_NE(all_labels().find("Cannot find help file or the file is corrupt."), std::string::npos) << all_labels();
}

TEST_F(Assistant, WebLinksGoToTheShellAndOthersAreTopics) {
  write_help({{"help", "<link:https://example.com/a>web</l> <link:http://example.com/b>plain</l> "
                       "<link:mailto:a@example.com>mail</l> <link:ftp://example.com/c>ftp</l>"}});
  assistant_openpage("help");
  paint();
  ASSERT_EQ(help_links.size(), 4u);
  // A copy, because a click that opened a topic would refill help_links while the loop runs over
  // it.
  const std::vector<thelplink> links = help_links;
  for (const thelplink& l : links) click_middle(l);
  ASSERT_EQ(assistant_spawned.size(), 4u);
  EXPECT_EQ(assistant_spawned[0].back(), "https://example.com/a");
  EXPECT_EQ(assistant_spawned[1].back(), "http://example.com/b");
  EXPECT_EQ(assistant_spawned[2].back(), "mailto:a@example.com");
  EXPECT_EQ(assistant_spawned[3].back(), "ftp://example.com/c");
  EXPECT_EQ(help_topic, "help");
  EXPECT_TRUE(help_history.empty()) << "no link was taken for a topic";
}

TEST_F(Assistant, TagsAreCaseInsensitiveAndLinkTargetsLowered) {
  // The target is written "Second" and the topic "second"; the link list must hold the lowered
  // name.
  write_help({{"help", "<LINK:Second>go</L>"}, {"second", "Two"}});
  assistant_openpage("help");
  paint();
  ASSERT_EQ(help_links.size(), 1u);
  EXPECT_EQ(help_links[0].target, "second");
  int32_t shape = 0;
  help_cursor(help_links[0].x1, help_links[0].y1, shape);
  EXPECT_EQ(shape, 20);
  // 20 pixels past the link's right edge on the same line there is no link, so the shape must
  // change from 20 to 1.
  help_cursor(help_links[0].x2 + 20, help_links[0].y1, shape);
  EXPECT_EQ(shape, 1);
}

TEST_F(Assistant, KeysStayWithinThePage) {
  std::string long_text;
  for (int i = 0; i < 30; ++i) long_text += "Row<br>";
  write_help({{"help", long_text}});
  assistant_openpage("help");
  // The window's own paint, which every key's redraw runs, sets the largest scroll position.
  help_keys(assistant_window, SDLK_HOME);
  // Read after the redraw, as the limit depends on the window's real page area and not on the one
  // the other tests paint into.
  const int32_t largest = help_page_height;
  ASSERT_GT(largest, 0);
  help_keys(assistant_window, SDLK_UP);
  EXPECT_EQ(help_scroll, 0);
  help_keys(assistant_window, SDLK_END);
  EXPECT_EQ(help_scroll, largest);
  // At the end -2 changes nothing, as the page cannot go further down; -1 then moves one line of
  // 14 pixels up.
  help_keys(assistant_window, -2);
  EXPECT_EQ(help_scroll, largest);
  help_keys(assistant_window, -1);
  EXPECT_EQ(help_scroll, largest - 14);
  help_keys(assistant_window, SDLK_HOME);
  EXPECT_EQ(help_scroll, 0);
}

TEST_F(Assistant, SearchAsksForTextThenFindsNothing) {
  write_help({{"help", "Page"}});
  assistant_openpage("help");
  assistant_search();
  EXPECT_NE(all_labels().find("Please enter your search criteria first."), std::string::npos) << all_labels();
  // The first search ran with an empty text and only asked for one. This word is not in the help
  // file, so the second gets as far as reporting no match.
  help_search_text = "layers";
  assistant_search();
  EXPECT_NE(all_labels().find("No topics found matching your criteria."), std::string::npos) << all_labels();
}

TEST_F(Assistant, CloseKeepsTheRectangleForTheNextOpening) {
  write_help({{"help", "Page"}});
  assistant_openpage("help");
  // A copy, because the record is needed after the window has been closed.
  const twinrecord w = window_table[assistant_window];
  assistant_close();
  EXPECT_EQ(assistant_window, 0);
  EXPECT_TRUE(help_text.empty());
  EXPECT_EQ(assistant_window_placement.x1, w.x1);
  EXPECT_EQ(assistant_window_placement.y2, w.y2);
  int32_t x1 = w.x1, y1 = w.y1, x2 = w.x2, y2 = w.y2;
  // The expected place goes through the same correction that keeps a window on the desktop, since
  // the reopened one may be moved by it. Its size must stay the same.
  keep_on_desktop(x1, y1, x2, y2);
  assistant_openpage("help");
  const twinrecord& again = window_table[assistant_window];
  EXPECT_EQ(again.x1, x1);
  EXPECT_EQ(again.y2, y2);
  EXPECT_EQ(again.x2 - again.x1, w.x2 - w.x1) << "the same size";
}

TEST_F(Assistant, AFailedBackKeepsThePageAndTheWayBack) {
  write_help({{"first", "One"}, {"second", "Two"}});
  assistant_openpage("first");
  assistant_openpage("second");
  // The file is spoiled only after both topics have been shown, so Back, which reads the file
  // again, is the first to fail.
  write_file_bytes(dir.file("gavro.hlp"), "not a help file at all, no magic here");
  assistant_back();
  EXPECT_NE(all_labels().find("Help file has incorrect format."), std::string::npos) << all_labels();
  EXPECT_EQ(help_topic, "second");
  EXPECT_EQ(help_text, "Two");
  // The entry must survive the failure, and the going-back mark must be cleared; otherwise the way
  // to "first" would be lost, or the next opening would be taken for a step back.
  ASSERT_EQ(help_history.size(), 1u);
  EXPECT_EQ(help_going_back, 0);
  // With the file whole again the same Back succeeds and only now uses up the entry.
  write_help({{"first", "One"}, {"second", "Two"}});
  assistant_back();
  EXPECT_EQ(help_topic, "first");
  EXPECT_TRUE(help_history.empty());
}
