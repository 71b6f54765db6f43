// The tip of the day in the real program on the test display: with "ShowTipsOnStartup" on, the
// start-up opens it on the tip after the one the settings name; its "Next" button takes the next
// one, and at exit "ActiveTip" is written one further on, wrapping from the last tip to the first.
// The screen is kept as artifacts/tip_of_the_day.png.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/build_files.h"
#include "support/program_session.h"

namespace {

class TipsRun : public ProgramTest {
 protected:
  std::string setting(const std::string& key) {
    const std::string text = read_file_bytes(user_configuration());
    const size_t at = text.find("\n" + key + "=");
    if (at == std::string::npos) return {};
    const size_t start = at + 2 + key.size();
    return text.substr(start, text.find("\r\n", start) - start);
  }
};

}  // namespace

TEST_F(TipsRun, TheStartUpShowsTheTipAndTheExitWritesTheOneAfterIt) {
  // The settings hold the tip shown last time's successor: 47 is shown now.
  write_user_settings({{"ShowTipsOnStartup", "TRUE"}, {"ActiveTip", "47"}});
  tprogramrun run;
  const Window w = start_and_wait(run);
  ASSERT_NE(w, 0u);
  ASSERT_TRUE(run.settle("the start-up"));
  EXPECT_TRUE(focused_window_is(run.report(), "Tip of the day..."));
  const std::vector<uint8_t> shown = screen(w, "tip_of_the_day.png");
  ASSERT_FALSE(shown.empty());
  // Return presses the focused button, "Next": tip 48 is shown.
  ASSERT_TRUE(run.key(XK_Return));
  EXPECT_TRUE(focused_window_is(run.report(), "Tip of the day..."));
  run.quit_with_ctrl_q();
  EXPECT_EQ(setting("ActiveTip"), "1") << "48 was shown last: the next run starts with the first";
  EXPECT_EQ(setting("ShowTipsOnStartup"), "TRUE");
}
