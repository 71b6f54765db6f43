// The effect window on the real display: on the X11 test display of scripts/test.sh, with SDL's X11
// video and the interface font the build makes, "Test effect" opens its window on an image; a second
// thread, with a connection of its own, clicks through the X server as a user does: "-" zooms the
// preview out (the preview is rendered again at half size), then OK applies the effect on its worker
// thread. The window with the zoomed preview goes to artifacts/effect_dialog_e2e.png for review.
#include <gtest/gtest.h>

#include <SDL.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "../effects_fixture.h"
#include "gui/dialogs/gui_setup.h"
#include "gui/interaction/dispatch.h"
#include "gui/text/font.h"
#include "gui/windows/desktop.h"
#include "gui/windows/idle_tasks.h"
#include "gui/windows/mouse.h"
#include "os/cursors.h"
#include "os/event_pump.h"
#include "support/build_files.h"
#include "support/screenshot.h"
#include "support/test_display_screen.h"
#include "support/x11_press.h"
#include "support/x11_test_session.h"
#include "support/x11_windows.h"

namespace {

constexpr int32_t screen_width = 800, screen_height = 600;

// What the window shows, copied on the GUI thread at every event for the clicking thread.
struct tshown {
  int32_t window = 0;
  tpixelrect area{};
  int32_t zoom = 0;
  int32_t previews = 0;  // preview runs so far
  int32_t rendered_zoom = -1;
};
std::mutex shown_lock;
tshown shown;
ttesteffectscript* shown_script = nullptr;

bool publish(int32_t&, int32_t&, int32_t&, float&) {
  std::lock_guard<std::mutex> hold(shown_lock);
  shown.window = window_in_use(effect_window) ? effect_window : 0;
  if (shown.window) shown.area = object_area(effect_window);
  shown.zoom = effect_preview.zoom;
  std::lock_guard<std::mutex> runs(shown_script->lock);
  int32_t previews = 0;
  for (const ttesteffectrun& r : shown_script->runs) previews += r.synchronous ? 1 : 0;
  if (previews > shown.previews) shown.rendered_zoom = effect_preview.zoom;
  shown.previews = previews;
  return false;
}

tshown now_shown() {
  std::lock_guard<std::mutex> hold(shown_lock);
  return shown;
}

// The user: clicks on points of the window through the X server and waits for what the window
// shows.
struct tuser {
  Display* display = nullptr;
  Window window = 0;
  bool click_and_wait(int x, int y, const std::function<bool(const tshown&)>& reacted) {
    click_at(display, window, x, y);
    return wait_until([&] { return reacted(now_shown()); }, program_wait_ms);
  }
};

class EffectDialogOnDisplay : public ::testing::Test {
 protected:
  void SetUp() override {
    if (no_test_display()) GTEST_SKIP() << "no test display (scripts/test.sh starts one)";
    ASSERT_TRUE(session.open()) << "cannot reach the test display";
    ASSERT_TRUE(open_test_display_desktop(screen_width, screen_height, program_file("unicx86.dat")));
    ASSERT_TRUE(start_render_store(store)) << vbuffer_swap_name;
    plugin_host_setup();
    reset_test_effects(script);
    shown_script = &script;
    plugin_effect_count = 0;
    add_static(test_effects_register);
    effects_setup();
    auto_effect_preview = -1;
    redraw_desktop();
  }
  void TearDown() override {
    if (IsSkipped()) return;
    stop_render_store();
    close_test_display_desktop();
  }

  tdisplaysession session;
  ttempdir store;
  ttesteffectscript script;
};

TEST_F(EffectDialogOnDisplay, ZoomsThePreviewOutAndAppliesTheEffect) {
  const int32_t image = create_image(400, 300, "picture", 72.0f, 2, color_model_rgb);
  std::vector<uint8_t> row(400 * 4);
  for (int32_t y = 0; y < 300; ++y) {
    for (int32_t x = 0; x < 400; ++x) {
      row[size_t(x) * 4] = uint8_t(x);
      row[size_t(x) * 4 + 1] = uint8_t(y);
      row[size_t(x) * 4 + 2] = uint8_t((x / 20 + y / 20) % 2 * 200);
      row[size_t(x) * 4 + 3] = 0;
    }
    vbuffer_write(row.data(), int64_t(row.size()), image_layer(image, 1)->pixels, int64_t(y) * 1600);
  }
  const std::vector<std::string> before = image_digests(image);
  effect_image = current_image = image;
  last_effect = 1;
  tablet_reader_hook = publish;
  runeffect(1);
  ASSERT_TRUE(window_in_use(effect_window));

  std::atomic<bool> screenshot_written{false}, user_done{false};
  std::string user_error;
  std::thread user_thread([&] {
    tuser user;
    user.display = XOpenDisplay(test_display().c_str());
    if (!user.display) {
      user_error = "cannot open the display";
    } else if (!wait_until([&] { return (user.window = program_window(user.display, getpid())) != 0; },
                           program_wait_ms)) {
      user_error = "no window of this process on the display";
    } else if (!wait_until([] { return now_shown().window != 0 && now_shown().previews > 0; }, program_wait_ms)) {
      user_error = "the window did not show its preview";
    } else {
      const tshown s = now_shown();
      // "-" at (8, -21) .. (23, -6) of the object area.
      if (!user.click_and_wait(s.area.x1 + 14, s.area.y2 - 12,
                            [](const tshown& n) { return n.zoom == 2 && n.rendered_zoom == 2; }))
        user_error = "the preview was not zoomed out";
      int width = 0, height = 0;
      std::vector<uint8_t> rgb;
      if (window_rgb(user.display, user.window, width, height, rgb)) {
        screenshot_written = write_rgb_png(artifact_path("effect_dialog_e2e.png"), width, height, rgb);
      }
      // OK at (-129, -22) .. (-69, -5).
      if (user_error.empty() && !user.click_and_wait(s.area.x2 - 99, s.area.y2 - 12,
                                                  [](const tshown& n) { return n.window == 0; }))
        user_error = "OK did not close the window";
    }
    if (user.display) XCloseDisplay(user.display);
    user_done = true;
  });
  // The main loop's part: clicks go to the window; should the user give up, the window is cancelled.
  while (window_in_use(effect_window) && !user_done) {
    int32_t x, y, buttons;
    float pressure;
    publish(x, y, buttons, pressure);
    poll_messages();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    run_idle_tasks();
    if (mouse_button_throttled(1)) click_window(effect_window);
  }
  user_thread.join();
  if (window_in_use(effect_window)) effect_dialog_cancel();
  // The supervision of background effects, as the idle task "ThreadEffects" runs it, until the job
  // has ended.
  wait_until([&] {
    thread_effects();
    return !effect_jobs[image].active;
  }, program_wait_ms);
  EXPECT_EQ(user_error, "");
  EXPECT_TRUE(screenshot_written.load()) << "artifacts/effect_dialog_e2e.png";
  EXPECT_FALSE(effect_jobs[image].active);
  EXPECT_EQ(undo_history[image].step_count, 1);
  EXPECT_NE(image_digests(image), before);
  const std::vector<ttesteffectrun> runs = [&] {
    std::lock_guard<std::mutex> hold(script.lock);
    return script.runs;
  }();
  ASSERT_FALSE(runs.empty());
  EXPECT_FALSE(runs.back().synchronous);
  EXPECT_TRUE(runs.back().other_thread);
}

}  // namespace
