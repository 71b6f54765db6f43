// The keyboard layout in use: keys passed through or mapped, dead keys composed with the next key's
// full code (with the caron's fallbacks), and Ctrl+Tab cycling.
#include <gtest/gtest.h>

#include "app/resources/keyboard_layouts.h"
#include "tools/text/text_keymap.h"
#include "tools/text/text_state.h"

namespace {

tkeyrecord key(int32_t from, int32_t to, std::string_view name) {
  tkeyrecord k{};
  k.first_code = from;
  k.second_code = to;
  k.name = name;
  return k;
}

// A small layout: the spacing accents as dead keys, a few composed letters, one plain remap.
tkeyboardlayout test_layout() {
  tkeyboardlayout l;
  l.keys = {key(0x00B4, 0x00B4, "acute"),    key(0x02C7, 0x02C7, "caron"),
            key(0x02CB, 0x02CB, "grave"),    key(0x0065, 0x0065, "e"),
            key(0x00E9, 0x00E9, "eacute"),   key(0x0175, 0x0175, "wcircumflex"),
            key(0x1E8D, 0x1E8D, "xdieresis"), key(0x0161, 0x0161, "scaron"),
            key(0x015D, 0x015D, "scircumflex"), key(0x0079, 0x007A, "y")};
  l.key_count = static_cast<int32_t>(l.keys.size());
  return l;
}

class Keymap : public ::testing::Test {
 protected:
  void SetUp() override {
    keyboard_layouts = {test_layout(), tkeyboardlayout{}};
    keyboard_layout_count = 2;
    keyboard_current = 1;
  }
  void TearDown() override {
    keyboard_layouts.clear();
    keyboard_layout_count = 0;
    keyboard_current = 0;
  }
};

int32_t next_code = 0;
int32_t next_calls = 0;
int32_t next_key() {
  ++next_calls;
  return next_code;
}

int32_t type(int32_t code, int32_t following = 0) {
  next_code = following;
  next_calls = 0;
  return keyboard_translate(code, next_key);
}

TEST_F(Keymap, KeysWithoutLayoutOrEntryGoInUnchanged) {
  EXPECT_EQ(type('q'), 'q');                   // not listed
  EXPECT_EQ(type('y'), 'z');                   // listed: remapped
  EXPECT_EQ(type(text_line_mark), text_line_mark);  // marks are never mapped
  keyboard_current = 0;
  EXPECT_EQ(type('y'), 'y');
  keyboard_current = 7;  // out of range: no layout
  EXPECT_EQ(type('y'), 'y');
  EXPECT_EQ(keyboard_find_name(0, "eacute"), 0);
  EXPECT_EQ(next_calls, 0);
}

TEST_F(Keymap, DeadKeysComposeWithTheNextKey) {
  struct Case {
    int32_t dead, next, expected;
  } cases[] = {
      {0x00B4, 'e', 0x00E9},     // acute + e
      {0x02C7, 's', 0x0161},     // caron + s: its own entry first
      {0x02C7, 'w', 0x0175},     // caron + w: circumflex fallback
      {0x02C7, 'x', 0x1E8D},     // caron + x: dieresis fallback
      {0x02CB, 'q', 0},          // grave + q: nothing
      {0x00B4, 0x0165, 0},       // the full code counts, not its low byte "e"
      {0x00B4, 0, 0},            // no next key
  };
  for (const Case& c : cases) {
    EXPECT_EQ(type(c.dead, c.next), c.expected) << std::hex << c.dead << " + " << c.next;
    EXPECT_EQ(next_calls, 1);
  }
  EXPECT_EQ(type(0x00B4, 'e'), keyboard_find_name(0, "eacute"));
  // Only a dead key waits for another key.
  EXPECT_EQ(type('e', 'x'), 'e');
  EXPECT_EQ(next_calls, 0);
}

TEST_F(Keymap, DeadKeyNamesAreExactlyTheTen) {
  for (std::string_view n : {"caron", "acute", "circumflex", "dieresis", "tilde", "cedilla", "grave", "ring",
                             "breve", "ogonek"})
    EXPECT_TRUE(keyboard_is_dead_key(n)) << n;
  for (std::string_view n : {"", "eacute", "Acute", "macron"}) EXPECT_FALSE(keyboard_is_dead_key(n)) << n;
}

TEST_F(Keymap, CtrlTabCyclesTheLayouts) {
  keyboard_cycle();
  EXPECT_EQ(keyboard_current, 2);
  keyboard_cycle();
  EXPECT_EQ(keyboard_current, 1);
  keyboard_current = 0;
  keyboard_cycle();
  EXPECT_EQ(keyboard_current, 1);
  keyboard_layout_count = 0;
  keyboard_cycle();
  EXPECT_EQ(keyboard_current, 1);
}

}  // namespace
