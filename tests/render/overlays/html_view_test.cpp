// The HTML tab: the editing keys on a record (Return at column 0, Backspace at the start, a kind-2
// line, joins past 251 characters), the edit loop's Cancel and an unchanged edit taking back their
// step, a click below the last line, and the file chunk's clamps.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "gui/interaction/dispatch.h"
#include "gui/windows/window_table.h"
#include "image/records/record_lists.h"
#include "os/bytes.h"
#include "os/memory.h"
#include "overlay_fixture.h"
#include "render/canvas/image_window.h"
#include "render/canvas/image_window_hooks.h"
#include "render/canvas/undo_history.h"
#include "render/overlays/html_chunk.h"
#include "render/overlays/html_view.h"
#include "support/event_script.h"

namespace {

constexpr int32_t key_backspace = 8, key_return = 13, key_delete = 127;

// A record of the lines (kind, text).
struct tlines {
  thtmltextrecord h{};
  explicit tlines(const std::vector<std::pair<int32_t, std::string>>& lines) {
    for (const auto& l : lines) html_insert_line(h, h.line_count + 1, l.first, l.second);
  }
  ~tlines() { mem_free(h.lines); }
  std::vector<std::string> texts() const {
    std::vector<std::string> out;
    for (int32_t k = 0; k < h.line_count; ++k) out.emplace_back(h.lines[k].text, h.lines[k].length);
    return out;
  }
};

void caret(int32_t line, int32_t column) {
  html_caret_line = line;
  html_caret_column = column;
}

TEST(HtmlKeys, ReturnAtColumnZeroInsertsAnEmptyLineAbove) {
  tlines t({{1, "<p>"}, {1, "text"}});
  caret(2, 0);
  EXPECT_TRUE(html_edit_key(t.h, key_return, 13));
  EXPECT_EQ(t.texts(), (std::vector<std::string>{"<p>", "", "text"}));
  EXPECT_EQ(html_caret_line, 3);
  EXPECT_EQ(html_caret_column, 0);
}

TEST(HtmlKeys, BackspaceAtTheStartOfTheFirstLineDoesNothingAndElsewhereJoins) {
  tlines t({{1, "ab"}, {1, "cd"}});
  caret(1, 0);
  EXPECT_FALSE(html_edit_key(t.h, key_backspace, 8));
  EXPECT_EQ(t.texts(), (std::vector<std::string>{"ab", "cd"}));
  caret(2, 0);
  EXPECT_TRUE(html_edit_key(t.h, key_backspace, 8));
  EXPECT_EQ(t.texts(), (std::vector<std::string>{"abcd"}));
  EXPECT_EQ(html_caret_column, 2);
}

TEST(HtmlKeys, AKindTwoLineRefusesEditsButTheCaretMovesThroughIt) {
  tlines t({{1, "a"}, {2, "fixed"}, {1, "b"}});
  caret(2, 1);
  EXPECT_FALSE(html_edit_key(t.h, 'x', 'x'));
  EXPECT_FALSE(html_edit_key(t.h, key_return, 13));
  EXPECT_FALSE(html_edit_key(t.h, key_delete, 127));
  EXPECT_EQ(t.texts(), (std::vector<std::string>{"a", "fixed", "b"}));
  EXPECT_FALSE(html_edit_key(t.h, SDLK_DOWN, 0));
  EXPECT_EQ(html_caret_line, 3);
  EXPECT_TRUE(html_edit_key(t.h, 'x', 'x'));
}

TEST(HtmlKeys, NothingIsCutPastTwoHundredFiftyOneCharacters) {
  tlines t({{1, std::string(200, 'a')}, {1, std::string(60, 'b')}, {1, std::string(251, 'c')}});
  caret(2, 0);
  EXPECT_FALSE(html_edit_key(t.h, key_backspace, 8)) << "a join to 260 characters";
  caret(1, 200);
  EXPECT_FALSE(html_edit_key(t.h, key_delete, 127));
  caret(3, 10);
  EXPECT_FALSE(html_edit_key(t.h, 'x', 'x')) << "an insertion into a full line";
  EXPECT_EQ(t.texts()[0].size(), 200u);
  EXPECT_EQ(t.texts()[1].size(), 60u);
  EXPECT_EQ(t.texts()[2].size(), 251u);
}

TEST(HtmlChunk, LinesAreClampedAndTheCountToTheEntriesPresent) {
  std::vector<uint8_t> bytes(12 + 2 * 256, 0);
  put_le32(bytes.data() + 8, 5);  // says five, holds two
  bytes[12] = 255;                // a length past 251
  put_le32(bytes.data() + 12 + 252, 1);
  bytes[12 + 256] = 3;
  std::memcpy(bytes.data() + 12 + 256 + 1, "abc", 3);
  put_le32(bytes.data() + 12 + 256 + 252, 4);
  thtmltextrecord* h = html_chunk_read(bytes.data(), static_cast<int64_t>(bytes.size()));
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(h->line_count, 2);
  EXPECT_EQ(h->lines[0].length, 251);
  EXPECT_EQ(std::string(h->lines[1].text, 3), "abc");
  EXPECT_EQ(h->lines[1].kind, 4);
  const std::vector<uint8_t> back = html_chunk_write(*h);
  EXPECT_EQ(back.size(), 12u + 2 * 256);
  EXPECT_EQ(get_le32(back.data() + 8), 2u);
  free_html_text(h);
  EXPECT_EQ(html_chunk_read(bytes.data(), 11), nullptr);
}

class HtmlLoop : public OverlayTest {
 protected:
  void SetUp() override {
    OverlayTest::SetUp();
    if (HasFatalFailure()) return;
    open_html_tab({"<html>", "<body>"});
  }
  std::string line(int32_t k) {
    const thtmlline& l = rec().html_view->lines[k - 1];
    return std::string(l.text, l.length);
  }
  // The screen point of the page's Cancel button.
  void cancel_point(int32_t& x, int32_t& y) {
    const tpixelrect a = object_area(window);
    x = -44;
    y = 10;
    decode_object_rect(window, a.x1, a.y1, a.x2, a.y2, x, y);
  }
};

TEST_F(HtmlLoop, CancelRestoresTheTextAndTakesBackTheStep) {
  const int32_t steps = undo_history[image].step_count;
  script_key(SDLK_END);
  script_typing("xy");
  int32_t cx = 0, cy = 0;
  cancel_point(cx, cy);
  script_click(cx, cy);
  clickedimage_html(10, 2);
  EXPECT_EQ(html_editing, 0);
  EXPECT_EQ(line(1), "<html>");
  EXPECT_EQ(undo_history[image].step_count, steps);
}

TEST_F(HtmlLoop, TypingThenEscapeKeepsTheEditAsOneStep) {
  const int32_t steps = undo_history[image].step_count;
  script_key(SDLK_END);
  script_typing("xy");
  script_key(SDLK_ESCAPE);
  clickedimage_html(10, 500);  // below the last line: lands on it
  EXPECT_EQ(line(2), "<body>xy");
  EXPECT_EQ(undo_history[image].step_count, steps + 1);
  EXPECT_EQ(rec().html_view->selected_line, 0);
}

// The tab's scroll bars hold the addresses of the record's positions: an undone edit (Cancel, and the
// Undo command after a kept one) gives the text back in the same record.
TEST_F(HtmlLoop, UndoGivesTheTextBackInTheRecordTheScrollBarsPointInto) {
  const thtmltextrecord* shown = rec().html_view;
  script_key(SDLK_END);
  script_typing("xy");
  script_key(SDLK_ESCAPE);
  clickedimage_html(10, 2);
  ASSERT_EQ(line(1), "<html>xy");
  image_undo(image);
  EXPECT_EQ(rec().html_view, shown);
  EXPECT_EQ(line(1), "<html>");
  script_key(SDLK_END);
  script_typing("z");
  int32_t cx = 0, cy = 0;
  cancel_point(cx, cy);
  script_click(cx, cy);
  clickedimage_html(10, 20);
  EXPECT_EQ(rec().html_view, shown);
  EXPECT_EQ(line(2), "<body>");
}

TEST_F(HtmlLoop, AnUnchangedEditTakesBackItsOwnStep) {
  const int32_t steps = undo_history[image].step_count;
  script_key(SDLK_RIGHT);
  script_key(SDLK_ESCAPE);
  clickedimage_html(10, 2);
  EXPECT_EQ(undo_history[image].step_count, steps);
  EXPECT_EQ(line(1), "<html>");
}

}  // namespace
