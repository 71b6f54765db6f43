// Changing the edited text's characters: insertion at the caret (through the keyboard layout and
// its dead keys), deletion, the nearest character to a point and the selection test.
#include <gtest/gtest.h>

#include <vector>

#include "app/resources/keyboard_layouts.h"
#include "os/input_state.h"
#include "edit_fixture.h"
#include "tools/text/text_input.h"
#include "tools/text/text_keymap.h"
#include "tools/text/text_state.h"

namespace {

// Exercises the functions that change and query the edited text held in shared globals: the
// character array, its count, the caret, the selection and the ink. Each test builds its text by
// inserting at the caret, then checks the codes, the caret or a returned index. Character
// positions count from 1, so character i sits at text_chars[i - 1].
class TextInput : public EditStateTest {
 protected:
  void SetUp() override {
    EditStateTest::SetUp();
    text_ink[0] = 10, text_ink[1] = 20, text_ink[2] = 30;
  }
  void TearDown() override {
    EditStateTest::TearDown();
    // The layout list is global, so a layout left here would go on translating keys in later
    // tests.
    keyboard_layouts.clear();
    keyboard_layout_count = 0;
    keyboard_current = 0;
  }
};

TEST_F(TextInput, InsertGoesInAtTheCaretInTheCurrentColour) {
  for (int32_t code : {'a', 'c'}) textchar_insert(0, 0, code, 1, 0);
  text_caret = 1;
  textchar_insert(0, 0, 'b', 1, 0);
  EXPECT_EQ(codes(), (std::vector<uint16_t>{'a', 'b', 'c'}));
  EXPECT_EQ(text_caret, 2);
  EXPECT_EQ(text_chars[1].red, 10);
  EXPECT_EQ(text_chars[1].blue, 30);
  text_caret = 99;  // clamped to the end
  textchar_insert(0, 0, text_line_mark, 1, -1);
  EXPECT_EQ(codes(), (std::vector<uint16_t>{'a', 'b', 'c', text_line_mark}));
  EXPECT_EQ(text_caret, 4);
}

TEST_F(TextInput, TypedKeysGoThroughTheLayoutAndItsDeadKeys) {
  tkeyboardlayout l;
  tkeyrecord acute{0x00B4, 0x00B4, shortstr<23>("acute")}, eacute{0x00E9, 0x00E9, shortstr<23>("eacute")};
  l.keys = {acute, eacute};
  l.key_count = 2;
  keyboard_layouts = {l};
  keyboard_layout_count = 1;
  // Layout numbers start at 1, so this selects keyboard_layouts[0].
  keyboard_current = 1;
  // The key after the dead key: one without a character first, which is dropped.
  queue_key(tkeyevent{304, 0, 0, 0});
  queue_key(tkeyevent{'e', 'e', 0, 'e'});
  // The acute takes its partner from the queue: event 304 carries no character and is skipped,
  // then "e" composes to 0x00E9.
  textchar_insert(0, 0, 0x00B4, 1, -1);
  textchar_insert(0, 0, 0x00B4, 1, 0);  // map 0: not through the layout
  EXPECT_EQ(codes(), (std::vector<uint16_t>{0x00E9, 0x00B4}));
  EXPECT_FALSE(key_pending());
}

TEST_F(TextInput, DeleteRemovesOneCharacterAndKeepsTheCaretInside) {
  for (int32_t code : {'a', 'b', 'c'}) textchar_insert(0, 0, code, 1, 0);
  textchar_delete(0, 0, 2);
  EXPECT_EQ(codes(), (std::vector<uint16_t>{'a', 'c'}));
  EXPECT_EQ(text_caret, 2);
  // Positions 0 and 3 lie outside the two remaining characters, so neither call removes anything.
  textchar_delete(0, 0, 0);
  textchar_delete(0, 0, 3);
  EXPECT_EQ(text_charcount, 2);
  // Position 1 is deleted twice because the second character moves down into it.
  textchar_delete(0, 0, 1);
  textchar_delete(0, 0, 1);
  EXPECT_EQ(text_charcount, 0);
  EXPECT_EQ(text_chars, nullptr);
  EXPECT_EQ(text_caret, 0);
}

TEST_F(TextInput, NearestCharacterByBoxCentre) {
  for (int32_t code : {'a', 'b', 'c'}) textchar_insert(0, 0, code, 1, 0);
  auto place = [](int32_t i, int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    ttextchar& c = text_chars[i - 1];
    c.x1 = x1, c.y1 = y1, c.x2 = x2, c.y2 = y2;
  };
  place(1, 0, 0, 9, 19);    // centre 4, 9
  place(2, 10, 0, 19, 19);  // centre 14, 9
  place(3, -1, -1, -1, -1); // unplaced: -1, -1
  EXPECT_EQ(text_nearest_char(5, 9), 1);
  EXPECT_EQ(text_nearest_char(13, 10), 2);
  // Column 9 is 5 away from both centres, 4 and 14.
  EXPECT_EQ(text_nearest_char(9, 9), 1);  // equal distance: the first wins
  EXPECT_EQ(text_nearest_char(-3, -2), 3);
  // With no characters the result is 0, whatever the caret holds.
  text_charcount = 0;
  text_caret = 5;
  EXPECT_EQ(text_nearest_char(0, 0), 0);
  text_charcount = 3;
}

TEST_F(TextInput, SelectionNeedsAStartInsideItsEnd) {
  struct Case {
    // A start of 0 selects nothing, since positions begin at 1, while 2..2 selects one character.
    int32_t start, end;
    bool selected;
  } cases[] = {{-1, -1, false}, {0, 3, false}, {2, 1, false}, {2, 2, true}, {1, 5, true}};
  for (const Case& c : cases) {
    text_sel_start = c.start, text_sel_end = c.end;
    EXPECT_EQ(text_has_selection(), c.selected) << c.start << ".." << c.end;
  }
}

}  // namespace
