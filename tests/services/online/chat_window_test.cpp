// The support chat's window on the test desktop: without a nick only the information message;
// with one, the window whose panes show what the local server answered (users under their group
// heading, the messages), whose text field takes what is typed as soon as the window opens (Return
// sends it), whose divider darkens the pane by the bevels' shadow amount, and whose closing ends
// the polling thread after it has left the chat. Writes artifacts/chat_window.png for people to
// judge.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "app/config/settings_services.h"
#include "app/ui/message.h"
#include "gui/controls/object_hooks.h"
#include "gui/draw/skin_values.h"
#include "gui/interaction/line_edit.h"
#include "gui/text/font.h"
#include "gui/text/text_draw.h"
#include "gui/windows/redraw.h"
#include "online_server.h"
#include "services/online/chat_state.h"
#include "services/online/chat_window.h"
#include "services/online/online_http.h"
#include "support/build_files.h"
#include "gui/controls/object_fixture.h"
#include "support/screenshot.h"

namespace {

class ChatWindow : public OnlineServerSuite<ObjectDesktop> {
 protected:
  void SetUp() override {
    ObjectDesktop::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(load_interface_font(program_file("unicx86.dat")));
    online_ca_file = server->ca();
    chat_service = server->root("chat");
    chat_refresh = 5;
    deferred_message_count = 0;
    saved_edit_line = edit_line_hook;
    saved_shadow = bevel_amounts[1];
  }
  void TearDown() override {
    if (chat_window.load() != 0) chat_close();
    chat_stop_polling();
    online_ca_file.clear();
    chat_service.clear();
    chat_nick.clear();
    redraw_busy = 0;
    deferred_message_count = 0;
    clear_window_table();
    edit_line_hook = saved_edit_line;
    bevel_amounts[1] = saved_shadow;
    ObjectDesktop::TearDown();
  }
  // An object corner as the window's objects encode it (negative: from the right or bottom).
  static void object_point(int32_t window, int32_t x, int32_t y, int& sx, int& sy) {
    const tpixelrect a = object_area(window);
    sx = x >= 0 ? a.x1 + x : a.x2 + x + 1;
    sy = y >= 0 ? a.y1 + y : a.y2 + y + 1;
  }
  static bool requests_done(int32_t count) {
    std::unique_lock<std::mutex> hold(chat_lock);
    return chat_wake.wait_for(hold, std::chrono::seconds(40), [&] { return chat_request_count.load() >= count; });
  }
  // Ink inside a pane (x1, y1)-(x2, y2) of the window, its frame left out: pixels that are not the
  // field's white.
  int32_t count_ink(int32_t ox1, int32_t oy1, int32_t ox2, int32_t oy2) const {
    int32_t x1, y1, x2, y2;
    object_point(chat_window.load(), ox1, oy1, x1, y1);
    object_point(chat_window.load(), ox2, oy2, x2, y2);
    int32_t n = 0;
    for (int32_t y = std::max(y1 + 3, 0); y <= std::min(y2 - 3, screen_h - 1); ++y)
      for (int32_t x = std::max(x1 + 3, 0); x <= std::min(x2 - 3, screen_w - 1); ++x)
        if ((surface_pixel(screen, x, y) & 0xFFFFFF) != 0xFFFFFF) ++n;
    return n;
  }
  decltype(edit_line_hook) saved_edit_line = nullptr;
  int32_t saved_shadow = 0;
};

TEST_F(ChatWindow, WithoutANickOnlyTheInformationMessage) {
  redraw_busy = -1;  // messages wait in the deferred queue, where the test reads them
  open_chat();
  EXPECT_EQ(chat_window.load(), 0);
  EXPECT_EQ(chat_thread_count.load(), 0);
  ASSERT_EQ(deferred_message_count, 1);
  EXPECT_EQ(deferred_messages[1].text,
            "#To be able to join support chat you need to setup your chat nick in Preferences first.");
}

TEST_F(ChatWindow, ShowsTheUsersUnderTheirGroupAndTheMessages) {
  chat_nick = "tester";
  const int32_t before = chat_request_count.load();
  open_chat();
  ASSERT_NE(chat_window.load(), 0);
  ASSERT_TRUE(requests_done(before + 1));
  flush_redraws();
  redraw_window(chat_window.load());
  // The message pane is (4, 4)-(-138, -24), the user pane (-117, 4)-(-20, -4).
  const int32_t user_ink = count_ink(-117, 4, -20, -4);
  const int32_t message_ink = count_ink(4, 4, -138, -24);
  EXPECT_TRUE(write_surface_png(screen, artifact_path("chat_window.png")));
  {
    std::lock_guard<std::mutex> hold(chat_lock);
    chat_users.clear();
    chat_messages.clear();
  }
  redraw_window(chat_window.load());
  // Empty lists leave the user pane blank and the message pane without even its divider.
  EXPECT_EQ(count_ink(-117, 4, -20, -4), 0);
  EXPECT_EQ(count_ink(4, 4, -138, -24), 0);
  EXPECT_GT(user_ink, 100) << "bob, the heading staff and ann";
  EXPECT_GT(message_ink, 100) << "ann's line and the divider";
}

TEST_F(ChatWindow, TheTextFieldTakesTheTypingAtOnceAndReturnSendsIt) {
  line_edit_setup();
  chat_nick = "typist";
  // Typed before anything is clicked: the window's own click into its field takes it.
  script_typing("hi there;");
  script_key(SDLK_RETURN);
  const int32_t before = chat_request_count.load();
  open_chat();
  ASSERT_NE(chat_window.load(), 0);
  EXPECT_EQ(window_table[chat_window.load()].auto_click, 1) << "object 1, the field's cursor area";
  EXPECT_TRUE(scripted_events.empty()) << "the field took every key";
  EXPECT_TRUE(chat_outgoing.empty()) << "Return handed the line to the polling thread";
  ASSERT_TRUE(requests_done(before + 2)) << "the join, then the line sent without waiting for the interval";
  EXPECT_NE(server->requests().find("/chat/services/chat.php?n=typist&m=hi%20there%3A\n"), std::string::npos)
      << server->requests();
}

TEST_F(ChatWindow, TheDividerDarkensThePaneByTheBevelShadow) {
  chat_nick = "tester";
  const int32_t before = chat_request_count.load();
  open_chat();
  ASSERT_TRUE(requests_done(before + 1));
  flush_redraws();
  // The message pane (4, 4)-(-138, -24), shrunk by 2 on the left and top; the divider stands 10
  // pixels right of the widest sender (ann) in face 5, from 2 below the shrunk top to 4 above the
  // bottom.
  int32_t x1, y1, x2, y2;
  object_point(chat_window.load(), 4, 4, x1, y1);
  object_point(chat_window.load(), -138, -24, x2, y2);
  current_face = 5;
  const int32_t divider = x1 + 2 + text_width("ann") + 10;
  for (const int32_t amount : {30, 60}) {
    SCOPED_TRACE(amount);
    bevel_amounts[1] = amount;
    redraw_window(chat_window.load());
    const uint8_t shade = static_cast<uint8_t>(255 - amount);
    int32_t wrong = 0;
    for (int32_t y = y1 + 4; y <= y2 - 4; ++y) wrong += (surface_pixel(screen, divider, y) & 0xFFFFFF) != (pack_color(shade, shade, shade) & 0xFFFFFF);
    EXPECT_EQ(wrong, 0) << "the line darkens the white pane by the amount";
    EXPECT_EQ(surface_pixel(screen, divider, y1 + 3) & 0xFFFFFF, pack_color(255, 255, 255) & 0xFFFFFF) << "above the line";
    EXPECT_EQ(surface_pixel(screen, divider, y2 - 3) & 0xFFFFFF, pack_color(255, 255, 255) & 0xFFFFFF) << "below the line";
    EXPECT_EQ(surface_pixel(screen, divider + 1, y1 + 20) & 0xFFFFFF, pack_color(255, 255, 255) & 0xFFFFFF);
  }
}

TEST_F(ChatWindow, ClosingLeavesTheChatAndEndsTheThread) {
  chat_nick = "closer";
  const int32_t before = chat_request_count.load();
  open_chat();
  ASSERT_TRUE(requests_done(before + 1));
  chat_close();
  EXPECT_EQ(chat_window.load(), 0);
  EXPECT_EQ(chat_thread_count.load(), 0);
  EXPECT_NE(server->requests().find("/chat/services/chat.php?n=closer&a=logout\n"), std::string::npos);
  std::lock_guard<std::mutex> hold(chat_lock);
  EXPECT_TRUE(chat_users.empty());
  EXPECT_TRUE(chat_messages.empty());
}

}  // namespace
