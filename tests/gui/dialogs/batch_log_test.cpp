// The batch log: lines beyond 512 push the oldest out and the log always shows its end, the newest
// line can be rewritten, "OK" can only be pressed once the batch is done, and the lines sit at the
// bottom of the field.
#include <gtest/gtest.h>

#include <string>

#include "gui/dialogs/batch_log.h"
#include "gui/dialogs/dialogs_fixture.h"

namespace {

class BatchLog : public DialogDesktop {
 protected:
  void TearDown() override {
    close_batch_log();
    DialogDesktop::TearDown();
  }
  // Presses and releases "OK" the way the main loop hands a press to the window.
  static void press_ok() {
    int x = 0, y = 0;
    object_point(batch_log_window, -40, -10, x, y);
    step([=] { return motion_event(x, y); });
    step([=] { return button_event(SDL_MOUSEBUTTONDOWN, x, y); });
    while (!dialog_script.empty()) processmessages();
    step([=] { return button_event(SDL_MOUSEBUTTONUP, x, y); });
    click_window(batch_log_window);
  }
};

TEST_F(BatchLog, SixHundredLinesKeepTheLast512AndShowTheEnd) {
  open_batch_log(300, "Converting", "");
  for (int i = 1; i <= 600; ++i) batch_log_add("line " + std::to_string(i));
  ASSERT_EQ(batch_log_count(), 512);
  EXPECT_EQ(batch_log_lines.front().view(), "line 89");
  EXPECT_EQ(batch_log_lines.back().view(), "line 600");
  EXPECT_EQ(batch_log_maximum, 12 * 512 - 144);
  EXPECT_EQ(batch_log_position, batch_log_maximum);
  batch_log_add(std::string(300, 'x'));
  EXPECT_EQ(batch_log_lines.back().size(), 255u);
}

TEST_F(BatchLog, SetRewritesTheNewestLineAndDoesNothingOnAnEmptyLog) {
  open_batch_log(300, "Converting", "Working...");
  batch_log_set("nothing yet");
  EXPECT_EQ(batch_log_count(), 0);
  batch_log_add("file 1: 10 %");
  batch_log_set("file 1: done");
  ASSERT_EQ(batch_log_count(), 1);
  EXPECT_EQ(batch_log_lines[0].view(), "file 1: done");
}

TEST_F(BatchLog, OkIsGreyedUntilTheBatchIsDone) {
  open_batch_log(300, "Converting", "");
  batch_log_add("one");
  press_ok();
  EXPECT_TRUE(window_in_use(batch_log_window)) << "greyed: the press does nothing";
  batch_done();
  EXPECT_EQ(window_table[batch_log_window].title.view(), "Finished...");
  press_ok();
  EXPECT_FALSE(window_in_use(batch_log_window));
  EXPECT_EQ(batch_log_count(), 0) << "the lines go with the window";
}

TEST_F(BatchLog, ThreeLinesSitAtTheBottomOfTheFieldTheNewestLowest) {
  text_color = pack_color(0, 0, 0);
  open_batch_log(300, "Converting", "");
  batch_log_add("IIIIIIIIII");
  batch_log_add("IIIIIIIIII");
  batch_log_add("IIIIIIIIII");
  // The field is object (2, 2) - (-18, -28); the newest line's top is 16 above its bottom.
  int fx1, fy1, fx2, fy2;
  object_point(batch_log_window, 2, 2, fx1, fy1);
  object_point(batch_log_window, -18, -28, fx2, fy2);
  auto ink_rows = [&](int y1, int y2) {
    int n = 0;
    for (int y = y1; y <= y2; ++y)
      for (int x = fx1 + 7; x < fx1 + 60; ++x) {
        const uint32_t p = pixel_at(x, y);
        n += ((p >> 16 & 0xFF) + (p >> 8 & 0xFF) + (p & 0xFF)) < 3 * 100 ? 1 : 0;
      }
    return n;
  };
  for (int line = 0; line < 3; ++line) {
    const int top = fy2 - 16 - 12 * line;
    EXPECT_GT(ink_rows(top, top + 11), 0) << "line " << line << " from the bottom";
  }
  EXPECT_EQ(ink_rows(fy1 + 2, fy2 - 16 - 12 * 3 - 1), 0) << "nothing above the three lines";
}

}  // namespace
