// The help assistant in the real program on the test display: F1 opens the "Assistant" window
// with the shipped help file's "help" topic at the rectangle stored as "AssistantWindow" and gives
// it the focus, and Ctrl+F1 shows the index in the same window. Screens:
// artifacts/assistant_help.png and artifacts/assistant_index.png.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/program_session.h"

namespace {
class HelpRun : public ProgramTest {};
}  // namespace

TEST_F(HelpRun, HelpF1OpensTheAssistantAndCtrlF1TheIndex) {
  // A client rectangle of (200, 150)-(560, 500), clear of the tool windows, on workspace 1.
  write_user_settings({{"AssistantWindow", "01002000150056005000"}});
  tprogramrun run;
  const Window w = start_and_wait(run);
  ASSERT_NE(w, 0u);
  const std::vector<uint8_t> before = screen(w);
  ASSERT_TRUE(run.key(XK_F1));
  ASSERT_TRUE(focused_window_is(run.report(), "Assistant")) << run.report() << run.errors();
  const std::vector<uint8_t> help = screen(w, "assistant_help.png");
  EXPECT_NE(help, before) << "the window shows on the screen";
  ASSERT_TRUE(run.key(XK_F1, {XK_Control_L}));
  EXPECT_TRUE(focused_window_is(run.report(), "Assistant")) << run.report();
  const std::vector<uint8_t> index = screen(w, "assistant_index.png");
  EXPECT_NE(index, help) << "the index replaces the help topic";
  run.quit_with_ctrl_q();
}
