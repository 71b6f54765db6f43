// The synchronous wait of the render road as the user sees it: when the main loop finds that an
// animation shows another frame, it renders the new frame at once and the status bar shows
// "Rendering image..." with its bar while that takes long; afterwards the bar is gone and the status
// bar says "Ready." again. The real render road's set-up gives the wait its progress. (The program
// cannot make an animation yet, so this runs headless through the main loop rather than on the
// test display.)
#include "app/run/main_loop_fixture.h"
#include "app/ui/progress.h"
#include "app/ui/progress_paint.h"
#include "image/memory/image_hooks.h"
#include "render/canvas/image_window.h"
#include "render/compositor/compositor_setup.h"
#include "render/compositor/render_road.h"
#include "support/render_fixture.h"

namespace {

// What the wait showed while it was still rendering: the status text and a pixel of the bar.
std::string text_while_rendering;
uint32_t bar_pixel_while_rendering = 0;
int32_t render_calls = 0;
SDL_Surface* shown_screen = nullptr;

// Called by every render step of an animation: from the second step on the wait has been going on
// for longer than the progress waits before it draws; from the seventh it has drawn (its first
// drawn step is half the image, 1280 of 2560 rows).
void watch_the_wait(tonionskin&) {
  ++render_calls;
  progress_start -= progress_delay_ms + 100;
  if (render_calls == 7) {
    text_while_rendering = std::string(status_text.view());
    bar_pixel_while_rendering = surface_pixel(shown_screen, 10, shown_screen->h - 8);
  }
}

class FrameChange : public LoopDesktop {
 protected:
  void SetUp() override {
    LoopDesktop::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(start_render_store(store)) << vbuffer_swap_name;
    shown_screen = screen;
    render_road_setup();  // the real road: its waiting, its progress, its idle task
    progress_step_hook = progress_step_unclipped;  // the image unit's steps, as the start-up gives them
    status_default_text = "Ready.";
    status_text = "Ready.";
    window_titlebar_color1 = {10, 36, 106};
    text_while_rendering.clear();
    bar_pixel_while_rendering = 0;
    render_calls = 0;
  }
  void TearDown() override {
    onion_skin_hook = nullptr;
    remove_idle_task(render_images);
    stop_render_store();
    LoopDesktop::TearDown();
  }
  ttempdir store;
};

}  // namespace

TEST_F(FrameChange, TheNewFrameIsRenderedWithItsProgressInTheStatusBar) {
  // Three tall frames: one render of a frame takes ten steps of 256 rows.
  const int32_t image = new_image_window(64, 2560, color_model_rgb, 72.0f);
  ASSERT_NE(image, 0);
  add_layer(image, 64, 2560, 255, 0, 0, 0);
  add_layer(image, 64, 2560, 0, 0, 255, 0);
  image_table[image].animation = -1;
  image_table[image].current_layer = 1;
  waitwhilerender(image);
  ASSERT_EQ(render_state[image].frame, 1);
  activate_window(image_table[image].window);
  draw_statusbar();

  step_probe([&] {
    onion_skin_hook = watch_the_wait;
    image_table[image].current_layer = 3;  // the user steps to the third frame
  });
  step_key(SDLK_F13);  // a key with no use: an outer pass follows
  step_probe([&] {
    EXPECT_EQ(render_state[image].frame, 3);
    EXPECT_NE(render_state[image].done, 0) << "rendered within the pass";
    EXPECT_EQ(render_calls, 10);
    EXPECT_EQ(text_while_rendering, "Rendering image...");
    EXPECT_EQ(bar_pixel_while_rendering, static_cast<uint32_t>(progress_bar_color()) & 0xFFFFFF)
        << "the bar was drawn";
    EXPECT_EQ(status_text.view(), "Ready.") << "the progress ended";
    EXPECT_NE(surface_pixel(screen, 10, screen->h - 8), bar_pixel_while_rendering) << "the bar is gone";
  });
  run_loop();
}
