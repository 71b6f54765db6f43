// Notifications: queued from another thread under the lock, shown one per call of the main loop's
// routine as a title-less tool window in the desktop's top-right corner, painted in the help
// border colour, and closed by a click.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "app/ui/notification.h"
#include "gui/controls/object_fixture.h"
#include "gui/text/text_draw.h"
#include "os/shell.h"

namespace {

// Follows notifications from the queue to the click that closes their window. add_notification
// puts an entry in line; show_notification takes the first one and gives it a window, whose
// attached block then holds the entry's data. The tests find that window by its missing title and
// click it through press_now and click_window. Opening a link goes through a hook, which here
// fills this list instead of starting a program, so the list has to be cleared before each check.
std::vector<std::string> opened;
int fake_spawn(const std::vector<std::string>& argv) {
  opened.push_back(argv.empty() ? "" : argv.back());
  return 0;
}

// Returns the first slot whose window has no title, or 0 if there is none; slots count from 1, so
// 0 is free for that.
int32_t notification_window() {
  for (int32_t i = 1; i <= max_windows; ++i)
    if (window_in_use(i) && (window_table[i].flags & wf_no_title)) return i;
  return 0;
}

class Notifications : public ObjectDesktop {
 protected:
  void SetUp() override {
    ObjectDesktop::SetUp();
    // A fatal failure in the base set-up leaves only that function, so it has to be asked for here
    // before going on.
    if (HasFatalFailure()) return;
    desktop_area = {0, 0, screen_w - 1, screen_h - 1};
    help_border_color = pack_color(200, 20, 20);
    notification_queue.clear();
    opened.clear();
    shell_spawn_hook = fake_spawn;
  }
  void TearDown() override {
    shell_spawn_hook = nullptr;
    notification_queue.clear();
    ObjectDesktop::TearDown();
  }
};

TEST_F(Notifications, AddedFromWorkerThreadsAndShownOnePerPass) {
  std::vector<std::thread> workers;
  for (int t = 0; t < 4; ++t)
    workers.emplace_back([t] {
      for (int i = 0; i < 50; ++i)
        add_notification("Update " + std::to_string(t), std::string(300, 'x'), "");
    });
  // Joined before anything is counted: 4 threads with 50 entries each make 200, and the queue is
  // then read without the lock.
  for (std::thread& w : workers) w.join();
  ASSERT_EQ(notification_count(), 200);
  EXPECT_EQ(notification_queue[0].text.size(), 255u) << "texts are cut to 255 characters";

  show_notification();
  EXPECT_EQ(notification_count(), 199);
  const int32_t w = notification_window();
  ASSERT_NE(w, 0);
  EXPECT_EQ(window_table[w].flags & (wf_tool | wf_no_title), wf_tool | wf_no_title);
  // From 260 to 50 pixels left of the desktop's edge, both ends included, is a width of 211.
  EXPECT_EQ(window_table[w].x1, desktop_area.x2 - 260);
  EXPECT_EQ(window_table[w].x2, desktop_area.x2 - 50);
  EXPECT_EQ(window_table[w].y1, desktop_area.y1 + 30);
  const auto* n = static_cast<const tnotification*>(window_table[w].attached_block);
  ASSERT_NE(n, nullptr);
  // Any of the four threads may have come first, so only the part before the number is compared.
  EXPECT_EQ(n->title.view().substr(0, 7), "Update ");
  // The one-pixel frame is drawn in the help border colour.
  EXPECT_EQ(pixel_at(window_table[w].x1 + 20, window_table[w].y1),
            static_cast<uint32_t>(help_border_color) & 0xFFFFFF);
}

TEST_F(Notifications, EmptyQueueShowsNothing) {
  show_notification();
  EXPECT_EQ(notification_window(), 0);
}

TEST_F(Notifications, WaitsFirstInLineWhileEveryWindowSlotIsTaken) {
  // create_window gives 0 once no slot is left, which ends the loop.
  std::vector<int32_t> taken;
  while (int32_t w = create_window(10, 30, 60, 80, "Busy", wf_close)) taken.push_back(w);
  add_notification("First", "one", "");
  add_notification("Second", "two", "");
  show_notification();
  EXPECT_EQ(notification_window(), 0);
  ASSERT_EQ(notification_count(), 2);
  EXPECT_EQ(notification_queue[0].title.view(), "First") << "it keeps its place";
  close_window(taken.back());
  show_notification();
  const int32_t w = notification_window();
  ASSERT_NE(w, 0);
  EXPECT_EQ(static_cast<const tnotification*>(window_table[w].attached_block)->title.view(), "First");
  EXPECT_EQ(notification_count(), 1);
}

TEST_F(Notifications, ClickClosesAndOpensTheLinkOnlyFromItsBottom) {
  struct tcase {
    const char* link;
    int32_t from_bottom;  // where the click falls, pixels above the bottom edge
    bool opens;
  } cases[] = {{"", 10, false}, {"", 35, false}, {"https://example.org/", 10, true},
               {"https://example.org/", 50, false}};
  for (const tcase& c : cases) {
    SCOPED_TRACE(std::string(c.link) + " " + std::to_string(c.from_bottom));
    opened.clear();
    const char* text = "Version 2 is out with many many improvements to try";
    add_notification("New version", text, c.link);
    show_notification();
    const int32_t w = notification_window();
    ASSERT_NE(w, 0);
    const int32_t height = window_table[w].y2 - window_table[w].y1 + 1;
    const int32_t lines = count_wrapped_lines(0, 0, 189, 0, text);
    // Two wrapped lines, for example, give 25 + 30 + 1 = 56 pixels, and 71 with the link's line.
    EXPECT_EQ(height, 25 + 15 * lines + (c.link[0] ? 15 : 0) + 1);
    const int32_t y = window_table[w].y2 - c.from_bottom;
    ASSERT_GT(y, window_table[w].y1);
    press_now(window_table[w].x1 + 20, y);
    click_window(w);
    EXPECT_FALSE(window_in_use(w));
    EXPECT_EQ(!opened.empty(), c.opens);
  }
}

}  // namespace
