// The text frame overlay's view of an edit: nothing outside edit mode; inside it the box, the
// selection (none as an empty range), the caret and only the misspelt words, each with its
// character range between its separators and its suggestions.
#include <gtest/gtest.h>

#include "tools/text/edit_fixture.h"
#include "tools/text/spelling.h"
#include "tools/text/text_frame.h"
#include "tools/text/text_spellmarks.h"

namespace {

class TextFrame : public EditStateTest {
 protected:
  void TearDown() override {
    spell_words.clear();
    text_editing = 0;
    text_sel_start = text_sel_end = -1;
    EditStateTest::TearDown();
  }
};

TEST_F(TextFrame, NothingOutsideEditMode) {
  text_editing = 0;
  ttextframestate s{};
  EXPECT_FALSE(text_frame_state(s));
}

TEST_F(TextFrame, BoxSelectionCaretAndMisspeltWords) {
  text_editing = -1;
  text_box = {10, 20, 330, 220};
  text_frame_flag = 0;
  text_caret = 7;
  text_caret_sx = 140, text_caret_sy2 = 90;
  text_sel_start = 2, text_sel_end = 4;
  string255 words[2];
  words[0] = "their";
  words[1] = "there";
  tsuggestionlist list{2, words};
  tspellword right{}, wrong{};
  right.correct = -1, right.first = 0, right.last = 4;
  wrong.correct = 0, wrong.first = 4, wrong.last = 10;
  wrong.x1 = 50, wrong.y1 = 30, wrong.x2 = 90, wrong.y2 = 44;
  wrong.suggestions = &list;
  spell_words = {right, wrong};
  ttextframestate s{};
  ASSERT_TRUE(text_frame_state(s));
  EXPECT_EQ(s.x1, 10); EXPECT_EQ(s.y1, 20); EXPECT_EQ(s.x2, 330); EXPECT_EQ(s.y2, 220);
  EXPECT_EQ(s.box_flag, 0);
  EXPECT_EQ(s.selection_first, 2); EXPECT_EQ(s.selection_last, 4);
  EXPECT_EQ(s.caret_index, 7); EXPECT_EQ(s.caret_x, 140); EXPECT_EQ(s.caret_y, 90);
  ASSERT_EQ(s.error_count, 1) << "an accepted word is no error";
  const tspellerror& e = s.errors[0];
  EXPECT_EQ(e.first, 5); EXPECT_EQ(e.last, 9);
  EXPECT_EQ(e.x1, 50); EXPECT_EQ(e.y2, 44);
  EXPECT_EQ(e.ignored, 0);
  ASSERT_NE(e.suggestions, nullptr);
  ASSERT_EQ(e.suggestions->count, 2);
  EXPECT_EQ(e.suggestions->texts[1].view(), "there");

  text_sel_start = text_sel_end = -1;
  ASSERT_TRUE(text_frame_state(s));
  EXPECT_GT(s.selection_first, s.selection_last) << "no selection is an empty range";
}

}  // namespace
