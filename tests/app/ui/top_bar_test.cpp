// The top bar's language box, the language list of the "Locale" folder and the choice of another
// language (stored for the next start, announced with the restart message).
#include <gtest/gtest.h>

#include <SDL.h>

#include "app/config/config.h"
#include "app/ui/message.h"
#include "app/ui/top_bar.h"
#include "gui/interaction/line_edit_fixture.h"
#include "gui/interaction/dispatch.h"
#include "gui/interaction/popup_menu.h"
#include "gui/windows/window_table.h"
#include "os/os_startup.h"
#include "support/tempdir.h"
#include "support/window_texts.h"

namespace {

// Feeds the scripted keys; once they are used up, Escape, so that a menu waiting for more ends.
bool feed_keys_then_escape(int32_t& x, int32_t& y, int32_t& b, float& p) {
  if (scripted_events.empty() && !SDL_PollEvent(nullptr)) {
    push_key(SDLK_ESCAPE);
    return false;
  }
  return feed_scripted_event(x, y, b, p);
}

class TopBar : public ObjectDesktop {
 protected:
  void SetUp() override {
    ObjectDesktop::SetUp();
    if (HasFatalFailure()) return;
    saved_folder = program_folder;
    locale_name = "";
  }
  void TearDown() override {
    program_folder = saved_folder;
    locale_name = "";
    ObjectDesktop::TearDown();
  }

  // The newest window in use (the message a choice shows).
  static int32_t newest_window() {
    int32_t best = 0;
    for (int32_t i = 1; i <= max_windows; ++i)
      if (window_in_use(i) && (best == 0 || window_table[i].stacking > window_table[best].stacking)) best = i;
    return best;
  }

  string255 saved_folder;
};

}  // namespace

TEST_F(TopBar, LanguageBoxIsFiftyWideUntilTheNamePassesFortyPixels) {
  EXPECT_EQ(language_box_width(60), 70);
  EXPECT_EQ(language_box_width(41), 51);
  EXPECT_EQ(language_box_width(40), 50);
  EXPECT_EQ(language_box_width(0), 50);
}

TEST_F(TopBar, BarIsDrawnAcrossTheScreenWithItsLanguageBox) {
  locale_box_width = 0;
  fill_rect(0, 0, screen_w - 1, 30, pack_color(9, 9, 9));
  draw_top_bar();
  EXPECT_EQ(locale_box_width, 50) << "no font: the name measures 0";
  EXPECT_EQ(pixel_at(300, 8), desktop_color & 0xFFFFFFu);
  EXPECT_EQ(pixel_at(0, 18), 0u);
  EXPECT_EQ(pixel_at(screen_w - 1, 18), 0u);
  EXPECT_NE(pixel_at(300, 0), desktop_color & 0xFFFFFFu) << "the top row is lightened";
  EXPECT_NE(pixel_at(screen_w - 1 - 50, 8), desktop_color & 0xFFFFFFu) << "the box's left edge";
  EXPECT_EQ(pixel_at(300, 19), 0x090909u) << "nothing below the bar";
}

TEST_F(TopBar, LanguagesAreEnglishAndTheCataloguesSortedByName) {
  ttempdir dir;
  program_folder = dir.path;
  init_locales();
  ASSERT_EQ(language_count, 1);
  EXPECT_EQ(languages[0].view(), "English");

  remove_tree(dir.file("Locale"));
  ASSERT_EQ(system(("mkdir -p '" + dir.file("Locale") + "'").c_str()), 0);
  for (const char* name : {"de.mo", "Abc.mo", "readme.txt", "sk.mo"}) write_file_bytes(dir.file("Locale/") + name, "x");
  init_locales();
  ASSERT_EQ(language_count, 4);
  EXPECT_EQ(languages[0].view(), "Abc");
  EXPECT_EQ(languages[1].view(), "English");
  EXPECT_EQ(languages[2].view(), "de");
  EXPECT_EQ(languages[3].view(), "sk");
}

TEST_F(TopBar, ChoosingALanguageStoresItForTheNextStartAndSaysSo) {
  languages = {string255("English"), string255("de")};
  language_count = 2;
  locale_name = "";
  choose_language(1);
  EXPECT_EQ(locale_name.view(), "de");
  const int32_t first = newest_window();
  ASSERT_NE(first, 0);
  EXPECT_EQ(window_table[first].title.view(), "Information");

  choose_language(1);  // the language in use still gets the message
  EXPECT_NE(newest_window(), first);
  EXPECT_EQ(locale_name.view(), "de");

  choose_language(0);
  EXPECT_TRUE(locale_name.empty()) << "English is stored as the empty name";
  choose_language(5);
  EXPECT_TRUE(locale_name.empty());
}

// Choosing again while the box of the last choice is open puts a new box in its place: one box,
// naming the last choice. A box that was closed leaves other windows alone.
TEST_F(TopBar, RepeatedChoicesLeaveOneRestartBoxNamingTheLastChoice) {
  languages = {string255("English"), string255("de"), string255("sk")};
  language_count = 3;
  auto boxes = [] {
    std::vector<int32_t> out;
    for (int32_t i = 1; i <= max_windows; ++i)
      if (window_in_use(i) && window_table[i].title.view() == "Information") out.push_back(i);
    return out;
  };
  for (int32_t index : {1, 2, 1, 1, 0}) choose_language(index);
  const std::vector<int32_t> shown = boxes();
  ASSERT_EQ(shown.size(), 1u) << "the boxes stack";
  EXPECT_EQ(shown[0], newest_window());
  EXPECT_EQ(window_labels(shown[0]),
            std::vector<std::string>{"You will need to restart Gavro Atelier to apply your new locale: English"});
  EXPECT_TRUE(locale_name.empty());

  // The box closed by its OK and another message shown: a new choice leaves that message open.
  event_window = shown[0];
  message_ok();
  EXPECT_TRUE(boxes().empty());
  message("#Another message");
  const int32_t other = newest_window();
  choose_language(2);
  EXPECT_TRUE(window_in_use(other)) << "only the restart box is replaced";
  EXPECT_EQ(boxes().size(), 2u);
  EXPECT_EQ(locale_name.view(), "sk");
}

TEST_F(TopBar, LanguageMenuChoosesFromTheList) {
  menus_setup();
  languages = {string255("English"), string255("de"), string255("sk")};
  language_count = 3;
  tablet_reader_hook = feed_keys_then_escape;
  for (SDLKey k : {SDLK_DOWN, SDLK_DOWN, SDLK_RETURN}) script_key(k);
  language_change();
  EXPECT_EQ(locale_name.view(), "de");

  script_key(SDLK_ESCAPE);
  language_change();
  EXPECT_EQ(locale_name.view(), "de") << "nothing chosen, nothing changed";
}
