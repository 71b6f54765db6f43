// The support chat in the real program on the test display, against the local HTTPS server of the
// online tests (https_server.py), whose authority the program trusts through the stand-in entry's
// "ca_file=" parameter: Alt+H and its hot letter P open "Support chat...", the window joins, its
// text field takes the typing at once, Return sends the line (the server sees it), the panes show
// the users under their group and the messages (the line sent among them, shown while the field
// keeps the keyboard for the next line), and the close button leaves the chat; Ctrl+Q then ends
// the program cleanly.
// Writes artifacts/chat_e2e.png (the program's window) and artifacts/chat_e2e_window.png (the Chat
// window alone) for people to judge.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "online_server.h"
#include "support/program_session.h"

namespace {

class ChatProgram : public OnlineServerSuite<ProgramTest> {
 protected:
};

// The keys that type a text of lower-case letters and spaces.
std::vector<KeySym> chat_e2e_keys(const std::string& text) {
  std::vector<KeySym> keys;
  for (char c : text) keys.push_back(c == ' ' ? XK_space : XK_a + (c - 'a'));
  return keys;
}

TEST_F(ChatProgram, OpensFromTheHelpMenuTakesTheTypingAndSendsTheLine) {
  write_user_settings({{"ChatService", server->root("echo")}, {"ChatNick", "visitor"}, {"ChatRefresh", "30"}});
  use_program_with_stand_ins(GAVRO_STAND_IN_PROGRAM);
  tprogramrun run;
  ASSERT_NE(start_and_wait(run, {"ca_file=" + server->ca()}), 0u);
  ASSERT_TRUE(run.key(XK_h, {XK_Alt_L}));
  ASSERT_EQ(run.report().loop, "menu") << "Alt+H opens the Help menu; the program reported " << run.report();
  ASSERT_TRUE(run.key(XK_p));
  // The window's own click went into its text field: the line editor runs and the Chat window has
  // the focus.
  EXPECT_EQ(run.report().loop, "edit") << run.report();
  EXPECT_TRUE(focused_window_is(run.report(), "Chat"));
  // Dark pixels in the message pane of the Chat window (0 when the window is not found): the
  // senders and texts.
  auto message_ink = [&]() {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
    ttitlebar bar;
    if (!window_picture(run.display, run.window, width, height, rgb) || !find_title_bar(rgb, width, height, 480, 530, bar))
      return 0;
    int n = 0;
    for (int y = bar.top + 24; y < std::min(height, bar.top + 170); ++y)
      for (int x = bar.left + 6; x < std::min(width, bar.left + 370); ++x) {
        const uint8_t* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
        n += p[0] < 100 && p[1] < 100 && p[2] < 140;
      }
    return n;
  };
  // The polling thread joins while the field waits for the typing; its answer (ann's "hello") is
  // shown while the field is being edited.
  ASSERT_TRUE(run.wait_for([](const treadyreport&) { return server_saw("/echo/services/chat.php?n=visitor&v="); },
                           "the join request at the server"));
  int joined_ink = 0;
  ASSERT_TRUE(run.wait_for([&](const treadyreport&) { return (joined_ink = message_ink()) > 0; }, "ann's message shown"));
  for (KeySym key : chat_e2e_keys("hello support")) key_stroke(run.display, key);
  ASSERT_TRUE(run.settle("the typed line"));
  EXPECT_FALSE(server_saw("&m=")) << "nothing is sent before Return";
  ASSERT_TRUE(run.key(XK_Return));
  // The main loop clicks the field again at once: it keeps the keyboard for the next line.
  EXPECT_EQ(run.report().loop, "edit") << run.report();
  EXPECT_TRUE(focused_window_is(run.report(), "Chat"));
  // The line goes out at once, not after the 30 seconds of the polling interval; the answer, which
  // holds it, is shown while the field keeps the keyboard.
  ASSERT_TRUE(run.wait_for([](const treadyreport&) { return server_saw("/echo/services/chat.php?n=visitor&m=hello%20support\n"); },
                           "the line sent to the server"));
  ASSERT_TRUE(run.wait_for([&](const treadyreport&) { return message_ink() > joined_ink + 40; },
                           "the line sent shown in the message pane"));
  EXPECT_EQ(run.report().loop, "edit") << run.report();
  ASSERT_TRUE(run.park_pointer());
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;
  ASSERT_TRUE(window_picture(run.display, run.window, width, height, rgb, "chat_e2e.png"));
  // The Chat window: 520 pixels wide with its frame, 220 high.
  ttitlebar bar;
  ASSERT_TRUE(find_title_bar(rgb, width, height, 480, 530, bar)) << "see artifacts/chat_e2e.png";
  // A margin of desktop around the window's 520 x 220 pixels.
  const int x1 = bar.left - 8, y1 = bar.top - 8, w = 536, h = 236;
  ASSERT_GE(x1, 0);
  ASSERT_LE(x1 + w, width);
  ASSERT_LE(y1 + h, height);
  std::vector<uint8_t> chat;
  for (int y = y1; y < y1 + h; ++y)
    chat.insert(chat.end(), rgb.begin() + (static_cast<long>(y) * width + x1) * 3,
                rgb.begin() + (static_cast<long>(y) * width + x1 + w) * 3);
  EXPECT_TRUE(write_rgb_png(artifact_path("chat_e2e_window.png"), w, h, chat));
  // The panes hold dark text on white: ann under the heading staff on the right, ann's line and the
  // line sent on the left.
  auto dark_in = [&](int px1, int px2) {
    int n = 0;
    for (int y = 30; y < h - 30; ++y)
      for (int x = px1; x < px2; ++x) {
        const uint8_t* p = &chat[(static_cast<size_t>(y) * w + x) * 3];
        n += p[0] < 100 && p[1] < 100 && p[2] < 140;
      }
    return n;
  };
  EXPECT_GT(dark_in(w - 120, w - 30), 10) << "the user";
  EXPECT_GT(dark_in(15, w - 150), 60) << "the messages";
  // The close button, right on the title bar, ends the editing and closes the window: the chat is
  // left, and the main loop's keys work again.
  ASSERT_TRUE(run.click(bar.right - 11, bar.top + 8));
  ASSERT_TRUE(run.wait_for([](const treadyreport&) { return server_saw("/echo/services/chat.php?n=visitor&a=logout\n"); },
                           "the leave request at the server"));
  ASSERT_TRUE(run.settle("the closing"));
  EXPECT_EQ(run.report().loop, "main") << run.report();
  EXPECT_NE(run.report().title, "Chat") << run.report();
  run.quit_with_ctrl_q();
}

}  // namespace
