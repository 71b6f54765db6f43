// The line editor driven like a user drives it: a press into the field, keys and clicks fed to the
// event pump one at a time, the result read from the variable and the field read back from the
// screen. Covers the start with everything selected, Esc, Tab and Return, caret and selection
// keys on ASCII and multi-byte text, the typing filter and the 255-byte limit, the painted
// selection and caret, the numeric wrappers and the clamping of numeric fields in dialogs, and
// the repaints other windows ask for and the wheel that steps no number while a field is edited.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/interaction/line_edit_internal.h"
#include "gui/interaction/numeric_field.h"
#include "gui/windows/mouse.h"
#include "os/event_pump.h"
#include "line_edit_fixture.h"

namespace {

constexpr int32_t fx1 = 100, fx2 = 200, fy1 = 100, fy2 = 114;

class LineEdit : public ObjectDesktop {
 protected:
  void SetUp() override {
    ObjectDesktop::SetUp();
    if (HasFatalFailure()) return;
    load_edit_test_font(fonts);
    edit_selected = pack_color(50, 100, 200);
    line_edit_setup();
    track_hover_hook = edit_pass_probe;
    on_edit_pass = nullptr;
  }
  void TearDown() override {
    on_edit_pass = nullptr;
    track_hover_hook = nullptr;
    ObjectDesktop::TearDown();
  }

  // A press at (x, y) in the field's first line, released at once, then the editor runs through
  // the events scripted so far.
  std::string edit(const std::string& start, int32_t x = 190, int32_t flags = 0) {
    const std::deque<SDL_Event> script = scripted_events;
    scripted_events.clear();
    press_now(x, fy1 + 4);
    script_release(x, fy1 + 4);
    scripted_events.insert(scripted_events.end(), script.begin(), script.end());
    string255 text(start);
    edit_line(fx1, fx2, fy1, fy2, text, edit_color, edit_background, flags);
    EXPECT_TRUE(scripted_events.empty()) << "the edit ended before its script";
    return text.str();
  }

  ttempdir fonts;
};

TEST_F(LineEdit, EntrySelectsEverythingAndTypingReplacesIt) {
  std::vector<uint32_t> row_above_glyphs, caret_column;
  on_edit_pass = [&] {
    if (!row_above_glyphs.empty()) return;
    // The selection band starts 2 rows above the glyph tops; the caret after "abc" stands at
    // x1 + 1 + 12 - 1.
    for (int32_t x = fx1 + 1; x <= fx1 + 12; ++x) row_above_glyphs.push_back(pixel_at(x, 100));
    for (int32_t y = 100; y <= 113; ++y) caret_column.push_back(pixel_at(fx1 + 12, y));
  };
  script_typing("x");
  script_key(SDLK_RETURN, 13);
  EXPECT_EQ(edit("abc"), "x");
  EXPECT_EQ(edit_exit_key, 0);
  const uint32_t selected = uint32_t(edit_selected) & 0xFFFFFF;
  ASSERT_EQ(row_above_glyphs.size(), 12u);
  for (size_t i = 0; i + 1 < row_above_glyphs.size(); ++i)
    EXPECT_EQ(row_above_glyphs[i], selected) << "selection behind character column " << i;
  for (uint32_t p : caret_column) EXPECT_EQ(p, 0u) << "black caret, 14 rows";
  // At rest the field shows the new text without selection or caret.
  EXPECT_EQ(pixel_at(fx1 + 2, 100), uint32_t(edit_background) & 0xFFFFFF);
  EXPECT_EQ(pixel_at(fx1 + 2, fy1 + 2 + 5), 0u) << "'x' drawn at (x1 + 1, y1 + 2) in the text colour";
  EXPECT_EQ(pixel_at(fx1 + 12, 105), uint32_t(edit_background) & 0xFFFFFF) << "no caret left";
}

TEST_F(LineEdit, RepaintsAskedForMeanwhileAreDoneAndTheFieldStaysOnTop) {
  // A window under the field whose painter fills it red and counts its runs, asked to repaint as
  // a worker thread asks (queue_redraw) on the editor's first pass.
  static int32_t paints = 0;
  paints = 0;
  const int32_t window = open_dialog(fx1 - 20, fy1 - 20, 160, 60, [] {
    add_paint_area(0, 0, -1, -1, [](int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
      ++paints;
      fill_rect_clipped(x1, y1, x2, y2, pack_color(200, 0, 0));
    });
  });
  const int32_t before = paints;
  const uint32_t red = uint32_t(pack_color(200, 0, 0)) & 0xFFFFFF;
  int32_t pass = 0, paints_seen = 0;
  uint32_t beside = 0, in_field = 0;
  on_edit_pass = [&] {
    if (++pass == 1) {
      queue_redraw(window);
      return;
    }
    if (pass != 2) return;
    paints_seen = paints;
    beside = pixel_at(fx1 - 10, fy1 + 5) & 0xFFFFFF;
    in_field = pixel_at(fx1 + 2, fy1) & 0xFFFFFF;
  };
  script_typing("x");
  script_key(SDLK_RETURN, 13);
  EXPECT_EQ(edit("abc"), "x");
  EXPECT_EQ(paints_seen, before + 1) << "the window was repainted while the field was edited";
  EXPECT_EQ(beside, red);
  EXPECT_EQ(in_field, uint32_t(edit_selected) & 0xFFFFFF) << "the field, its text selected, drawn over the repaint";
}

TEST_F(LineEdit, EscKeepsTheOldTextTabAndShiftTabStoreAndReport) {
  script_typing("zz");
  script_key(SDLK_ESCAPE, 27);
  EXPECT_EQ(edit("abc"), "abc");
  EXPECT_EQ(edit_exit_key, 0);

  script_typing("zz");
  script_key(SDLK_TAB, 9);
  EXPECT_EQ(edit("abc"), "zz");
  EXPECT_EQ(edit_exit_key, 1);

  script_typing("q");
  script_key(SDLK_TAB, 9, KMOD_LSHIFT);
  EXPECT_EQ(edit("abc"), "q");
  EXPECT_EQ(edit_exit_key, 2);

  script_typing("k");
  script_key(SDLK_KP_ENTER, 13);
  EXPECT_EQ(edit("abc"), "k");

  // A quit request stores the text and is left for the main loop.
  script_typing("m");
  script_event(user_event(SDL_QUIT));
  EXPECT_EQ(edit("abc"), "m");
  EXPECT_NE(quit_requested, 0);
  quit_requested = 0;
}

TEST_F(LineEdit, CaretAndSelectionKeys) {
  struct tkey {
    int32_t symbol, unicode, modifiers;
  };
  const tkey home{SDLK_HOME, 0, 0}, end{SDLK_END, 0, 0}, left{SDLK_LEFT, 0, 0},
      right{SDLK_RIGHT, 0, 0}, shift_left{SDLK_LEFT, 0, KMOD_LSHIFT},
      shift_right{SDLK_RIGHT, 0, KMOD_LSHIFT}, ctrl_left{SDLK_LEFT, 0, KMOD_LCTRL},
      del{SDLK_DELETE, 127, 0}, back{SDLK_BACKSPACE, 8, 0}, ctrl_a{'a', 1, KMOD_LCTRL},
      up{SDLK_UP, 0, 0}, down{SDLK_DOWN, 0, 0}, mark{'X', 'X', 0},
      e_acute{0xE9, 0xE9, 0};
  struct tcase {
    const char* what;
    const char* start;
    std::vector<tkey> keys;
    const char* result;
  };
  const std::string word = "h\xc3\xa9llo";  // é takes two bytes
  const tcase cases[] = {
      {"Home puts the caret first", "abcdef", {home, mark}, "Xabcdef"},
      {"Left drops the selection and steps back", "abcdef", {left, left, mark}, "abcdXef"},
      {"Right at the end stays there", "abcdef", {right, mark}, "abcdefX"},
      {"Backspace takes the character before the caret only", "abcdef", {back}, "abcde"},
      {"Backspace at position 1 changes nothing", "abcdef", {home, back}, "abcdef"},
      {"Delete takes the selection", "abcdef", {del}, ""},
      {"Delete at the end without selection changes nothing", "abcdef", {end, del}, "abcdef"},
      {"Delete takes the character at the caret", "abcdef", {home, del}, "bcdef"},
      {"Shift+Left selects backwards, typing replaces", "abcdef", {end, shift_left, shift_left, mark}, "abcdX"},
      {"Shift+Right selects forwards", "abcdef", {home, shift_right, shift_right, del}, "cdef"},
      {"Shift+Left after Shift+Right shrinks the selection", "abcdef",
       {home, shift_right, shift_right, shift_left, del}, "bcdef"},
      {"Ctrl+Left goes to the previous space", "ab cd ef", {end, ctrl_left, mark}, "ab cdX ef"},
      {"Ctrl+A selects everything", "abcdef", {home, ctrl_a, mark}, "X"},
      {"Up adds one to a number", "41", {up}, "42"},
      {"Down subtracts one", "-9", {down, down}, "-11"},
      {"Up leaves a text that is no number", "4a", {up}, "4a"},
      {"Left steps over a two-byte character", word.c_str(), {end, left, left, left, left, mark}, "hX\xc3\xa9llo"},
      {"Backspace takes a two-byte character whole", "h\xc3\xa9", {end, back}, "h"},
      {"Shift+Left selects a two-byte character whole", "h\xc3\xa9", {end, shift_left, del}, "h"},
      {"A typed non-ASCII character goes in as UTF-8", "ab", {end, e_acute}, "ab\xc3\xa9"},
  };
  for (const tcase& c : cases) {
    for (const tkey& k : c.keys) script_key(k.symbol, k.unicode, k.modifiers);
    script_key(SDLK_RETURN, 13);
    EXPECT_EQ(edit(c.start), c.result) << c.what;
  }
}

// A key held past the repeat delay types, and a held arrow moves the caret, on every repeat SDL
// queues (key-downs with no key-up between).
TEST_F(LineEdit, AHeldKeyActsOnEveryRepeat) {
  script_held_key('x', 'x', 3);
  script_held_key(SDLK_LEFT, 0, 1);
  script_typing("Y");
  script_key(SDLK_RETURN, 13);
  EXPECT_EQ(edit("abc"), "xxYxx");
}

TEST_F(LineEdit, ClicksMoveTheCaretAndASecondClickOnThePixelTogglesTheSelection) {
  // "abcdef": characters 4 pixels wide from x1 + 1. A click at x1 + 1 + 9 is nearer the boundary
  // before 'c' (8) than after it (12).
  script_click(fx1 + 10, fy1 + 4);
  script_typing("X");
  script_key(SDLK_RETURN, 13);
  EXPECT_EQ(edit("abcdef"), "abXcdef");
  // The same pixel twice after entering: the first click drops the selection, the second selects
  // everything again.
  script_click(fx1 + 10, fy1 + 4);
  script_click(fx1 + 10, fy1 + 4);
  script_typing("Y");
  script_key(SDLK_RETURN, 13);
  EXPECT_EQ(edit("abcdef"), "Y");
}

TEST_F(LineEdit, AClickOutsideStoresTheTextAndLeavesTheButtonDown) {
  press_now(190, fy1 + 4);
  script_release(190, fy1 + 4);
  script_typing("new");
  script_motion(20, 300);
  script_button(SDL_MOUSEBUTTONDOWN, 20, 300);
  string255 text("old");
  edit_line(fx1, fx2, fy1, fy2, text, edit_color, edit_background, 0);
  EXPECT_EQ(text, "new");
  EXPECT_NE(mouse_left, 0) << "the press that ended the edit is left for the dispatch";
}

// The bubble help's wait pumps too: it may take the press of a click outside the field, and the
// editor's own pass the release. The click ends the edit all the same and stays for the loop around.
TEST_F(LineEdit, AClickOutsideWhosePressAnotherPassTookStillEndsTheEdit) {
  press_now(190, fy1 + 4);
  script_release(190, fy1 + 4);
  script_typing("new");
  script_motion(20, 300);
  script_button(SDL_MOUSEBUTTONDOWN, 20, 300);
  script_button(SDL_MOUSEBUTTONUP, 20, 300);
  script_key(SDLK_ESCAPE, 27);  // ends a loop that lost the click, keeping the old text
  bool other_pass = false;
  on_edit_pass = [&] {
    if (other_pass || mouse_x != 20) return;
    other_pass = true;
    processmessages();
    EXPECT_NE(mouse_left, 0) << "the other pass took the press";
  };
  string255 text("old");
  edit_line(fx1, fx2, fy1, fy2, text, edit_color, edit_background, 0);
  EXPECT_TRUE(other_pass);
  EXPECT_EQ(text, "new");
  EXPECT_TRUE(take_click(SDL_BUTTON_LEFT)) << "the click stays for the loop around the editor";
  scripted_events.clear();
}

// A busy program may open the field after the user has already pressed the dialog's button: that
// press, or the whole click, ends the edit at once and stays for the loop around the editor.
TEST_F(LineEdit, APressOutsideMadeBeforeTheFieldOpenedEndsTheEditAtOnce) {
  press_now(20, 300);
  script_release(20, 300);
  script_typing("lost");
  script_key(SDLK_ESCAPE, 27);  // ends an edit that did run, keeping the old text
  string255 text("old");
  edit_line(fx1, fx2, fy1, fy2, text, edit_color, edit_background, 0);
  EXPECT_EQ(text, "old");
  EXPECT_NE(mouse_left, 0) << "the press stays for the dialog";
  EXPECT_EQ(scripted_events.size(), 7u) << "the release and the keys wait: nothing was typed into the field";
  scripted_events.clear();

  // The whole click went by before the field opened.
  script_click(20, 300);
  while (!scripted_events.empty()) processmessages();
  ASSERT_EQ(mouse_left, 0);
  ASSERT_TRUE(unseen_click_waiting(SDL_BUTTON_LEFT));
  script_typing("lost");
  script_key(SDLK_ESCAPE, 27);  // ends an edit that did run, keeping the old text
  edit_line(fx1, fx2, fy1, fy2, text, edit_color, edit_background, 0);
  EXPECT_EQ(text, "old");
  EXPECT_TRUE(take_click(SDL_BUTTON_LEFT)) << "the click stays for the dialog";
  scripted_events.clear();
}

TEST_F(LineEdit, TypingStopsAt255BytesAndPastingKeepsWholeCharactersWithinThem) {
  const std::string long_text(255, 'a');
  script_key(SDLK_END);
  script_typing("b");
  script_key(SDLK_RETURN, 13);
  EXPECT_EQ(edit(long_text), long_text) << "nothing typed into 255 characters";

  // The paste limit, on the text operation the paste uses.
  tlineedit e;
  e.text = std::string(250, 'a');
  e.caret = 251;
  EXPECT_EQ(edit_insert_at_caret(e, "0123456789"), 5);
  EXPECT_EQ(e.text.size(), 255u);
  EXPECT_EQ(e.text.view().substr(250), "01234");
  EXPECT_EQ(e.caret, 256);
  e.text = std::string(254, 'a');
  e.caret = 1;
  EXPECT_EQ(edit_insert_at_caret(e, "\xc3\xa9"), 0) << "a character is never cut in two";
  EXPECT_EQ(e.text.size(), 254u);
}

TEST_F(LineEdit, PasswordFieldsShowStars) {
  // In the test font 'q' is a thin stroke under the baseline, '*' a block above it.
  uint32_t inside_star = 1, under_baseline = 1;
  on_edit_pass = [&] {
    if (inside_star != 1) return;
    inside_star = pixel_at(fx1 + 3, 108);
    under_baseline = pixel_at(fx1 + 1, 114);
  };
  script_key(SDLK_RETURN, 13);
  EXPECT_EQ(edit("qq", 190, edit_flag_password), "qq");
  EXPECT_EQ(inside_star, 0u) << "a star in the text colour";
  EXPECT_NE(under_baseline, 0u) << "no 'q' drawn";
}

TEST_F(LineEdit, TheWheelStepsANumber) {
  auto wheel = [](int32_t step) { script_event(user_event(event_wheel, step)); };
  wheel(1);
  wheel(1);
  wheel(-1);
  script_key(SDLK_RETURN, 13);
  EXPECT_EQ(edit("40"), "41");
  wheel(1);
  script_key(SDLK_RETURN, 13);
  EXPECT_EQ(edit("forty"), "forty");
}

TEST_F(LineEdit, AWheelThatStepsNoNumberGoesToTheKeyProcedureOfTheWindowUnderThePointer) {
  static std::vector<int32_t> keys;
  keys.clear();
  const int32_t window = open_dialog(fx1 - 20, fy1 - 20, 160, 60, [] {});
  window_table[window].key_proc = [](int32_t, int32_t key) { keys.push_back(key); };
  auto wheel = [](int32_t step) { script_event(user_event(event_wheel, step)); };
  struct tcase {
    const char* text;
    std::vector<int32_t> keys;  // -1 up (away from the user), -2 down, as the main loop gives them
    const char* result;
  } cases[] = {
      {"forty", {-1, -2}, "forty"},
      {"40", {}, "40"},  // a number takes the wheel itself: 40 + 1 - 1
  };
  for (const tcase& c : cases) {
    SCOPED_TRACE(c.text);
    keys.clear();
    wheel(1);
    wheel(-1);
    script_key(SDLK_RETURN, 13);
    EXPECT_EQ(edit(c.text), c.result);
    EXPECT_EQ(keys, c.keys);
  }
}

TEST_F(LineEdit, TheFieldScrollsToKeepTheCaretInside) {
  // 20 characters (80 pixels) in a field 31 pixels wide: End brings the caret to the right edge.
  uint32_t caret_top = 1;
  on_edit_pass = [&] { caret_top = pixel_at(130, 100); };
  press_now(110, fy1 + 4);
  script_release(110, fy1 + 4);
  script_key(SDLK_END);
  script_key(SDLK_RETURN, 13);
  string255 text(std::string(20, 'm'));
  edit_line(fx1, 130, fy1, fy2, text, edit_color, edit_background, 0);
  EXPECT_EQ(caret_top, 0u) << "the caret at the field's right edge";
}

TEST_F(LineEdit, MultiLineFieldsWrapCharactersOntoLines14PixelsApart) {
  // Seven 4-pixel characters fit from x1 + 1 to 130; the eighth starts the second line.
  uint32_t second_line = 1, past_edge = 1;
  on_edit_pass = [&] {
    if (second_line != 1) return;
    second_line = pixel_at(fx1 + 2, fy1 + 2 + 14 + 6);
    past_edge = pixel_at(fx1 + 1 + 28 + 1, fy1 + 2 + 6);
  };
  press_now(110, fy1 + 4);
  script_release(110, fy1 + 4);
  script_key(SDLK_RETURN, 13);
  string255 text("abcdefghijkl");
  edit_line(fx1, 130, fy1, 140, text, edit_color, edit_background, edit_flag_multiline);
  EXPECT_EQ(second_line, 0u) << "'h' drawn on the second line";
  EXPECT_NE(past_edge, 0u) << "nothing drawn past the edge on the first line";
}

// ---- Numeric wrappers ----

TEST_F(LineEdit, IntegerFieldsTakeOnlyDigitsMinusAndDollar) {
  struct tcase {
    const char* typed;
    int32_t result;
  };
  const tcase cases[] = {
      {"a-4z2", -42},    // letters are ignored
      {"$1F0", 16},      // '$' goes in, a hexadecimal letter does not
      {"7.5", 75},       // no point
      {"-", 0},          // not a number reads as 0
  };
  for (const tcase& c : cases) {
    press_now(190, fy1 + 4);
    script_release(190, fy1 + 4);
    script_typing(c.typed);
    script_key(SDLK_RETURN, 13);
    int32_t value = 12;
    edit_integer(fx1, fx2, fy1, fy2, value, edit_color, edit_background, 0);
    EXPECT_EQ(value, c.result) << c.typed;
    EXPECT_EQ(allowed_characters.size(), 255u) << "every character is allowed again afterwards";
  }
  // Esc and an unchanged text leave the number as it was.
  press_now(190, fy1 + 4);
  script_release(190, fy1 + 4);
  script_typing("99");
  script_key(SDLK_ESCAPE, 27);
  int32_t value = 12;
  edit_integer(fx1, fx2, fy1, fy2, value, edit_color, edit_background, 0);
  EXPECT_EQ(value, 12);
}

TEST_F(LineEdit, RealFieldsReadBackTheirTextAndKeepAnUntouchedValue) {
  press_now(190, fy1 + 4);
  script_release(190, fy1 + 4);
  script_typing("1.25xe1");
  script_key(SDLK_RETURN, 13);
  float value = 2.5f;
  edit_real_1(fx1, fx2, fy1, fy2, value, edit_color, edit_background, 0);
  EXPECT_FLOAT_EQ(value, 12.5f);

  // 0.125 shows as "0.1" with one decimal; leaving it untouched keeps the exact value.
  press_now(190, fy1 + 4);
  script_release(190, fy1 + 4);
  script_key(SDLK_RETURN, 13);
  value = 0.125f;
  edit_real_1(fx1, fx2, fy1, fy2, value, edit_color, edit_background, 0);
  EXPECT_EQ(value, 0.125f);

  press_now(190, fy1 + 4);
  script_release(190, fy1 + 4);
  script_key(SDLK_END);
  script_key(SDLK_BACKSPACE, 8);
  script_key(SDLK_RETURN, 13);
  value = 2.125f;
  edit_real_n(fx1, fx2, fy1, fy2, 3, value, edit_color, edit_background, 0);
  EXPECT_FLOAT_EQ(value, 2.12f) << "\"2.125\" less its last digit";
}

// ---- Numeric fields in a dialog ----

TEST_F(LineEdit, NumericFieldsInADialogKeepTheirLimits) {
  uint8_t byte_value = 5;
  int16_t short_value = 1;
  int32_t spin_value = 50;
  float real_value = 0.5f;
  const int32_t window = open_dialog(100, 100, 300, 160, [&] {
    add_edit(10, 10, 110, 28, &byte_value, ef_byte);
    add_edit(10, 40, 110, 58, &short_value, ef_int16);
    add_int_spin(10, 70, 110, 88, &spin_value, 0, 100, 0);
    add_float_spin(10, 100, 110, 118, &real_value, -1.0f, 1.0f, 2, 0);
  });
  struct tcase {
    int32_t y;
    const char* typed;
  };
  const tcase cases[] = {{10, "300"}, {40, "70000"}, {70, "500"}, {100, "-5"}};
  for (const tcase& c : cases) {
    press_now(100 + 60, 100 + c.y + 8);
    script_release(100 + 60, 100 + c.y + 8);
    script_typing(c.typed);
    script_key(SDLK_RETURN, 13);
    click_window(window);
    EXPECT_TRUE(scripted_events.empty()) << c.typed;
  }
  EXPECT_EQ(byte_value, 255);
  EXPECT_EQ(short_value, 32767);
  EXPECT_EQ(spin_value, 100);
  EXPECT_FLOAT_EQ(real_value, -1.0f);
}

TEST_F(LineEdit, TabMovesToTheNextFieldOfTheDialog) {
  string255 first("one"), second("two");
  const int32_t window = open_dialog(100, 100, 300, 100, [&] {
    add_edit(10, 10, 110, 28, &first, ef_string);
    add_edit(10, 40, 110, 58, &second, ef_string);
  });
  press_now(160, 118);
  script_release(160, 118);
  script_typing("1");
  script_key(SDLK_TAB, 9);
  script_typing("2");
  script_key(SDLK_RETURN, 13);
  click_window(window);
  EXPECT_EQ(first, "1");
  EXPECT_EQ(second, "2");
}

// The context menu, worked with its keys: Down goes to the next entry that can be chosen.
TEST_F(LineEdit, ContextMenuDeletesUndoesAndSelectsAll) {
  auto right_click = [] { script_click(110, fy1 + 4, SDL_BUTTON_RIGHT); };
  // Everything selected: Copy, Cut, Paste, Delete.
  right_click();
  for (int i = 0; i < 4; ++i) script_key(SDLK_DOWN);
  script_key(SDLK_RETURN, 13);
  script_key(SDLK_RETURN, 13);
  EXPECT_EQ(edit("abc"), "");

  // Delete, then Undo (the first entry once the text has changed).
  right_click();
  for (int i = 0; i < 4; ++i) script_key(SDLK_DOWN);
  script_key(SDLK_RETURN, 13);
  right_click();
  script_key(SDLK_DOWN);
  script_key(SDLK_RETURN, 13);
  script_key(SDLK_RETURN, 13);
  EXPECT_EQ(edit("abc"), "abc");

  // No selection: Paste, then Select all.
  script_key(SDLK_HOME);
  right_click();
  script_key(SDLK_DOWN);
  script_key(SDLK_DOWN);
  script_key(SDLK_RETURN, 13);
  script_typing("X");
  script_key(SDLK_RETURN, 13);
  EXPECT_EQ(edit("abc"), "X");
}

}  // namespace
