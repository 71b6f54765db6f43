// The render road as a user sees it, in the program on the test display of scripts/test.sh. The
// program opens an animation that the test writes as a native file, named on its command line, and
// a user steps its frames with the frame bar of its window. Stand-ins (tests/support/
// program_stand_ins, whose comment says why) make each step of an animation's render wait, as on a
// slow machine, so that a render lasts long enough to watch on any machine, and show one animation's
// window before its first render is done, which the program's own opener never does; everything
// else is the program itself. The test looks at the
// program's window through Xlib and moves the pointer and types through XTest.
// - A bubble tip shown over an image window while the window's picture is still being rendered
//   leaves no stale pixels: once the tip is gone and the render done, the screen is what a repaint
//   of the whole desktop gives.
// - A change of frame renders the new frame at once, with "Rendering image..." and its bar in the
//   status bar while it takes long; afterwards the bar is gone and the status bar shows again the
//   text it shows at rest (the current tool's hint, which the Tools window puts there).
#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "gui/draw/draw_helpers.h"
#include "gui/shell/status_bar.h"
#include "gui/surface/primitives.h"
#include "gui/surface/screen.h"
#include "gui/text/font.h"
#include "gui/text/text_draw.h"
#include "render/native_document.h"
#include "support/build_files.h"
#include "support/program_session.h"
#include "support/screenshot.h"
#include "support/x11_press.h"

namespace {

// An animation of four plain frames, narrow and tall: a render goes down it in ten steps of 256
// rows. The fourth frame is current, as the file keeps it.
constexpr int32_t anim_w = 300, anim_h = 2500;
constexpr uint8_t frame_colors[4][3] = {{200, 60, 60}, {60, 160, 60}, {60, 60, 200}, {200, 200, 60}};
// Each step of a render waits this long more.
const std::string slow_steps = "step_ms=400";
// The stand-ins' animation of the same size, shown before its first render.
const std::string unrendered_animation = "300x2500x4a";

bool write_animation(const std::string& folder, const std::string& name) {
  return write_native_document(folder, name, [](const std::string& file) -> int32_t {
    const int32_t image = create_image(anim_w, anim_h, file, 72.0f, 0, color_model_rgb);
    if (image == 0) return 0;
    for (const auto& c : frame_colors)
      if (add_layer(image, anim_w, anim_h, c[0], c[1], c[2], 0) == 0) return 0;
    image_table[image].animation = -1;
    image_table[image].current_layer = 4;
    return image;
  });
}

struct trect {
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

// Where the program reports the first picture: its window and the shown picture.
bool first_picture(const std::string& errors, trect& window, trect& view) {
  const size_t at = errors.find("picture 1: ");
  if (at == std::string::npos || errors.find('\n', at) == std::string::npos) return false;
  return std::sscanf(errors.c_str() + at, "picture 1: window %d %d %d %d view %d %d %d %d", &window.x1, &window.y1,
                     &window.x2, &window.y2, &view.x1, &view.y1, &view.x2, &view.y2) == 8;
}

// A picture of the program's window: its size and its pixels as 0xRRGGBB.
struct tscreen {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;
  uint32_t at(int x, int y) const {
    const uint8_t* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
    return static_cast<uint32_t>(p[0] << 16 | p[1] << 8 | p[2]);
  }
};

class RenderRoadOnScreen : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    use_program_with_stand_ins(GAVRO_STAND_IN_PROGRAM);
    write_user_settings({});
    ASSERT_TRUE(write_animation(home, "frames.gv"));
  }

  tscreen shot(Window w) {
    tscreen s;
    EXPECT_TRUE(window_rgb(session.display, w, s.width, s.height, s.rgb));
    return s;
  }

  // Starts the program with the arguments and waits for its window and the report of where the
  // first animation's window and picture lie.
  Window start_with(tprogramrun& run, const std::vector<std::string>& arguments, trect& window, trect& view) {
    const Window w = start_and_wait(run, arguments);
    if (w == 0) return 0;
    EXPECT_TRUE(wait_until([&] { return first_picture(run.errors(), window, view); }, program_start_timeout_ms))
        << run.errors();
    return w;
  }

  // Waits until the middle of the shown picture is no longer the colour given, which it leaves
  // only when its render is done (the window is repainted once, at the end of the band).
  bool wait_for_render(Window w, const trect& view, uint32_t before) {
    return wait_until(
        [&] {
          const tscreen s = shot(w);
          return !s.rgb.empty() && s.at((view.x1 + view.x2) / 2, (view.y1 + view.y2) / 2) != before;
        },
        60000);
  }
};

}  // namespace

TEST_F(RenderRoadOnScreen, ATipOverAnImageWindowThatIsRenderingLeavesNoStalePixels) {
  tprogramrun run;
  trect window, view;
  const Window w = start_with(run, {unrendered_animation, slow_steps}, window, view);
  ASSERT_NE(w, 0u);
  const tscreen first = shot(w);
  const uint32_t unrendered = first.at((view.x1 + view.x2) / 2, (view.y1 + view.y2) / 2);

  // The pointer rests on the window's caption; about a second later its tip opens below the
  // pointer, over the picture, while the picture is still being rendered.
  const int rest_x = window.x1 + 40, rest_y = window.y1 + 10;
  move_pointer_to(session.display, w, rest_x, rest_y);
  const int tip_x = rest_x + 6, tip_y = rest_y + 16 + 8;
  tscreen with_tip;
  ASSERT_TRUE(wait_until(
      [&] {
        with_tip = shot(w);
        return !with_tip.rgb.empty() && with_tip.at(tip_x, tip_y) != first.at(tip_x, tip_y);
      },
      10000))
      << "no tip opened over the caption";
  EXPECT_TRUE(write_rgb_png(artifact_path("tip_over_rendering_image.png"), with_tip.width, with_tip.height,
                            with_tip.rgb));
  ASSERT_EQ(with_tip.at((view.x1 + view.x2) / 2, view.y2 - 2), first.at((view.x1 + view.x2) / 2, view.y2 - 2))
      << "the render ended before the tip opened, so this run shows nothing: the picture should take longer";

  // The user moves on to the desktop: the tip goes, the render goes on and ends.
  move_pointer_to(session.display, w, window.x2 + 20 < first.width ? window.x2 + 20 : window.x1 - 20,
                  first.height / 2);
  const auto tip_gone = std::chrono::steady_clock::now();
  ASSERT_TRUE(wait_for_render(w, view, unrendered)) << "the picture was never rendered";
  std::printf("the render ended %.1f s after the tip was taken down\n",
              std::chrono::duration<double>(std::chrono::steady_clock::now() - tip_gone).count());
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  const tscreen after = shot(w);
  EXPECT_TRUE(write_rgb_png(artifact_path("tip_over_rendering_image_after.png"), after.width, after.height,
                            after.rgb));

  // A repaint of the whole desktop: to the second workspace, where the picture is not shown, and
  // back.
  const int mid_x = (view.x1 + view.x2) / 2, mid_y = (view.y1 + view.y2) / 2;
  const uint32_t picture = after.at(mid_x, mid_y);
  ASSERT_TRUE(type_until(w, XK_F2, {XK_Shift_L}, [&] { return shot(w).at(mid_x, mid_y) != picture; }));
  ASSERT_TRUE(type_until(w, XK_F1, {XK_Shift_L}, [&] { return shot(w).at(mid_x, mid_y) == picture; }));
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  const tscreen repainted = shot(w);
  EXPECT_TRUE(write_rgb_png(artifact_path("tip_over_rendering_image_repaint.png"), repainted.width,
                            repainted.height, repainted.rgb));
  ASSERT_EQ(repainted.width, after.width);
  ASSERT_EQ(repainted.height, after.height);
  // The desktop between the top bar and the status bar (whose memory field changes with time).
  int stale = 0, first_x = -1, first_y = -1;
  for (int y = 19; y < after.height - 19; ++y)
    for (int x = 0; x < after.width; ++x)
      if (after.at(x, y) != repainted.at(x, y) && stale++ == 0) first_x = x, first_y = y;
  EXPECT_EQ(stale, 0) << "pixels that differ from a repaint, the first at " << first_x << ", " << first_y;
  quit_with_ctrl_q(run, w);
}

namespace {

// Which pixels of the status text's field carry ink when text is written there, as the status bar
// writes it on a screen of the given width: one flag per pixel of the field, rows 0..18 of the bar,
// row by row.
struct ttextfield {
  int left = 0, right = 0;
  std::vector<bool> ink;
};

ttextfield status_text_ink(int screen_width, std::string_view text) {
  ttextfield field;
  SDL_Surface* surface = SDL_CreateRGBSurface(SDL_SWSURFACE, screen_width, 19, 32, 0xFF0000, 0xFF00, 0xFF, 0);
  if (!surface) return field;
  use_screen_surface(surface);
  layout_status_bar();
  field.left = status_text_left;
  field.right = task_area_right;
  const int32_t paper = pack_color(255, 255, 255), ink = pack_color(0, 0, 0);
  fill_rect(0, 0, screen_max_x, screen_max_y, paper);
  current_face = 7;
  string255 cut;
  fit_text_to_width(text, field.right - field.left + 1, cut);
  draw_text_clipped(field.left, screen_max_y - 13, cut, ink);
  current_face = 0;
  for (int y = 0; y < 19; ++y)
    for (int x = field.left; x <= field.right; ++x) field.ink.push_back(get_pixel(x, y) != paper);
  SDL_FreeSurface(surface);
  return field;
}

// True when the status text's field of the screen shows exactly the ink of the text, in the rows
// between the bar's top lines (0 and 1) and its bottom line (18).
bool shows_text(const tscreen& s, const ttextfield& text) {
  const int top = s.height - 19;
  const uint32_t paper = s.at(text.right, top + 3);
  const int width = text.right - text.left + 1;
  for (int y = 2; y <= 17; ++y)
    for (int x = text.left; x <= text.right; ++x)
      if ((s.at(x, top + y) != paper) != text.ink[static_cast<size_t>(y) * width + (x - text.left)]) return false;
  return true;
}

// The pixels of the status text's field, rows 2..17 of the bar.
std::vector<uint32_t> status_field(const tscreen& s, const ttextfield& field) {
  std::vector<uint32_t> pixels;
  const int top = s.height - 19;
  for (int y = 2; y <= 17; ++y)
    for (int x = field.left; x <= field.right; ++x) pixels.push_back(s.at(x, top + y));
  return pixels;
}

// The row through the progress field (x 2..98) just below the status bar's top line, which the
// bar's pictures cover and the memory text does not reach.
std::vector<uint32_t> progress_row(const tscreen& s) {
  std::vector<uint32_t> row;
  for (int x = 2; x <= 98; ++x) row.push_back(s.at(x, s.height - 16));
  return row;
}

}  // namespace

TEST_F(RenderRoadOnScreen, AFrameChangeShowsItsProgressAndTheBarGoesAfterwards) {
  ASSERT_TRUE(load_interface_font(program_file("unicx86.dat")));
  tprogramrun run;
  trect window, view;
  const Window w = start_with(run, {home + "/frames.gv", slow_steps}, window, view);
  ASSERT_NE(w, 0u);
  const tscreen first = shot(w);
  const ttextfield rendering = status_text_ink(first.width, "Rendering image...");
  ASSERT_FALSE(rendering.ink.empty());
  const tscreen before = shot(w);
  const std::vector<uint32_t> at_rest = status_field(before, rendering);
  const std::vector<uint32_t> no_bar = progress_row(before);

  // A click on the left arrow of the frame bar at the bottom of the image window (its scroll bar
  // over the current frame starts 15 pixels into the object area, 3 pixels in from the window's
  // edges, in the bar's 14 rows above the bottom) makes an earlier frame current; the main loop
  // renders it at once and waits for it.
  const int arrow_x = window.x1 + 3 + 15 + 6, arrow_y = window.y2 - 3 - 8;
  click_until(session.display, w, arrow_x, arrow_y, [] { return true; });
  bool text_shown = false, bar_shown = false, back = false;
  const auto began = std::chrono::steady_clock::now();
  tscreen during;
  EXPECT_TRUE(wait_until(
      [&] {
        const tscreen s = shot(w);
        if (s.rgb.empty()) return false;
        if (shows_text(s, rendering)) {
          text_shown = true;
          if (progress_row(s) != no_bar && !bar_shown) {
            bar_shown = true;
            during = s;
          }
          return false;
        }
        back = text_shown && status_field(s, rendering) == at_rest;
        return back;
      },
      60000));
  std::printf("the frame's render with its progress took about %.1f s\n",
              std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count());
  EXPECT_TRUE(text_shown) << "\"Rendering image...\" never showed in the status bar";
  EXPECT_TRUE(bar_shown) << "the progress bar never showed";
  EXPECT_TRUE(back) << "the status bar did not show its text at rest again";
  if (bar_shown) {
    EXPECT_TRUE(write_rgb_png(artifact_path("frame_change_progress.png"), during.width, during.height, during.rgb));
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  const tscreen after = shot(w);
  EXPECT_EQ(progress_row(after), no_bar) << "the bar is still shown";
  const uint32_t shown = after.at((view.x1 + view.x2) / 2, (view.y1 + view.y2) / 2);
  bool earlier_frame = false;
  for (int k = 0; k < 3; ++k)
    earlier_frame |= shown == static_cast<uint32_t>(frame_colors[k][0] << 16 | frame_colors[k][1] << 8 | frame_colors[k][2]);
  EXPECT_TRUE(earlier_frame) << "an earlier frame is shown, not the fourth";
  quit_with_ctrl_q(run, w);
}
