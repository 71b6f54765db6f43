// The selection and the operations over it: removing it (where the caret goes), pasting text with
// the current font, giving a range the current font, and placing the caret and a selection by a
// drag of the mouse. The system clipboard itself is tested under X11 in text_clipboard_x11_test.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/config/settings_tools.h"
#include "os/event_pump.h"
#include "os/input_state.h"
#include "support/event_script.h"
#include "support/sdl_video.h"
#include "text_fixture.h"
#include "tools/text/text_clipboard.h"
#include "tools/text/text_input.h"

namespace {

class TextClipboard : public TextTest, protected ttexteditimage {
 protected:
  void SetUp() override {
    TextTest::SetUp();
    if (HasFatalFailure()) return;
    make_edit_image(text_image(test_layouts[0], 200, 60));
  }
  void TearDown() override {
    text_sel_start = text_sel_end = -1;
    TextTest::TearDown();
  }
  // The text in DejaVu Sans, laid out and drawn.
  void typed(const std::u16string& text) {
    const int32_t font = image_text_addfont(image, "DejaVu Sans", 1, 24);
    ASSERT_EQ(font, 1);
    set_text(image, layer, text, font);
    text_line_metrics(image, layer);
    text_render(image, layer, 1, text_charcount);
    text_caret = text_charcount;
  }
};

TEST_F(TextClipboard, RemovingTheSelectionKeepsTheCaretOnTheRemainingText) {
  struct tcase {
    int32_t caret, expected;
  };
  // "abcdef" with b..d selected: a caret behind the range moves down with it, one within it goes to
  // where the range was, one before it stays.
  for (const tcase c : {tcase{6, 3}, tcase{4, 1}, tcase{2, 1}, tcase{1, 1}, tcase{0, 0}}) {
    typed(u"abcdef");
    text_caret = c.caret;
    text_sel_start = 2, text_sel_end = 4;
    text_delete_selection(image, layer);
    EXPECT_EQ(text(), u"aef") << "caret " << c.caret;
    EXPECT_EQ(text_caret, c.expected) << "caret " << c.caret;
    EXPECT_FALSE(text_has_selection());
  }
  text_delete_selection(image, layer);  // none: nothing happens
  EXPECT_EQ(text(), u"aef");
}

TEST_F(TextClipboard, PasteReplacesTheSelectionAndMarksLineEndsAndBlanks) {
  typed(u"xyz");
  text_sel_start = 2, text_sel_end = 2;
  text_caret = 2;
  text_paste_text(image, "a b\r\n\xC3\xA9");
  const std::u16string expected{u'x', u'a', text_space_mark, u'b', text_line_mark, text_line_mark, u'\u00E9', u'z'};
  EXPECT_EQ(text(), expected);
  EXPECT_EQ(text_caret, 7);
  EXPECT_FALSE(text_has_selection());
  // Every pasted character went in in the current font and was laid out.
  for (int32_t i = 2; i <= 7; ++i) EXPECT_EQ(text_chars[i - 1].font, 1) << i;
  EXPECT_GE(text_chars[1].x1, 0) << "the pasted a was drawn";
  text_paste_text(image, "");  // an empty clipboard is not an error
  EXPECT_EQ(text(), expected);
  EXPECT_TRUE(messages().empty());
}

TEST_F(TextClipboard, PasteWithAFontThatCannotBeOpenedSaysSoAndChangesNothing) {
  typed(u"ab");
  text_font = "No Such Family";
  text_paste_text(image, "cd");
  EXPECT_EQ(text(), u"ab");
  // The font library's own word about the missing family comes first.
  ASSERT_FALSE(messages().empty());
  EXPECT_EQ(messages().back(),
            "Error loading font \x07No Such Family\x06, it has either the wrong format or it is not correctly "
            "installed.");
}

TEST_F(TextClipboard, RefontGivesTheRangeTheCurrentFontAndColour) {
  typed(u"abcd");
  text_font = "DejaVu Sans Mono";
  text_ink[0] = 200, text_ink[1] = 100, text_ink[2] = 50;
  textchars_refont(image, layer, 3, 99);  // clamped to the end
  std::vector<int32_t> fonts;
  for (int32_t i = 1; i <= 4; ++i) fonts.push_back(text_chars[i - 1].font);
  EXPECT_EQ(fonts, (std::vector<int32_t>{1, 1, 2, 2}));
  EXPECT_EQ(text_fontcount, 2);
  EXPECT_EQ(text_chars[3].red, 200);
  EXPECT_EQ(text_chars[0].red, text_chars[1].red) << "outside the range the colour stays";
  EXPECT_NE(text_chars[0].red, 200);
  EXPECT_NE(text_chars[2].glyph_w, 0) << "the glyph was looked up in the new face";
  // Empty ranges and a font that cannot be opened change nothing.
  text_font = "DejaVu Sans";
  textchars_refont(image, layer, 5, 9);
  textchars_refont(image, layer, -3, 0);
  text_font = "No Such Family";
  textchars_refont(image, layer, 1, 4);
  fonts.clear();
  for (int32_t i = 1; i <= 4; ++i) fonts.push_back(text_chars[i - 1].font);
  EXPECT_EQ(fonts, (std::vector<int32_t>{1, 1, 2, 2}));
}

class TextPickCaret : public TextClipboard {
 protected:
  void SetUp() override {
    TextClipboard::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_NO_FATAL_FAILURE(start_sdl_video());
    scripted_events.clear();
    tablet_reader_hook = feed_scripted_event;
    // Five characters side by side, 10 pixels wide, on one line.
    typed(u"abcde");
    for (int32_t i = 1; i <= 5; ++i) {
      ttextchar& c = text_chars[i - 1];
      c.x1 = static_cast<int16_t>(10 * i), c.x2 = static_cast<int16_t>(10 * i + 9), c.y1 = 0, c.y2 = 20;
    }
  }
  void TearDown() override {
    tablet_reader_hook = nullptr;
    scripted_events.clear();
    stop_sdl_video();
    TextClipboard::TearDown();
  }
};

TEST_F(TextPickCaret, AClickPlacesTheCaretAndDropsTheSelection) {
  text_sel_start = 1, text_sel_end = 3;
  EXPECT_EQ(text_pick_caret(image, 33, 5), 3);
  EXPECT_FALSE(text_has_selection());
}

TEST_F(TextPickCaret, ADragSelectsTheSameRangeEitherWay) {
  struct tcase {
    int32_t from_x, to_x, caret;
  };
  for (const tcase c : {tcase{22, 44, 4}, tcase{44, 22, 2}}) {
    text_sel_start = text_sel_end = -1;
    press_now(c.from_x, 5);
    script_motion(c.to_x - 5, 6);
    script_motion(c.to_x, 6);
    script_release(c.to_x, 6);
    EXPECT_EQ(text_pick_caret(image, c.from_x, 5), c.caret) << c.from_x;
    EXPECT_EQ(text_sel_start, 2) << c.from_x;
    EXPECT_EQ(text_sel_end, 4) << c.from_x;
    EXPECT_FALSE(mouse_left);
  }
}

}  // namespace
