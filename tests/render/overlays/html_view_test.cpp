// The HTML tab: the editing keys on a record (Return at column 0, Backspace at the start, a kind-2
// line, joins past 251 characters), the edit loop's Cancel and an unchanged edit taking back their
// step, a click below the last line, the caret's marks while the window moves, a click on a line
// through the program's click dispatch, and the file chunk's clamps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "app/run/main_loop_internal.h"
#include "gui/controls/object_hooks.h"
#include "gui/interaction/dispatch.h"
#include "gui/text/font.h"
#include "gui/windows/desktop.h"
#include "gui/windows/mouse.h"
#include "gui/windows/redraw.h"
#include "gui/windows/window_move.h"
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
#include "support/build_files.h"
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
  // The edit loop started on the text area's point (x, y), the window named as the click dispatch
  // names it for a mouse area's procedure.
  void edit_at(int32_t x, int32_t y) {
    event_window = window;
    clickedimage_html(x, y);
  }
  // The screen point of the window's object-area point (x, y) (negative: from the right or bottom).
  void area_point(int32_t& x, int32_t& y) const {
    const tpixelrect a = object_area(window);
    decode_object_rect(window, a.x1, a.y1, a.x2, a.y2, x, y);
  }
  // The screen point of the page's Cancel button.
  void cancel_point(int32_t& x, int32_t& y) const {
    x = -44;
    y = 10;
    area_point(x, y);
  }

  // Screen pictures taken as the pump takes the script, from the script's look mark on: the
  // screen as the loop shows it while it waits for the input behind the mark. A fixture that pumps
  // its own work first overrides before_event.
  static constexpr uint8_t look_marker = SDL_USEREVENT + 31;
  inline static HtmlLoop* looking = nullptr;
  static bool look_and_feed(int32_t& x, int32_t& y, int32_t& buttons, float& pressure) {
    if (looking) looking->before_event();
    if (!SDL_PollEvent(nullptr) && !scripted_events.empty() && scripted_events.front().type == look_marker) {
      scripted_events.pop_front();
      if (looking) looking->looks_begun = true;
    }
    if (looking && looking->looks_begun) looking->looks.push_back(looking->snapshot());
    return feed_scripted_event(x, y, buttons, pressure);
  }
  static void script_looks() {
    SDL_Event ev{};
    ev.type = look_marker;
    script_event(ev);
  }
  virtual void before_event() {}
  void TearDown() override {
    looking = nullptr;
    event_window = 0;
    OverlayTest::TearDown();
  }

  bool looks_begun = false;
  std::vector<std::vector<uint8_t>> looks;
};

TEST_F(HtmlLoop, CancelRestoresTheTextAndTakesBackTheStep) {
  const int32_t steps = undo_history[image].step_count;
  script_key(SDLK_END);
  script_typing("xy");
  int32_t cx = 0, cy = 0;
  cancel_point(cx, cy);
  script_click(cx, cy);
  edit_at(10, 2);
  EXPECT_EQ(html_editing, 0);
  EXPECT_EQ(line(1), "<html>");
  EXPECT_EQ(undo_history[image].step_count, steps);
}

TEST_F(HtmlLoop, TypingThenEscapeKeepsTheEditAsOneStep) {
  const int32_t steps = undo_history[image].step_count;
  script_key(SDLK_END);
  script_typing("xy");
  script_key(SDLK_ESCAPE);
  edit_at(10, 500);  // below the last line: lands on it
  EXPECT_EQ(line(2), "<body>xy");
  EXPECT_EQ(undo_history[image].step_count, steps + 1);
  EXPECT_EQ(rec().html_view->selected_line, 0);
}

// The tab's scroll bars hold the addresses of the record's positions: an undone edit (Cancel, and the
// Undo command after a kept one) gives the text back in the same record, with no line marked as
// being edited.
TEST_F(HtmlLoop, UndoGivesTheTextBackInTheRecordTheScrollBarsPointInto) {
  const thtmltextrecord* shown = rec().html_view;
  script_key(SDLK_END);
  script_typing("xy");
  script_key(SDLK_ESCAPE);
  edit_at(10, 2);
  ASSERT_EQ(line(1), "<html>xy");
  image_undo(image);
  EXPECT_EQ(rec().html_view, shown);
  EXPECT_EQ(line(1), "<html>");
  EXPECT_EQ(rec().html_view->selected_line, 0) << "a line marked as being edited after the edit";
  script_key(SDLK_END);
  script_typing("z");
  int32_t cx = 0, cy = 0;
  cancel_point(cx, cy);
  script_click(cx, cy);
  edit_at(10, 20);
  EXPECT_EQ(rec().html_view, shown);
  EXPECT_EQ(line(2), "<body>");
}

TEST_F(HtmlLoop, AnUnchangedEditTakesBackItsOwnStep) {
  const int32_t steps = undo_history[image].step_count;
  script_key(SDLK_RIGHT);
  script_key(SDLK_ESCAPE);
  edit_at(10, 2);
  EXPECT_EQ(undo_history[image].step_count, steps);
  EXPECT_EQ(line(1), "<html>");
}

// The edit loop keeps no clip pushed while it pumps events and takes the rectangle of its caret at
// each drawing step, from where the window lies then: a bar at the desktop's top whose bottom rows a
// tool window covers is repainted at each pass of the pump (through the back buffer, which empties
// the clip stack), as the program repaints its bars while the loop waits, and the window is dragged
// by its title while its text is edited. The caret then blinks in the text area where the window now
// lies: at every pass of the pump from the drag's end on, and after the loop, the screen outside the
// window is what a repaint gives.
class HtmlLoopMarks : public HtmlLoop {
 protected:
  void SetUp() override {
    OverlayTest::SetUp();
    if (HasFatalFailure()) return;
    open_html_tab({"<html>", "<body>"}, 200, 60, 500, 260);
    bar = create_window(0, 19, screen_w - 1, 41, "", wf_no_title | wf_fixed);
    create_window(0, 36, 62, 420, "Tools", wf_tool | wf_no_title);
    active_window = window;
    tablet_reader_hook = look_and_feed;
    move_window_hook = move_window;  // as the GUI's set-up gives it
    kept_background = skin_background_color;
    skin_background_color = pack_color(58, 96, 132);  // not the caret's black
    redraw_desktop();
    flush_redraws();
  }
  void TearDown() override {
    move_window_hook = nullptr;
    skin_background_color = kept_background;
    HtmlLoop::TearDown();
  }

  // At each event the pump takes: the clip stack's depth noted and the bar repainted.
  void before_event() override {
    deepest_clip = std::max(deepest_clip, clip_depth);
    if (window_shown(bar)) redraw_window(bar);
  }

  // The screen points outside the window whose bytes differ from the snapshot's.
  std::vector<std::pair<int32_t, int32_t>> changed_outside_window(const std::vector<uint8_t>& before) const {
    const tpixelrect w = window_rect(window);
    std::vector<std::pair<int32_t, int32_t>> outside;
    for (const auto& p : changed(before))
      if (p.first < w.x1 || p.first > w.x2 || p.second < w.y1 || p.second > w.y2) outside.push_back(p);
    return outside;
  }

  int32_t bar = 0, kept_background = 0, deepest_clip = 0;
};

TEST_F(HtmlLoopMarks, NoClipIsKeptAcrossThePumpAndTheCaretFollowsTheMovedWindow) {
  const tpixelrect before = window_rect(window);
  const int32_t tx = before.x1 + 80, ty = before.y1 + 8;
  script_button(SDL_MOUSEBUTTONDOWN, tx, ty);
  script_motion(tx - 60, ty + 80);
  script_motion(tx - 120, ty + 160);
  script_release(tx - 120, ty + 160);
  script_looks();
  script_typing("x");
  script_key(SDLK_ESCAPE);
  looking = this;
  edit_at(10, 2);
  looking = nullptr;
  const tpixelrect after = window_rect(window);
  ASSERT_EQ(after.x1, before.x1 - 120) << "the title's drag moved the window";
  ASSERT_EQ(after.y1, before.y1 + 160);
  EXPECT_EQ(line(1), "<xhtml>") << "the key went to the text";
  EXPECT_EQ(deepest_clip, 0) << "a clip was kept pushed while the loop pumped events";
  ASSERT_FALSE(looks.empty());
  looks.push_back(snapshot());
  redraw_desktop();
  flush_redraws();
  for (size_t k = 0; k < looks.size(); ++k) {
    const auto outside = changed_outside_window(looks[k]);
    EXPECT_TRUE(outside.empty()) << outside.size() << " pixels at look " << k << " of " << looks.size()
                                 << " (the last after the loop), the first at " << outside[0].first << ","
                                 << outside[0].second;
  }
}

// A click on a line of the HTML tab as the program takes it: the press through the pump, the main
// loop's left-button step and the window's click dispatch, whose mouse area starts the loop. The
// window is built as the program builds an image window with web views (its four tabs, the HTML
// one shown); a tool window beside it, painted after it as the Web tools window is, is the window
// whose paint procedure ran last when the press comes. The loop shows its caret after the typed
// text and its OK/Cancel page; OK keeps the edit as one undo step and hides the page.
class HtmlClick : public HtmlLoop {
 protected:
  void SetUp() override {
    OverlayTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(load_interface_font(program_file("unicx86.dat")));
    // The lines on the white of a field, as the program shows them.
    kept_background = edit_background;
    edit_background = pack_color(255, 255, 255);
    image = random_image(40, 40);
    current_image = image;
    html_insert_line(*rec().html_view, 1, 1, "<html>");
    html_insert_line(*rec().html_view, 2, 1, "<body>");
    rec().web_views = 1;
    rec().view_tab = 4;
    window = create_window(20, 40, 419, 439, "", image_window_flags());
    set_image_window_procs(window, image);
    begin_objects();
    add_image_window_objects(image);
    end_objects(window);
    rec().window = window;
    show_window(window);
    active_window = window;
    tools = create_window(450, 60, 630, 300, "Web tools", wf_tool);
    begin_objects();
    add_paint_area(0, 0, -1, -1, [](int32_t, int32_t, int32_t, int32_t) {});
    end_objects(tools);
    show_window(tools);
    redraw_desktop();
    flush_redraws();
    tablet_reader_hook = look_and_feed;
    text = {33, 23, -19, -19};
    area_point(text.x1, text.y1);
    area_point(text.x2, text.y2);
  }
  void TearDown() override {
    edit_background = kept_background;
    HtmlLoop::TearDown();
  }

  // The pixel of a screen picture.
  uint32_t pixel(const std::vector<uint8_t>& picture, int32_t x, int32_t y) const {
    uint32_t v = 0;
    std::memcpy(&v, &picture[static_cast<size_t>(y) * screen->pitch + static_cast<size_t>(x) * 4], 4);
    return v;
  }
  // The columns of the text area where a line of the caret's height is black from the top of the
  // caret's place on line 1.
  std::vector<int32_t> caret_columns(const std::vector<uint8_t>& picture) const {
    std::vector<int32_t> columns;
    for (int32_t x = text.x1; x <= text.x2; ++x) {
      int32_t black = 0;
      for (int32_t i = 0; i < html_line_height; ++i)
        black += pixel(picture, x, text.y1 + 2 + i) == static_cast<uint32_t>(pack_color(0, 0, 0));
      if (black == html_line_height) columns.push_back(x);
    }
    return columns;
  }
  // The rightmost column of line 1's glyphs left of the column: the dark blue of the page's lines,
  // smoothed into the field (red and green equal, blue well above them).
  int32_t text_end(const std::vector<uint8_t>& picture, int32_t before_x) const {
    int32_t end = -1;
    for (int32_t x = text.x1; x < before_x; ++x)
      for (int32_t y = text.y1 + 4; y < text.y1 + 4 + html_line_height - 2; ++y) {
        const uint32_t p = pixel(picture, x, y);
        const int32_t r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
        if (r == g && b >= r + 30) end = x;
      }
    return end;
  }
  // Pixels of the OK button's rectangle that differ between two pictures.
  int32_t ok_button_changes(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) const {
    int32_t x1 = -124, y1 = 1, x2 = -74, y2 = 18;
    area_point(x1, y1);
    area_point(x2, y2);
    int32_t n = 0;
    for (int32_t y = y1; y <= y2; ++y)
      for (int32_t x = x1; x <= x2; ++x) n += pixel(a, x, y) != pixel(b, x, y);
    return n;
  }

  int32_t tools = 0, kept_background = 0;
  tpixelrect text{};  // the text area on the screen
};

TEST_F(HtmlClick, AClickOnALineStartsTheEditWithItsCaretAndOkKeepsItAsOneStep) {
  ASSERT_EQ(callback_window, tools) << "the tool window painted last";
  const std::vector<uint8_t> before = snapshot();
  ASSERT_TRUE(caret_columns(before).empty());
  const int32_t steps = undo_history[image].step_count;
  int32_t ok_x = -99, ok_y = 10;
  area_point(ok_x, ok_y);

  script_click(text.x1 + 10, text.y1 + 4);
  script_key(SDLK_END);
  script_typing("xy");
  script_looks();
  script_click(ok_x, ok_y);
  looking = this;
  bool clicked = false;
  for (int32_t pass = 0; pass < 8 && !clicked; ++pass) {
    processmessages();
    clicked = take_click(1);
  }
  ASSERT_TRUE(clicked) << "the pump took the press";
  get_mouse_xy(button_x, button_y);
  handle_left_button();
  looking = nullptr;

  ASSERT_FALSE(looks.empty()) << "no edit loop waited for the keys";
  const std::vector<int32_t> caret = caret_columns(looks.front());
  ASSERT_EQ(caret.size(), 1u) << "one caret on line 1";
  const int32_t end = text_end(looks.front(), caret[0]);
  EXPECT_GT(end, text.x1) << "line 1's text is drawn";
  EXPECT_LE(caret[0] - end, html_char_width) << "the caret stands just after the typed text";
  EXPECT_GT(ok_button_changes(before, looks.front()), 100) << "the OK/Cancel page shows";
  EXPECT_EQ(line(1), "<html>xy");
  EXPECT_EQ(line(2), "<body>");
  EXPECT_EQ(html_editing, 0);
  EXPECT_EQ(undo_history[image].step_count, steps + 1);
  EXPECT_EQ(ok_button_changes(before, snapshot()), 0) << "the page is hidden again";
  EXPECT_TRUE(caret_columns(snapshot()).empty());
}

// The caret blinks with the timer's ticks: each tick hides it where it shows and shows it where it
// is hidden, and a key draws it anew, shown, at its new place. Only the scripted ticks come: the
// pump's own timer is kept from starting.
TEST_F(HtmlClick, TheCaretBlinksWithTheTicksAndAKeyDrawsItAnew) {
  stop_event_timer();
  static char no_timer;
  timer_id = &no_timer;
  script_click(text.x1 + 10, text.y1 + 4);
  script_looks();
  SDL_Event tick{};
  tick.type = tick.user.type = event_tick;
  for (int32_t i = 0; i < 3; ++i) script_event(tick);
  script_key(SDLK_END);
  script_key(SDLK_ESCAPE);
  looking = this;
  bool clicked = false;
  for (int32_t pass = 0; pass < 8 && !clicked; ++pass) {
    processmessages();
    clicked = take_click(1);
  }
  ASSERT_TRUE(clicked) << "the pump took the press";
  get_mouse_xy(button_x, button_y);
  handle_left_button();
  looking = nullptr;
  timer_id = nullptr;

  // The caret's columns as the loop showed them between the events, each change once.
  std::vector<std::vector<int32_t>> phases;
  for (const auto& look : looks) {
    std::vector<int32_t> columns = caret_columns(look);
    if (phases.empty() || phases.back() != columns) phases.push_back(std::move(columns));
  }
  ASSERT_EQ(phases.size(), 5u) << "shown, hidden, shown, hidden by the three ticks, then shown by End";
  ASSERT_EQ(phases[0].size(), 1u);
  EXPECT_TRUE(phases[1].empty());
  EXPECT_EQ(phases[2], phases[0]);
  EXPECT_TRUE(phases[3].empty());
  ASSERT_EQ(phases[4].size(), 1u);
  EXPECT_GT(phases[4][0], phases[0][0]) << "End drew it at the line's end";
  EXPECT_TRUE(caret_columns(snapshot()).empty()) << "the loop's end hides it";
}

}  // namespace
