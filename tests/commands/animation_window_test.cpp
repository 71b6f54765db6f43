// The Animation window: its start values, opening and closing with its placement, the frame
// strip's thumbnail sizes and scroll range, clicks on thumbnails through the event pump, the
// checkerboard under transparent pixels, and the watch that re-renders on changed onion-skin
// settings.
#include <string>
#include <vector>

#include "app/config/settings_panels.h"
#include "app/run/main_loop_hooks.h"
#include "commands/animation.h"
#include "commands/commands_defaults.h"
#include "commands/geometry_fixture.h"
#include "gui/interaction/dispatch.h"
#include "gui/surface/primitives.h"
#include "gui/text/font.h"
#include "gui/windows/redraw.h"
#include "os/hooks.h"
#include "render/canvas/image_window.h"
#include "render/canvas/image_window_hooks.h"
#include "render/compositor/compositor_hooks.h"
#include "support/build_files.h"
#include "support/dialog_fit.h"

namespace {

// The strip's rectangle within the object area of the window (5, 24, -6, -25).
constexpr int32_t strip_left = 5, strip_top = 24;

class AnimationWindow : public GeometryDesktop {
 protected:
  void SetUp() override {
    GeometryDesktop::SetUp();
    if (HasFatalFailure()) return;
    animation_window_placement = twindowplacement{};
    animation_window = 0;
    framestrip_scroll = 0;
  }
  void TearDown() override {
    closeanimationcontrols();
    GeometryDesktop::TearDown();
  }
  // An animation of frames of one grey each (bottom first), frame 1 current.
  static int32_t animation(int32_t width, int32_t height, std::initializer_list<uint8_t> greys) {
    const int32_t image = rgb_image(width, height, greys);
    image_table[image].animation = -1;
    image_table[image].current_layer = 1;
    return image;
  }
  static tpixelrect strip_rect() {
    const tpixelrect a = object_area(animation_window);
    return {a.x1 + strip_left, a.y1 + strip_top, a.x2 - 5, a.y2 - 24};
  }
  // Runs the window's click dispatch for scripted clicks until the script is used up.
  static void run_clicks() {
    while (!dialog_script.empty()) {
      processmessages();
      if (mouse_left) click_window(animation_window);
    }
  }
};

TEST_F(AnimationWindow, StartValuesAreThoseOfTheFirstOpening) {
  frame_ticks = 9;
  animation_player = 1;
  animation_preview_mode = 2;
  onion_visibility = 80;
  commands_setup();
  EXPECT_EQ(frame_ticks, 2);
  EXPECT_EQ(animation_player, 2) << "window";
  EXPECT_EQ(animation_preview_mode, 1) << "realtime";
  EXPECT_EQ(onion_skinning, 0);
  EXPECT_EQ(onion_before, 1);
  EXPECT_EQ(onion_after, 0);
  EXPECT_EQ(onion_visibility, 25);
  tonionskin s{};
  call_hook(onion_skin_hook, s);
  EXPECT_EQ(s.before, 1);
  EXPECT_EQ(s.visibility, 25);
}

TEST_F(AnimationWindow, OpensOnceAsTheAnimationPanelAndClosingRemembersItsCorner) {
  image_window_setup();
  openanimationcontrols();
  ASSERT_TRUE(window_in_use(animation_window));
  const int32_t window = animation_window;
  EXPECT_EQ(window_caption(window).view(), "Animation");
  EXPECT_EQ(call_hook_or(0, panel_window_hook, int32_t(panel_animation)), window);
  EXPECT_EQ(animation_page, 1);
  const tpixelrect r = window_rect(window);
  EXPECT_GE(r.x2 - r.x1 + 1, 320);
  EXPECT_EQ(window_table[window].min_height, window_table[window].max_height) << "only the width changes";
  openanimationcontrols();
  EXPECT_EQ(animation_window, window) << "a second opening keeps the one window";

  closeanimationcontrols();
  EXPECT_EQ(animation_window, 0);
  EXPECT_FALSE(window_in_use(window));
  EXPECT_NE(animation_window_placement.x1, 0);
  openanimationcontrols();
  const tpixelrect again = window_rect(animation_window);
  EXPECT_EQ(again.x1, r.x1);
  EXPECT_EQ(again.y1, r.y1);
}

// Both pages show whole at the width the window opens with, also where a narrower width was kept
// from before, and at the smallest width a resize leaves: the Options page's right group was cut.
TEST_F(AnimationWindow, BothPagesShowWholeAtTheOpeningAndTheSmallestWidth) {
  ASSERT_TRUE(load_interface_font(program_file("unicx86.dat")));
  image_window_setup();
  struct tcase {
    const char* name;
    twindowplacement kept;
  };
  twindowplacement narrow{};
  narrow.x1 = 20, narrow.y1 = 200, narrow.x2 = 20 + 319, narrow.y2 = 200 + 153;
  for (const tcase& c : {tcase{"the first opening", twindowplacement{}}, tcase{"320 pixels kept from before", narrow}}) {
    SCOPED_TRACE(c.name);
    animation_window_placement = c.kept;
    openanimationcontrols();
    ASSERT_TRUE(window_in_use(animation_window));
    const auto check_pages = [](const char* width) {
      for (int32_t page : {1, 2}) {
        animation_page = page;
        redraw_window(animation_window);
        EXPECT_EQ(cut_controls(animation_window), std::vector<std::string>{}) << width << ", page " << page;
      }
    };
    check_pages("as opened");
    twinrecord& w = window_table[animation_window];
    w.x2 = w.x1 + w.min_width - 1;
    check_pages("the smallest width");
    closeanimationcontrols();
  }
}

TEST_F(AnimationWindow, ThumbnailSizesAndTheScrollRangeFollowTheStripAndTheImage) {
  const struct {
    int32_t w, h, frames, strip_w, strip_h;
    bool drawn;
    int32_t tw, th, scroll_max;
  } cases[] = {
      {400, 300, 10, 300, 100, true, 120, 90, 909},
      {400, 300, 1, 300, 100, true, 120, 90, 121 - 301},
      {1, 1000, 3, 50, 100, true, 1, 90, 6 - 51},  // thinner than a pixel: still one column
      {400, 300, 10, 300, 10, false, 0, 0, 0},    // no row left under the numbers
  };
  for (const auto& c : cases) {
    tframestrip s{};
    const bool drawn = framestrip_layout(c.w, c.h, c.frames, 0, 0, c.strip_w - 1, c.strip_h - 1, s);
    EXPECT_EQ(drawn, c.drawn) << c.w << "x" << c.h;
    if (!drawn) continue;
    EXPECT_EQ(s.tw, c.tw);
    EXPECT_EQ(s.th, c.th);
    EXPECT_EQ(s.scroll_max, c.scroll_max);
  }
}

TEST_F(AnimationWindow, AClickOnAThumbnailMakesItsFrameCurrentAndBeyondTheLastNothing) {
  const int32_t image = animation(40, 30, {10, 20, 30});
  openanimationcontrols();
  redraw_window(animation_window);
  const tpixelrect s = strip_rect();
  tframestrip layout{};
  ASSERT_TRUE(framestrip_layout(40, 30, 3, s.x1, s.y1, s.x2, s.y2, layout));
  const int32_t middle_y = s.y1 + 10 + layout.th / 2;
  const struct {
    int32_t x;
    int32_t frame;
  } cases[] = {
      {s.x1 + layout.tw + 1 + 2, 2},                 // the second thumbnail
      {s.x1 + 1, 1},                                 // the first
      {s.x1 + 3 * (layout.tw + 1) + 4, 1},           // beyond the last: unchanged
  };
  for (const auto& c : cases) {
    click([=](int& x, int& y) { x = c.x, y = middle_y; });
    run_clicks();
    EXPECT_EQ(image_table[image].current_layer, c.frame) << c.x;
  }
}

TEST_F(AnimationWindow, TransparentFramePixelsShowTheCheckerboardInTheStrip) {
  const int32_t image = animation(8, 8, {200, 0});
  // Frame 2 is wholly transparent, frame 1 opaque grey 200.
  write_plane(image_layer(image, 2)->pixels, rgb_pixels(64, 0, 0, 0, 255));
  openanimationcontrols();
  redraw_window(animation_window);
  const tpixelrect s = strip_rect();
  tframestrip layout{};
  ASSERT_TRUE(framestrip_layout(8, 8, 2, s.x1, s.y1, s.x2, s.y2, layout));
  const int32_t top = s.y1 + 10;
  int32_t r = 0, g = 0, b = 0;
  unpack_color(get_pixel(s.x1 + 1, top + 1), r, g, b);
  EXPECT_EQ(r, 200) << "frame 1's own grey";
  // The first 4 x 4 square of the second thumbnail is white, the next grey 192.
  const int32_t second = s.x1 + layout.tw + 1;
  unpack_color(get_pixel(second + 1, top + 1), r, g, b);
  EXPECT_EQ(r, 255);
  unpack_color(get_pixel(second + 5, top + 1), r, g, b);
  EXPECT_EQ(r, 192);
}

TEST_F(AnimationWindow, ChangedOnionSettingsReRenderTheAnimationAtTheNextRepaintOnly) {
  const int32_t image = animation(8, 8, {10, 20});
  openanimationcontrols();
  const auto pending_after_repaint = [&] {
    invalidate_image(image);
    waitwhilerender(image);
    redraw_window(animation_window);
    return render_state[image].done == 0;
  };
  EXPECT_FALSE(pending_after_repaint()) << "nothing changed";
  onion_skinning = -1;
  EXPECT_TRUE(pending_after_repaint());
  EXPECT_FALSE(pending_after_repaint()) << "seen once";
  onion_visibility = 60;
  EXPECT_TRUE(pending_after_repaint()) << "Visibility: with onion skinning on";
  image_table[image].animation = 0;
  onion_after = 3;
  EXPECT_FALSE(pending_after_repaint()) << "a still image is not the watch's";
}

}  // namespace
