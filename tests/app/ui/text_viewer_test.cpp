// The text viewer: its window and buttons, the scroll keys kept within the text, the same keys in
// the "Messages" window, and the text block freed with the window.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>
#include <string>

#include "app/ui/message.h"
#include "app/ui/text_viewer.h"
#include "gui/controls/object_fixture.h"
#include "app/ui/builtin_icons.h"
#include "app/ui/ui_pictures.h"
#include "gui/draw/draw_helpers.h"
#include "os/memory.h"
#include "support/kept_globals.h"
#include "support/picture_match.h"

namespace {

tfileblock* text_block(int32_t lines) {
  std::string text;
  for (int32_t i = 1; i <= lines; ++i) text += "Line " + std::to_string(i) + "\r\n";
  tfileblock* block = nullptr;
  mem_alloc(block, static_cast<int64_t>(sizeof(tfileblock) + text.size()));
  // The size counts the block's header as well as its text: two lines make 16 bytes of text, so
  // size is sizeof(tfileblock) + 16.
  block->size = static_cast<int32_t>(sizeof(tfileblock) + text.size());
  std::memcpy(block->bytes(), text.data(), text.size());
  return block;
}

int32_t extra_calls = 0;
void extra_button() { ++extra_calls; }

class TextViewer : public ObjectDesktop {
 protected:
  void SetUp() override {
    ObjectDesktop::SetUp();
    // A fatal assertion in the base set-up only returns from that function, so it is checked here
    // before going on without a desktop.
    if (HasFatalFailure()) return;
    text_viewer_setup();
  }
};

}  // namespace

TEST_F(TextViewer, KeysScrollWithinTheText) {
  const int32_t w = open_text_viewer(300, 200, "Details", 0, text_block(100), "", "", nullptr, 0);
  ASSERT_NE(w, 0);
  const twinrecord& win = window_table[w];
  EXPECT_EQ(win.flags & (wf_close | wf_resizable | wf_minimize), wf_close | wf_resizable | wf_minimize);
  // References into the window's table entry, so each check below reads the value the last key
  // left there.
  const int32_t& position = win.text_scroll;
  const int32_t& largest = win.text_scroll_max;
  ASSERT_GT(largest, 0) << "a hundred lines do not fit";

  // The position goes one step, two steps, then back to one: a wheel key moves as far as an arrow
  // key. End and Home jump to the limits, and an arrow key pressed at a limit must not pass it.
  text_viewer_key(w, SDLK_DOWN);
  EXPECT_EQ(position, text_viewer_step);
  text_viewer_key(w, wheel_key_down);
  EXPECT_EQ(position, 2 * text_viewer_step);
  text_viewer_key(w, wheel_key_up);
  EXPECT_EQ(position, text_viewer_step);
  text_viewer_key(w, SDLK_END);
  EXPECT_EQ(position, largest);
  text_viewer_key(w, SDLK_DOWN);
  EXPECT_EQ(position, largest);
  text_viewer_key(w, SDLK_HOME);
  EXPECT_EQ(position, 0);
  text_viewer_key(w, SDLK_UP);
  EXPECT_EQ(position, 0);
}

// Two lines fit in the view, so the largest position is 0 and neither the jump to the end nor a
// step down may move the text.
TEST_F(TextViewer, ShortTextDoesNotScroll) {
  const int32_t w = open_text_viewer(300, 200, "Details", 0, text_block(2), "", "", nullptr, 0);
  text_viewer_key(w, SDLK_END);
  text_viewer_key(w, SDLK_DOWN);
  EXPECT_EQ(window_table[w].text_scroll, 0);
}

TEST_F(TextViewer, ExtraButtonWidensTheWindowAndCloseEndsIt) {
  const int32_t w = open_text_viewer(300, 200, "Details", 0, text_block(3), "Copy", "Copies the text",
                                     extra_button, 0);
  ASSERT_NE(w, 0);
  EXPECT_EQ(window_table[w].min_width, 150);
  EXPECT_NE(window_table[w].attached_block, nullptr);
  EXPECT_EQ(window_table[w].close_proc, text_viewer_close);
  // text_viewer_close takes no argument and finds its window through event_window, so this must be
  // set before the call, as it would be for a click.
  event_window = w;
  text_viewer_close();
  EXPECT_FALSE(window_in_use(w));
}

TEST_F(TextViewer, MessagesWindowTakesTheSameKeys) {
  messagetext("Heading", text_block(100));
  int32_t w = 0;
  // The window number isn't taken from messagetext, so the table is searched. The last slot in use
  // wins, which is enough while this is the one window open.
  for (int32_t i = 1; i <= max_windows; ++i)
    if (window_in_use(i)) w = i;
  ASSERT_NE(w, 0);
  ASSERT_GT(messagetext_maximum, 0);
  // The key goes through the window's own key_proc, which also proves that the handler is
  // attached. This window's position is read from messagetext_position, not from text_scroll.
  window_table[w].key_proc(w, SDLK_END);
  EXPECT_EQ(messagetext_position, messagetext_maximum);
  window_table[w].key_proc(w, SDLK_HOME);
  EXPECT_EQ(messagetext_position, 0);
}

// The window shows the plain message's built-in picture at (5, 8), left of the heading.
TEST_F(TextViewer, MessagesWindowShowsTheMessagePicture) {
  tkeptglobals kept;
  // Registered before load_message_pictures, so that the values kept are those from before the
  // load.
  kept.keep(information_picture, information_picture2, system_notice_picture, message_picture, comment_icon_key,
            dialog_tip_icon_key, icon_key_color);
  load_message_pictures();
  const auto pixels = opaque_pixels(stored_bitmap(stored_ui_pictures, stored_ui_picture_count, "message"));
  // A picture that decoded to few or no opaque pixels would make the comparison below pass while
  // proving little.
  ASSERT_GT(pixels.size(), 300u);
  messagetext("Heading", text_block(3));
  int32_t w = 0;
  for (int32_t i = 1; i <= max_windows; ++i)
    if (window_in_use(i) && window_table[i].title.view() == "Messages") w = i;
  ASSERT_NE(w, 0);
  // The offsets count from the window's object area, not from its outer corner, so the frame's
  // size doesn't matter.
  const tpixelrect area = object_area(w);
  EXPECT_EQ(pixels_missing(rgb_of(screen), area.x1 + 5, area.y1 + 8, pixels), 0);
  close_window(w);
  free_message_pictures();
}
