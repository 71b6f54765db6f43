// The tool panels in the real program on the test display: the info bar and the Tools window open
// at start-up; B chooses the brush, Q the selection tool and Q again steps its variant, which the
// program keeps at exit ("ActiveTool" 3, "ToolSelection" 2). The screen with the selection tool's
// page is kept as artifacts/tool_panels.png.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/program_session.h"

namespace {

class PanelsRun : public ProgramTest {
 protected:
  static std::string value_of(const std::string& text, const std::string& key) {
    const size_t at = text.find("\n" + key + "=");
    if (at == std::string::npos) return "<absent>";
    const size_t start = at + key.size() + 2;
    return text.substr(start, text.find_first_of("\r\n", start) - start);
  }
};

}  // namespace

TEST_F(PanelsRun, ToolKeysChooseTheToolAndItsVariantAndTheChoiceIsKept) {
  write_user_settings({{"ActiveTool", "1"}, {"ToolSelection", "1"}});
  tprogramrun run;
  const Window w = start_and_wait(run);
  ASSERT_NE(w, 0u);
  const std::vector<uint8_t> before = screen(w);
  ASSERT_TRUE(run.key(XK_b));
  const std::vector<uint8_t> brush = screen(w);
  EXPECT_NE(brush, before) << "the brush's page and cell show";
  ASSERT_TRUE(run.key(XK_q));
  const std::vector<uint8_t> selection = screen(w);
  EXPECT_NE(selection, brush) << "the selection tool's page and cell show";
  ASSERT_TRUE(run.key(XK_q));
  EXPECT_NE(screen(w, "tool_panels.png"), selection) << "the second variant shows";
  run.quit_with_ctrl_q();
  const std::string settings = read_file_bytes(user_configuration());
  EXPECT_EQ(value_of(settings, "ActiveTool"), "3");
  EXPECT_EQ(value_of(settings, "ToolSelection"), "2");
}
