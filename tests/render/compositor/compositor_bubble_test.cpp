// A band that the compositor finishes while a bubble tip is up over the image's window: the window
// is not repainted under the tip; the tip comes down at once, its saved pixels go back, and only
// then is the window repainted, so the screen is exactly what a repaint gives (no stale rectangle
// of the old picture where the tip was). The hooks are filled by the real set-ups of the interface
// library and of the render road. (The program cannot open an image yet, so this runs headless
// rather than on the test display; the pictures go to artifacts/ for people to look at.)
#include "app/ui/skin.h"
#include "app/ui/ui_setup.h"
#include "gui/shell/status_bar_fixture.h"
#include "gui/windows/idle_tasks.h"
#include "render/canvas/image_window.h"
#include "render/compositor/compositor_setup.h"
#include "render/compositor/render_road.h"
#include "support/render_fixture.h"
#include "support/screenshot.h"

namespace {

class TipOverRender : public BarDesktop {
 protected:
  void SetUp() override {
    BarDesktop::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(start_render_store(store)) << vbuffer_swap_name;
    ui_setup();           // the bubble's "done" hook
    render_road_setup();  // the compositor's bubble hook
  }
  void TearDown() override {
    remove_idle_task(render_images);
    stop_render_store();
    BarDesktop::TearDown();
  }

  std::vector<uint32_t> screen_pixels() const {
    std::vector<uint32_t> v;
    for (int32_t y = 0; y < screen_h; ++y)
      for (int32_t x = 0; x < screen_w; ++x) v.push_back(pixel_at(x, y));
    return v;
  }
  void save(const char* name) { EXPECT_TRUE(write_surface_png(screen, artifact_path(name))); }

  ttempdir store;
};

// Fills the image's only layer with one colour.
void paint_layer(int32_t image, uint8_t r, uint8_t g, uint8_t b) {
  const tlayerrecord* l = image_layer(image, 1);
  std::vector<uint8_t> row(static_cast<size_t>(l->width) * 4);
  for (size_t i = 0; i < row.size(); i += 4) row[i] = r, row[i + 1] = g, row[i + 2] = b, row[i + 3] = 0;
  for (int32_t y = 0; y < l->height; ++y)
    ASSERT_TRUE(vbuffer_write_row(0, y, static_cast<int32_t>(row.size()) - 1, l->pixels, row.data()));
}

}  // namespace

TEST_F(TipOverRender, ABandFinishedUnderATipLeavesNoStalePixels) {
  const int32_t image = new_image_window(300, 200, color_model_rgb, 72.0f);
  ASSERT_NE(image, 0);
  paint_layer(image, 200, 30, 30);
  invalidate_image(image);
  waitwhilerender(image);
  const int32_t window = image_table[image].window;
  redraw_window(window);

  // The tip of the window's caption, which opens over the picture just below the title bar.
  const twinrecord& w = window_table[window];
  move_mouse(w.x1 + 40, w.y1 + 10);
  ASSERT_FALSE(bubble_text_at(mouse_x, mouse_y).empty());

  // The picture changes and its band finishes while the tip is up.
  paint_layer(image, 30, 30, 200);
  invalidate_image(image);
  bool tip_was_up = false;
  step_probe([&] {
    if (!bubble_visible) return false;
    tip_was_up = true;
    save("bubble_over_render_tip_up.png");
    while (render_state[image].done == 0) render_images();
    return true;
  });
  step_motion(5, 300);  // the user's move, should the tip stay up
  EXPECT_EQ(check_bubble_help(), 0);
  EXPECT_TRUE(tip_was_up);
  EXPECT_EQ(bubble_visible, 0);
  EXPECT_EQ(noted_image, 0) << "the noted window was repainted";
  EXPECT_EQ(bubble_done_flag, 0);
  save("bubble_over_render_after.png");

  const std::vector<uint32_t> after = screen_pixels();
  redraw_desktop();
  const std::vector<uint32_t> repainted = screen_pixels();
  save("bubble_over_render_repaint.png");
  int32_t stale = 0;
  for (size_t i = 0; i < after.size(); ++i) stale += after[i] != repainted[i];
  EXPECT_EQ(stale, 0) << "pixels that differ from a repaint of the screen";
  const uint32_t picture = pixel_at(w.x1 + 40, w.y1 + 40);
  EXPECT_EQ(picture, pack_color(30, 30, 200) & 0xFFFFFF) << "the new picture is shown";
}
