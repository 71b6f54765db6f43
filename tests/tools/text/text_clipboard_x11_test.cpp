// The text tool and the system clipboard of a real X11 display: the copied selection reaches
// another program (xclip) as UTF-8 with a line feed per line mark, and text another program offers
// is pasted with each carriage return and line feed a line mark; the character map's collected text
// reaches the clipboard when it closes. Skipped without the test display.
#include <gtest/gtest.h>

#include <string>

#include "os/clipboard.h"
#include "support/tempdir.h"
#include "support/x11_test_session.h"
#include "text_fixture.h"
#include "tools/text/character_map.h"
#include "tools/text/text_clipboard.h"
#include "tools/text/text_input.h"

namespace {

class TextClipboardX11 : public TextTest, protected ttexteditimage {
 protected:
  void SetUp() override {
    if (no_test_display())
      GTEST_SKIP() << "no test display (scripts/test.sh starts one and exports GAVRO_TEST_DISPLAY)";
    TextTest::SetUp();
    if (HasFatalFailure()) return;
    std::string error;
    ASSERT_TRUE(open_x11_test_window(error)) << error;
    make_edit_image(text_image(test_layouts[0], 200, 60));
  }
  void TearDown() override {
    if (test_display().empty()) return;
    close_x11_test_window();
    text_sel_start = text_sel_end = -1;
    TextTest::TearDown();
  }
  void typed(const std::u16string& text) {
    set_text(image, layer, text, image_text_addfont(image, "DejaVu Sans", 1, 24));
    text_caret = text_charcount;
  }
  static std::string clipboard_by_xclip() {
    bool failed = false;
    std::string out = program_output({"xclip", "-selection", "clipboard", "-o"}, failed);
    EXPECT_FALSE(failed) << "xclip -o";
    return out;
  }
  ttempdir dir;
};

TEST_F(TextClipboardX11, CopyAndCutGiveUtf8WithALineFeedPerLineMark) {
  typed(std::u16string{u'h', u'\u00E9', u'l', u'l', u'o', text_line_mark, u'x'});
  text_sel_start = 1, text_sel_end = 7;
  text_copy(image, 0);
  EXPECT_EQ(clipboard_by_xclip(), "h\xC3\xA9llo\nx");
  EXPECT_EQ(text_charcount, 7) << "a copy leaves the text";

  text_sel_start = 2, text_sel_end = 3;
  text_copy(image, -1);
  EXPECT_EQ(clipboard_by_xclip(), "\xC3\xA9l");
  EXPECT_EQ(text(), (std::u16string{u'h', u'l', u'o', text_line_mark, u'x'}));

  text_copy(image, 0);  // nothing selected now: the clipboard keeps the cut text
  EXPECT_EQ(clipboard_by_xclip(), "\xC3\xA9l");
}

TEST_F(TextClipboardX11, PastedCarriageReturnAndLineFeedAreTwoLineMarks) {
  typed(u"");
  const std::string file = dir.file("offer");
  write_file_bytes(file, "a\r\nb");
  const int32_t before = clipboard_sequence();
  tchildprogram xclip;
  ASSERT_TRUE(start_program({"xclip", "-selection", "clipboard", "-i", file, "-quiet"}, false, xclip));
  ASSERT_TRUE(pump_until([&] { return clipboard_sequence() != before; }, 10000)) << "xclip took the clipboard";
  text_paste(image);
  stop_program(xclip);
  EXPECT_EQ(text(), (std::u16string{u'a', text_line_mark, text_line_mark, u'b'}));
  EXPECT_EQ(text_caret, 4);
}

TEST_F(TextClipboardX11, ClosingTheCharacterMapPutsTheCollectedTextOnTheClipboard) {
  charmap_insert_text = "\xC3\xA9\xE2\x82\xAC";
  charmap_close();
  EXPECT_EQ(clipboard_by_xclip(), "\xC3\xA9\xE2\x82\xAC");
  charmap_insert_text.clear();  // nothing collected: the clipboard keeps what it had
  charmap_close();
  EXPECT_EQ(clipboard_by_xclip(), "\xC3\xA9\xE2\x82\xAC");
}

}  // namespace
