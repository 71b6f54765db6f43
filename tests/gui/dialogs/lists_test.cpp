// Text blocks, owner-drawn lists, and the colour and grid pop-ups of colour and picker buttons:
// where lines break, how far a list scrolls and which row a press hits, what the pop-ups offer
// and which swatch or cell a click picks, the one-pixel outlines picking nothing, and keys typed
// while a pop-up is open left queued while its wait sleeps.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "gui/controls/object_hooks.h"
#include "gui/dialogs/color_chooser.h"
#include "gui/dialogs/dialogs_fixture.h"
#include "gui/dialogs/lists.h"
#include "gui/text/text_draw.h"
#include "os/input_state.h"
#include "support/event_script.h"

namespace {

using TextBlock = DialogDesktop;

TEST_F(TextBlock, BreaksAtTheLastSpaceOrElseBetweenCharacters) {
  current_face = 0;
  const int32_t width = text_width("one two");
  EXPECT_EQ(text_block_lines("one two three", width), (std::vector<std::string>{"one two", "three"}));
  // A word wider than the block: cut before the character that does not fit, never inside one.
  const int32_t narrow = text_width("abcd");
  const std::vector<std::string> cut = text_block_lines("abcdefghij", narrow);
  ASSERT_GE(cut.size(), 3u);
  EXPECT_EQ(cut[0], "abcd");
  std::string joined;
  for (const std::string& line : cut) joined += line;
  EXPECT_EQ(joined, "abcdefghij");
  const std::vector<std::string> accents = text_block_lines("\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9", text_width("\xc3\xa9"));
  EXPECT_EQ(accents, (std::vector<std::string>(4, "\xc3\xa9")));
}

TEST_F(TextBlock, KeepsAtMostSixtyFourLinesOf255Bytes) {
  current_face = 0;
  std::string many;
  for (int i = 0; i < 100; ++i) many += "word ";
  EXPECT_EQ(text_block_lines(many, text_width("word")).size(), 64u);
  const std::vector<std::string> long_line = text_block_lines(std::string(300, 'x'), 1000000);
  ASSERT_EQ(long_line.size(), 2u);
  EXPECT_EQ(long_line[0].size(), 255u);
  EXPECT_EQ(long_line[1].size(), 45u);
}

TEST_F(TextBlock, DrawsInsideItsRectangleOnlyAndNothingForNoText) {
  fill_rect(0, 0, screen_w - 1, screen_h - 1, color_white);
  const std::string text(40, 'W');
  draw_text_block(100, 100, 139, 129, text.c_str(), pack_color(0, 0, 0), 0);
  draw_text_block(200, 100, 300, 150, nullptr, pack_color(0, 0, 0), 0);
  int inside = 0, outside = 0;
  for (int y = 80; y < 200; ++y)
    for (int x = 80; x < 320; ++x) {
      if (pixel_at(x, y) == 0xFFFFFF) continue;
      (x >= 100 && x <= 139 && y >= 100 && y <= 129 ? inside : outside)++;
    }
  EXPECT_GT(inside, 0);
  EXPECT_EQ(outside, 0);
  EXPECT_EQ(current_face, 0);
}

// ---- Lists ----

std::vector<int32_t> painted_rows;
void record_row(int32_t, int32_t, int32_t, int32_t, int32_t row) { painted_rows.push_back(row); }

using ListBox = DialogDesktop;

TEST_F(ListBox, TenRowsOfFifteenInAHundredPixelsScrollFiftyThree) {
  EXPECT_EQ(listbox_max_scroll(0, 100, 10, 15), 53);
  int32_t scroll = 500, maximum = 0;
  painted_rows.clear();
  draw_listbox(10, 0, 200, 100, 10, record_row, 15, scroll, maximum, 0);
  EXPECT_EQ(maximum, 53);
  EXPECT_EQ(scroll, 53) << "clamped to the largest offset";
  // Rows 4 .. 10 overlap the inside (2 .. 98) when scrolled by 53.
  EXPECT_EQ(painted_rows, (std::vector<int32_t>{4, 5, 6, 7, 8, 9, 10}));
  scroll = -7;
  draw_listbox(10, 0, 200, 100, 3, record_row, 15, scroll, maximum, 0);
  EXPECT_EQ(scroll, 0);
  EXPECT_LT(maximum, 0);
}

TEST_F(ListBox, APressSelectsTheRowUnderItAndTheBarColumnSelectsNothing) {
  struct tcase {
    int32_t x, y, scroll, expected;
  } cases[] = {
      {50, 2, 0, 1},    {50, 16, 0, 1},  {50, 17, 0, 2},  {50, 2, 15, 2},
      {50, 95, 0, 7},   {11, 20, 0, 0},  {186, 20, 0, 0}, {150, 20, 0, 2},
  };
  for (const tcase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " scrolled " << c.scroll);
    int32_t selected = 0, scroll = c.scroll, maximum = 53;
    // The bar takes x 187 .. 200 and the rows end at x 185; x 11 is the field's frame.
    click_listbox(c.x, c.y, 10, 0, 200, 100, selected, 10, 15, scroll, maximum, 0, 0);
    EXPECT_EQ(selected, c.expected);
  }
}

// ---- The colour pop-up ----

// As many entries as the largest palette a test gives the pop-up (the scrolling test's 200).
constexpr int palette_entries = 200;
uint8_t palette[palette_entries * 3];

void fill_palette() {
  for (int i = 0; i < palette_entries; ++i) {
    palette[3 * i] = static_cast<uint8_t>(i * 4);
    palette[3 * i + 1] = static_cast<uint8_t>(255 - i * 4);
    palette[3 * i + 2] = 7;
  }
}

class ColorPopup : public DialogDesktop {
 protected:
  void SetUp() override {
    DialogDesktop::SetUp();
    fill_palette();
  }
  // The screen point of a mouse-area point of the pop-up (the area starts at (4, 4)).
  static void swatch_point(int32_t x, int32_t y, int& sx, int& sy) {
    sx = window_table[color_popup_window].x1 + 4 + x;
    sy = window_table[color_popup_window].y1 + 4 + y;
  }
  static void wheel(uint8_t button) {
    step([=] { return button_event(SDL_MOUSEBUTTONDOWN, 50, 50, button); });
  }
};

TEST_F(ColorPopup, RowsScrollAsFarAsThePaletteReaches) {
  struct tcase {
    int32_t size, max_row;
  } cases[] = {{64, 1}, {16, 0}, {200, 18}, {0, 0}};
  for (const tcase& c : cases) {
    SCOPED_TRACE(c.size);
    int32_t r = 0, g = 0, b = 0, seen_max = -99, after_wheel = -99;
    probe([&] { seen_max = color_popup_max_row; });
    for (int i = 0; i < 3; ++i) wheel(SDL_BUTTON_WHEELDOWN);
    probe([&] { after_wheel = color_popup_first_row; });
    click([](int& x, int& y) { x = 600, y = 470; });  // outside: closes without a change
    choosecolor(10, 10, palette, c.size, r, g, b, 0);
    EXPECT_EQ(seen_max, c.max_row);
    EXPECT_EQ(after_wheel, std::min(3, c.max_row));
    EXPECT_EQ(r + g + b, 0);
    EXPECT_FALSE(window_in_use(color_popup_window));
  }
  EXPECT_EQ(watchdog_escapes, 0);
}

TEST_F(ColorPopup, ASwatchPicksItsColourAndTheOutlineBetweenSwatchesPicksNothing) {
  int32_t r = 1, g = 2, b = 3;
  bool open_after_outline = false;
  // x 14 is the outline shared by the first two swatches of the top row.
  click([](int& x, int& y) { swatch_point(14, 7, x, y); });
  probe([&] { open_after_outline = window_in_use(color_popup_window); });
  // The third swatch of the second row: entry 8 + 2.
  click([](int& x, int& y) { swatch_point(2 * 14 + 7, 14 + 7, x, y); });
  choosecolor(10, 10, palette, 64, r, g, b, 0);
  EXPECT_TRUE(open_after_outline);
  EXPECT_EQ(r, palette[30]);
  EXPECT_EQ(g, palette[31]);
  EXPECT_EQ(b, palette[32]);
  EXPECT_EQ(watchdog_escapes, 0);
}

// A quick click on a swatch reaches the pump together with a timer tick or a slow tick: the
// pop-up takes it.
TEST_F(ColorPopup, AQuickClickWithATickPicksTheSwatch) {
  for (uint8_t between : {event_tick, event_slow_tick}) {
    SCOPED_TRACE(int(between));
    int32_t r = 1, g = 2, b = 3;
    quick_click([](int& x, int& y) { swatch_point(2 * 14 + 7, 14 + 7, x, y); }, user_event(between));
    choosecolor(10, 10, palette, 64, r, g, b, 0);
    EXPECT_EQ((std::vector<int32_t>{r, g, b}), (std::vector<int32_t>{palette[30], palette[31], palette[32]}));
  }
  EXPECT_EQ(watchdog_escapes, 0);
}

int32_t custom_calls = 0;
int32_t custom_color(uint8_t r, uint8_t g, uint8_t b) {
  ++custom_calls;
  EXPECT_EQ(r, 1);
  EXPECT_EQ(g, 2);
  EXPECT_EQ(b, 3);
  return 0x102030;
}

// The captions of the push buttons in the pop-up's stream.
std::vector<std::string> popup_buttons() {
  std::vector<std::string> found;
  const uint8_t* p = window_table[color_popup_window].objects;
  for (int32_t n = 0; p && p[0] != ot_end && n < 100; ++n) {
    if (p[0] == ot_button) {
      const uint8_t* text = p + object_header_size + sizeof(void*);
      found.emplace_back(reinterpret_cast<const char*>(text + 1), text[0]);
    }
    p += object_header_size + p[1];
  }
  return found;
}

TEST_F(ColorPopup, CustomAndThePipetteAreOfferedOnlyWhenTheirOwnersExist) {
  int32_t r = 1, g = 2, b = 3;
  std::vector<std::string> without, with;
  probe([&] { without = popup_buttons(); });
  click([](int& x, int& y) { x = 600, y = 470; });
  choosecolor(10, 10, palette, 64, r, g, b, 0);
  EXPECT_EQ(without, (std::vector<std::string>{"Other..."}));

  pick_custom_color_hook = custom_color;
  pick_color_from_image_hook = custom_color;
  probe([&] { with = popup_buttons(); });
  click_object([] { return color_popup_window; }, 10, -10);  // "Custom..."
  choosecolor(10, 10, palette, 64, r, g, b, 0);
  pick_custom_color_hook = nullptr;
  pick_color_from_image_hook = nullptr;
  EXPECT_EQ(with, (std::vector<std::string>{"Custom...", ""}));
  EXPECT_EQ(custom_calls, 1);
  EXPECT_EQ((std::vector<int32_t>{r, g, b}), (std::vector<int32_t>{0x10, 0x20, 0x30}));
}

// ---- The grid pop-up ----

int32_t painted_cells = 0;
void count_cell(int32_t, int32_t, int32_t, int32_t, int32_t) { ++painted_cells; }

using GridPopup = DialogDesktop;

TEST_F(GridPopup, ACellPicksItsItemAndItemsPastTheCountAreNotThere) {
  int32_t value = 1, count = 10;
  int32_t max_row = -1;
  painted_cells = 0;
  // 4 columns of 20 x 20 cells, 2 rows: items 1..8 shown; the third row (9, 10) lies below.
  probe([&] { max_row = grid_popup_max_row; });
  // Cell (column 2, row 1): item 6. The outline at x 21 picks nothing.
  click([](int& x, int& y) {
    x = window_table[grid_popup_window].x1 + 4 + 21;
    y = window_table[grid_popup_window].y1 + 4 + 30;
  });
  click([](int& x, int& y) {
    x = window_table[grid_popup_window].x1 + 4 + 21 + 10;
    y = window_table[grid_popup_window].y1 + 4 + 21 + 10;
  });
  choose_from_grid(50, 50, 20, 20, 4, 2, value, count, count_cell, 0);
  EXPECT_EQ(max_row, 1);
  EXPECT_EQ(value, 6);
  EXPECT_EQ(painted_cells % 8, 0) << "every shown cell painted at each paint";
  EXPECT_EQ(watchdog_escapes, 0);
}

// Quick clicks whose press and release reach the pump with a tick: the left one picks its cell,
// the right one closes the pop-up.
TEST_F(GridPopup, AQuickClickWithATickIsTaken) {
  struct tcase {
    const char* what;
    uint8_t button, between;
    int32_t expected;
  } cases[] = {{"left, tick", SDL_BUTTON_LEFT, event_tick, 6},
               {"left, slow tick", SDL_BUTTON_LEFT, event_slow_tick, 6},
               {"right, tick", SDL_BUTTON_RIGHT, event_tick, 3}};
  for (const tcase& c : cases) {
    SCOPED_TRACE(c.what);
    int32_t value = 3, count = 10;
    quick_click([](int& x, int& y) {
      x = window_table[grid_popup_window].x1 + 4 + 21 + 10;
      y = window_table[grid_popup_window].y1 + 4 + 21 + 10;
    }, user_event(c.between), c.button);
    choose_from_grid(50, 50, 20, 20, 4, 2, value, count, count_cell, 0);
    EXPECT_EQ(value, c.expected);
    EXPECT_FALSE(window_in_use(grid_popup_window));
  }
  EXPECT_EQ(watchdog_escapes, 0);
}

// A key typed while a pop-up is open stays queued for the loop that reads keys, and the pop-up's
// wait still sleeps rather than turning round on it; a click outside then closes it.
using PopUps = DialogDesktop;

TEST_F(PopUps, AKeyTypedWhileOneIsOpenStaysQueuedAndTheWaitSleeps) {
  const std::pair<const char*, std::function<void()>> popups[] = {
      {"colour", [] {
         int32_t r = 0, g = 0, b = 0;
         choosecolor(10, 10, palette, 64, r, g, b, 0);
       }},
      {"grid", [] {
         int32_t value = 3, count = 10;
         choose_from_grid(50, 50, 20, 20, 4, 2, value, count, count_cell, 0);
       }},
  };
  for (const auto& [name, run] : popups) {
    SCOPED_TRACE(name);
    script_motion(600, 470);
    script_key(SDLK_a, 'a');
    tablet_reader_hook = feed_then_click_after_sleep;
    click_after_sleep_armed(SDL_BUTTON_LEFT);
    run();
    tablet_reader_hook = feed_dialog_script;
    EXPECT_TRUE(slept_before_click) << "the wait turned round on the key without sleeping";
    EXPECT_EQ(key_queue_count, 1);
    EXPECT_FALSE(window_in_use(color_popup_window));
    EXPECT_FALSE(window_in_use(grid_popup_window));
    while (key_pending()) read_key();
  }
}

TEST_F(GridPopup, ARightClickClosesWithoutAChange) {
  int32_t value = 3, count = 10;
  step([] { return button_event(SDL_MOUSEBUTTONDOWN, 70, 70, SDL_BUTTON_RIGHT); });
  choose_from_grid(50, 50, 20, 20, 4, 2, value, count, count_cell, 0);
  EXPECT_EQ(value, 3);
  EXPECT_FALSE(window_in_use(grid_popup_window));
}

}  // namespace
