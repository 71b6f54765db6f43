// The menu bar: titles laid out from the title text with their hot letters and rectangles, texts
// with too few or too many words, the highlight and the screen put back exactly, mouse tracking
// (a press in a gap, moving to another title), the keyboard opening with Left and Right wrapping
// round, Alt with a letter, the shortcut labels, and a picture of an open File menu written to
// artifacts/menubar_file_menu.png.
#include <SDL.h>

#include <string>
#include <vector>

#include "app/ui/top_bar.h"
#include "gui/controls/object_hooks.h"
#include "gui/draw/skin_values.h"
#include "gui/surface/primitives.h"
#include "gui/text/text_draw.h"
#include "gui/windows/desktop.h"
#include "menu/menus.h"
#include "menu_fixture.h"
#include "os/translation.h"
#include "support/screenshot.h"

namespace {

// The menu procedures and lambdas here capture nothing, so they report through namespace variables
// and statics. SetUp empties this list and moves, since both outlive a test.
std::vector<int32_t> opened;

// A menu procedure standing in for a title: it notes the title and, as a pop-up closed by Left or
// Right would, leaves the next move in menubar_move.
std::vector<int32_t> moves;
// The argument is ignored, so the title number has to come from the template: each N gives a
// separate function that can stand in the procedure table. Once moves runs out, menubar_move stays
// as it was found and the chain of titles ends.
template <int32_t N>
void note_title(int32_t) {
  opened.push_back(N);
  EXPECT_EQ(menubar_move, 0) << "each title starts without a move";
  if (!moves.empty()) {
    menubar_move = moves.front();
    moves.erase(moves.begin());
  }
}

class MenuBar : public MenuDesktop {
 protected:
  void SetUp() override {
    MenuDesktop::SetUp();
    // A failed ASSERT in the base SetUp only returns from that function, so without this check the
    // lines below would go on with a half-built desktop.
    if (HasFatalFailure()) return;
    opened.clear();
    moves.clear();
    // Rows 0 to 18 are filled before the layout, because the layout draws the titles and a later
    // fill would wipe them out.
    fill_rect(0, 0, screen_w - 1, 18, pack_color(200, 200, 200));
    menubar_layout();
  }
  // Every title served by note_title.
  static void stand_in_for_all_titles() {
    // Titles count from 1, so entry 0 is only a filler. The table needs an entry for every n up to
    // menubar_title_count.
    static const tmenuprocedure stand_ins[] = {nullptr,        note_title<1>, note_title<2>,  note_title<3>,
                                               note_title<4>,  note_title<5>, note_title<6>,  note_title<7>,
                                               note_title<8>,  note_title<9>, note_title<10>, note_title<11>};
    for (int32_t n = 1; n <= menubar_title_count; ++n) menubar_procedures[n] = stand_ins[n];
  }
  // The words of the title text, as the layout takes them.
  static std::vector<std::string> words(std::string_view text) {
    std::vector<std::string> list;
    size_t start = 0;
    // The list is always menubar_title_count long: "D~atei B~earbeiten" gives two words and then
    // empty strings, and words past the count are dropped.
    while (list.size() < menubar_title_count) {
      const size_t space = text.find(' ', start);
      // With no further space, space is npos and the length is huge, but substr cuts it at the end
      // of the text. That yields the last word.
      list.emplace_back(start < text.size() ? text.substr(start, space - start) : std::string_view());
      start = space == std::string_view::npos ? text.size() : space + 1;
    }
    return list;
  }
  // The copy runs row by row over the full width, so comparing two of them shows a change to any
  // pixel in rows 0 to 18.
  std::vector<uint32_t> bar_pixels() const {
    std::vector<uint32_t> pixels;
    for (int32_t y = 0; y <= 18; ++y)
      for (int32_t x = 0; x < screen_w; ++x) pixels.push_back(pixel_at(x, y));
    return pixels;
  }
};

}  // namespace

TEST_F(MenuBar, TitlesTakeTheirHotLettersAndRectanglesFromTheText) {
  // These are the ASCII codes of the lower-case letters, from 102 for f to 117 for u, in title
  // order.
  const int32_t hot_keys[] = {102, 101, 105, 97, 108, 99, 115, 116, 119, 104, 117};
  const std::vector<std::string> list = words(menubar_title_text());
  // x is where the text of a title starts. Its rectangle reaches 6 to the left and 4 past the end,
  // and the next text starts 16 after the end. With a width of 30 the first title spans 4 to 44
  // and the second starts at 56 - 6 = 50, which leaves the gap of 6.
  int32_t x = 10;
  for (int32_t n = 1; n <= menubar_title_count; ++n) {
    const tmenubartitle& t = menubar_titles[n];
    EXPECT_EQ(t.hotkey, hot_keys[n - 1]) << "title " << n;
    EXPECT_EQ(t.caption.str(), list[n - 1]);
    EXPECT_EQ(t.x1, x - 6) << "title " << n;
    x += text_width(list[n - 1]);
    EXPECT_EQ(t.x2, x + 4) << "title " << n;
    EXPECT_EQ(t.y1, 0);
    EXPECT_EQ(t.y2, 18);
    x += 16;
    if (n > 1) {
      EXPECT_EQ(t.x1 - menubar_titles[n - 1].x2, 6) << "the gap the steps leave between two titles";
    }
  }
  EXPECT_EQ(menubar_titles[11].caption.view().substr(0, 4), "\x03\x60\x60\x60") << "the bug report is grey";
  int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  ASSERT_TRUE(menubar_titles_rect(x1, y1, x2, y2));
  EXPECT_EQ(x1, 4);
  EXPECT_EQ(y1, 0);
  EXPECT_EQ(x2, menubar_titles[11].x2);
  EXPECT_EQ(y2, 18);
}

TEST_F(MenuBar, TheTitlesAreDrawnInTheBarWithTheirMarks) {
  // The bar was filled with a light grey, so a single pixel of value 0 inside the rectangle must
  // come from the lettering.
  bool drawn = false;
  for (int32_t x = menubar_titles[1].x1; x <= menubar_titles[1].x2; ++x)
    for (int32_t y = 4; y < 17; ++y) drawn = drawn || pixel_at(x, y) == 0;
  EXPECT_TRUE(drawn) << "File is written in black";
}

TEST_F(MenuBar, ATextWithTooFewWordsLeavesEmptyTitlesAndExtraWordsAreIgnored) {
  // The text is copied before a table is set because the untranslated words are the key of the
  // entry, and the same key serves the second table too.
  const std::string english(menubar_title_text());
  set_translation_table({{english, "D~atei B~earbeiten"}});
  menubar_layout();
  EXPECT_EQ(menubar_titles[1].hotkey, 'd');
  EXPECT_EQ(menubar_titles[2].hotkey, 'b');
  for (int32_t n = 3; n <= menubar_title_count; ++n) {
    const tmenubartitle& t = menubar_titles[n];
    EXPECT_TRUE(t.caption.empty()) << n;
    EXPECT_EQ(t.hotkey, 0) << n;
    // x1 + 6 is the start of the text and x2 is its end plus 4, so a difference of 4 means a width
    // of zero.
    EXPECT_EQ(t.x2 - (t.x1 + 6), 4) << "no text width";
  }
  // Thirteen words are given. The eleventh, k~B, must land in title 11, and the last two have no
  // title to go to.
  set_translation_table({{english, "a~1 b~2 c~3 d~4 e~5 f~6 g~7 h~8 i~9 j~A k~B l~C m~D"}});
  menubar_layout();
  EXPECT_EQ(menubar_titles[11].caption.view(), "k~B");
  EXPECT_EQ(menubar_titles[11].hotkey, 'k');
  // The table is shared by the whole program, so it is emptied here. The titles themselves are
  // laid out afresh by the next SetUp.
  set_translation_table({});
}

TEST_F(MenuBar, OnlyPlainLettersBeforeTheMarkGiveHotKeys) {
  // A capital gives the code of its small letter, 32 higher: A is 65 and gives 97. The rest of the
  // list gives 0, which means no hot key.
  const struct {
    char c;
    int32_t code;
  } codes[] = {{'A', 97}, {'Z', 122}, {'M', 109}, {'a', 0}, {'1', 0}, {'~', 0}, {'\xc3', 0}};
  for (const auto& c : codes) EXPECT_EQ(menubar_hotkey_code(c.c), c.code) << c.c;
  const std::string english(menubar_title_text());
  // The accented letter takes two bytes in UTF-8, so the byte just before its mark is 0xA9, which
  // is no plain letter.
  set_translation_table({{english, "~File 4~x \xc3\xa9~t none"}});
  menubar_layout();
  EXPECT_EQ(menubar_titles[1].hotkey, 0) << "a mark that comes first";
  EXPECT_EQ(menubar_titles[2].hotkey, 0) << "a digit";
  EXPECT_EQ(menubar_titles[3].hotkey, 0) << "an accented letter";
  EXPECT_EQ(menubar_titles[4].hotkey, 0) << "no mark";
  set_translation_table({});
}

TEST_F(MenuBar, TheScreenUnderTheHighlightComesBackExactly) {
  const std::vector<uint32_t> before = bar_pixels();
  const tmenubartitle& t = menubar_titles[3];
  menubar_highlight(t.x1, t.y1 + 1, t.x2, t.y2 - 1, t.caption.view());
  EXPECT_NE(bar_pixels(), before) << "the title is highlighted";
  menubar_restore();
  EXPECT_EQ(bar_pixels(), before);
  // A second restore must not paint an old copy over the bar again.
  menubar_restore();  // nothing saved any more
  EXPECT_EQ(bar_pixels(), before);
}

TEST_F(MenuBar, TheSkinsMenuOverPictureIsTheHighlightWhenThereIsOne) {
  // The height of 17 matches the highlighted rows, y1 + 1 to y2 - 1, or 1 to 17.
  timagebuffer* piece = new_image_buffer(12, 17);
  for (int32_t y = 0; y < 17; ++y)
    for (int32_t x = 0; x < 12; ++x) reinterpret_cast<uint32_t*>(piece->pixels())[y * 12 + x] = pack_color(0, 128, 0);
  menu_over = piece;
  const std::vector<uint32_t> before = bar_pixels();
  const tmenubartitle& t = menubar_titles[1];
  menubar_highlight(t.x1, t.y1 + 1, t.x2, t.y2 - 1, t.caption.view());
  // The text starts 6 pixels inside the rectangle, so one pixel in shows the picture and not a
  // letter.
  EXPECT_EQ(pixel_at(t.x1 + 1, 2), static_cast<uint32_t>(pack_color(0, 128, 0)));
  menubar_restore();
  EXPECT_EQ(bar_pixels(), before);
  // The global pointer is cleared before the buffer is freed, so that nothing can draw from
  // released memory.
  menu_over = nullptr;
  free_image_buffer(piece);
}

TEST_F(MenuBar, LeftInFileOpensTheBugReportAndRightThereOpensFile) {
  stand_in_for_all_titles();
  // Title 1 leaves -1, which wraps to 11. Title 11 leaves +1, which wraps to 1, and the 0 left
  // there ends the run.
  moves = {-1, +1, 0};
  menubar_open(1);
  EXPECT_EQ(opened, (std::vector<int32_t>{1, 11, 1}));
  opened.clear();
  moves = {+1, +1, 0};
  menubar_open(10);
  EXPECT_EQ(opened, (std::vector<int32_t>{10, 11, 1}));
}

TEST_F(MenuBar, TheRealMenusFollowLeftAndRight) {
  static std::vector<int32_t> titles;
  titles.clear();
  // The original procedures are kept so that the wrappers for 1 and 11, the only titles on this
  // path, can note the visit and still run the real menu.
  static tmenuprocedure real[menubar_title_count + 1];
  for (int32_t n = 1; n <= menubar_title_count; ++n) real[n] = menubar_procedures[n];
  menubar_procedures[1] = [](int32_t a) {
    titles.push_back(1);
    real[1](a);
  };
  menubar_procedures[11] = [](int32_t a) {
    titles.push_back(11);
    real[11](a);
  };
  // The keys are scripted before the menu opens because menubar_open returns only after the last
  // menu has closed. Each key ends one menu: Left goes to 11, Right back to 1, Escape out.
  script_key(SDLK_LEFT);
  script_key(SDLK_RIGHT);
  script_key(SDLK_ESCAPE, 27);
  menubar_open(1);
  EXPECT_EQ(titles, (std::vector<int32_t>{1, 11, 1}));
  EXPECT_EQ(menubar_move, 0);
}

TEST_F(MenuBar, AltWithAHotLetterOpensItsTitleAndOthersOpenNothing) {
  stand_in_for_all_titles();
  const struct {
    int32_t key;
    int32_t title;
  } keys[] = {{SDLK_f, 1}, {SDLK_c, 6}, {SDLK_t, 8}, {SDLK_u, 11}, {SDLK_h, 10}, {SDLK_x, 0}, {SDLK_z, 0}, {SDLK_1, 0}};
  for (const auto& k : keys) {
    opened.clear();
    menubar_hotkey(k.key);
    // A title of 0 in the table stands for a key that must open nothing, so the expected list is
    // empty.
    const std::vector<int32_t> expected = k.title ? std::vector<int32_t>{k.title} : std::vector<int32_t>{};
    EXPECT_EQ(opened, expected) << k.key;
  }
}

TEST_F(MenuBar, APressInAGapEndsTrackingAtOnce) {
  stand_in_for_all_titles();
  // The gap between titles is 6 wide, so x2 + 3 lies in the middle of it. The second point is to
  // the right of the last title.
  const int32_t gaps[][2] = {{menubar_titles[2].x2 + 3, 8}, {menubar_titles[11].x2 + 5, 8}};
  for (const auto& g : gaps) {
    push_motion(g[0], g[1]);
    menubar_track();
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(menubar_open_title, 0);
    EXPECT_EQ(menu_track_hook, nullptr);
  }
}

TEST_F(MenuBar, MovingOntoAnotherTitleOpensItAndTrackingEndsOnTheOpenOne) {
  stand_in_for_all_titles();
  static int32_t seen_open = 0;
  static bool hook_set = false;
  menubar_procedures[2] = [](int32_t) {
    opened.push_back(2);
    seen_open = menubar_open_title;
    hook_set = menu_track_hook == menubar_hit;
    // The motion is queued while title 2 is still open, so tracking finds the pointer over title 3
    // once this procedure returns. Title 3 moves nothing, and tracking ends there.
    push_motion(menubar_titles[3].x1 + 2, 9);  // the user slides to Image
  };
  push_motion(menubar_titles[2].x1 + 3, 9);
  menubar_track();
  EXPECT_EQ(opened, (std::vector<int32_t>{2, 3}));
  EXPECT_EQ(seen_open, 2);
  EXPECT_TRUE(hook_set);
  EXPECT_EQ(menubar_open_title, 0);
  EXPECT_EQ(menu_track_hook, nullptr);
}

TEST_F(MenuBar, TheTrackingHookLeavesOnlyForAnotherTitle) {
  menubar_open_title = 4;
  // Starting from 7 proves that the hook writes 0 itself and does not merely leave the variable
  // alone.
  int32_t leave = 7;
  menubar_hit(menubar_titles[4].x1 + 1, 5, leave);
  EXPECT_EQ(leave, 0) << "its own title";
  menubar_hit(menubar_titles[5].x1 + 1, 5, leave);
  EXPECT_EQ(leave, -1);
  menubar_hit(menubar_titles[5].x1 + 1, 40, leave);
  EXPECT_EQ(leave, 0) << "below the bar";
  // The open title is shared state set by hand here, so it is put back to none for the tests that
  // follow.
  menubar_open_title = 0;
}

TEST_F(MenuBar, ShortcutLabelsUseTheBarsWordsAndTheKeyNames) {
  // Min and BkSp are translated in the labels, but the entry for Ctrl must have no effect: the
  // labels still say Ctrl.
  set_translation_table({{"Min", "Minus"}, {"BkSp", "Rueck"}, {"Ctrl", "Strg"}});
  const struct {
    const char* shortcut;
    const char* label;
  } labels[] = {{"Ctrl+N", "Ctrl+N"},
                {"Alt+Shift+Ctrl+S", "Alt+Shift+Ctrl+S"},
                {"Ctrl+Min", "Ctrl+Minus"},
                {"Ctrl+BkSp", "Ctrl+Rueck"},
                {"Alt+Ctrl+0", "Alt+Ctrl+0"},
                {"Ctrl+,", "Ctrl+,"},
                {"+", "+"},
                {"-", "-"},
                {"Del", "Del"},
                {"F12", "F12"}};
  for (const auto& l : labels) EXPECT_EQ(shortcut_label(l.shortcut), l.label) << l.shortcut;
  set_translation_table({});
  string15 ctrl, joiner;
  menubar_shortcut_words(ctrl, joiner);
  EXPECT_EQ(ctrl.view(), "Ctrl");
  EXPECT_EQ(joiner.view(), "+");
}

TEST_F(MenuBar, AnOpenFileMenuIsDrawnBelowItsTitle) {
  static bool probed = false;
  static SDL_Surface* shot = nullptr;
  static uint32_t below_title = 0;
  // Statics keep their values when the test is repeated in one run, so the flag is reset here.
  probed = false;
  shot = screen;
  // The pop-up's loop follows the hover at every pass: there the picture is taken, once.
  track_hover_hook = [](int32_t) {
    // Without this guard every pass would write the picture again and queue another Escape. The
    // one Escape closes the menu and lets menubar_open return.
    if (probed) return;
    probed = true;
    below_title = surface_pixel(shot, menubar_titles[1].x1 + 4, 30);
    EXPECT_TRUE(write_surface_png(shot, artifact_path("menubar_file_menu.png")));
    push_key(SDLK_ESCAPE, 27);
  };
  menu_color = pack_color(236, 233, 216);
  redraw_desktop();
  // Both samples are taken after the redraw and before the menu opens. The desk pixel is at the
  // same point the hook probes, row 30, below the bar's last row 18.
  const std::vector<uint32_t> before = bar_pixels();
  const uint32_t desk = pixel_at(menubar_titles[1].x1 + 4, 30);
  menubar_open(1);
  track_hover_hook = nullptr;
  EXPECT_TRUE(probed);
  EXPECT_NE(below_title, desk) << "the pop-up lies below the title";
  EXPECT_EQ(bar_pixels(), before) << "the bar is as it was once the menu closed";
}
