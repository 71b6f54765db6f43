// Every loop of the program that waits on the pointer (a drag, a press held on a control, a wait
// for a release or for the next click) takes no keys: a key typed while one runs stays queued for
// the loop that reads keys next, and the loop's wait still sleeps instead of turning round on the
// key at full speed. Each loop of the table runs with a key typed once it waits; the click that
// ends it comes as soon as the pump has slept, or else after many turns without a sleep, which
// fails the case.
#include <gtest/gtest.h>

#include <SDL.h>

#include <functional>
#include <string>

#include "app/config/settings_layers.h"
#include "app/config/settings_services.h"
#include "app/config/settings_tools.h"
#include "gui/controls/object_stream.h"
#include "gui/dialogs/dialog_loop.h"
#include "gui/interaction/dispatch.h"
#include "gui/surface/gui_settings.h"
#include "gui/windows/mouse.h"
#include "gui/windows/window_move.h"
#include "gui/windows/window_resize.h"
#include "layers/selection/colorrange.h"
#include "layers/selection/movelayer.h"
#include "layers/selection/selection.h"
#include "os/input_state.h"
#include "render/canvas/view_zoom.h"
#include "render/overlays/guides.h"
#include "services/web/map_tool.h"
#include "services/web/slice_tool.h"
#include "support/event_script.h"
#include "tools/dispatch/measure_tools.h"
#include "tools/paint/paint_fixture.h"
#include "tools/paint/stroke.h"
#include "tools/shapes/curve_tools.h"
#include "tools/shapes/gradient_tool.h"
#include "tools/shapes/selection_drag.h"
#include "tools/shapes/shape_tool.h"

namespace {

constexpr int32_t ox = 100, oy = 100, side = 80;

class PointerWaits : public PaintTest {
 protected:
  int32_t image = 0;

  void SetUp() override {
    PaintTest::SetUp();
    if (HasFatalFailure()) return;
    modifier_word = 0;
    tool_opacity = 100;
    selection_mode = 1;
    selection_style = 1;
    selection_feather = 0;
    install_gradient({{0, 0, 0, 0, 0, 0}, {100, 255, 255, 255, 0, 0}});
    image = rgb_image(side, side, 255, 255, 255);
    window_for(image, ox - 10, oy - 30, ox + side + 40, oy + side + 40, ox, oy, ox + side - 1, oy + side - 1);
  }
  void TearDown() override {
    tablet_reader_hook = feed_scripted_event;
    smooth_movement = 0;
    while (key_pending()) read_key();
    PaintTest::TearDown();
  }
};

// A loop of the table: what brings it to its wait (the press taken, scripted moves) and the loop
// itself; the button whose click ends it; drops_keys: it reads the keys typed meanwhile and drops
// them (a painting stroke takes one with each pointer sample).
struct twaitcase {
  const char* name;
  std::function<void(int32_t image)> run;
  uint8_t ending;
  bool drops_keys = false;
};

// A drag of the left button from the image point (5, 5), the pointer moved on to (30, 25).
void drag_from_corner() {
  press_now(ox + 5, oy + 5);
  script_motion(ox + 30, oy + 25);
}

int32_t dialog_with(void (*build)()) {
  const int32_t window = create_window(300, 250, 500, 350, "Dialog", wf_close);
  begin_objects();
  build();
  end_objects(window);
  show_window(window);
  return window;
}

int32_t slider_value = 50;

const twaitcase wait_cases[] = {
    {"rectangle", [](int32_t i) { rectangle_mode = 1, drag_from_corner(), render_object(i, 5, 5, shape_rectangle); },
     SDL_BUTTON_LEFT},
    {"brush line", [](int32_t i) { line_mode = 2, drag_from_corner(), render_object(i, 5, 5, shape_line); },
     SDL_BUTTON_LEFT},
    {"wide line", [](int32_t i) { line_width = 5, drag_from_corner(), wide_line(i, 5, 5); }, SDL_BUTTON_LEFT},
    {"gradient", [](int32_t i) { drag_from_corner(), render_gradient(i, 5, 5); }, SDL_BUTTON_LEFT},
    {"brush stroke", [](int32_t i) { current_tool = tool_brush, drag_from_corner(), clickedimage_brush(i, 5, 5); },
     SDL_BUTTON_LEFT, true},
    {"rectangle selection", [](int32_t i) { selection_kind = 1, drag_from_corner(), makeselection(i, 5, 5); },
     SDL_BUTTON_LEFT},
    {"selection moved", [](int32_t i) { selectall(i), selection_kind = 1, drag_from_corner(), makeselection(i, 5, 5); },
     SDL_BUTTON_LEFT},
    {"lasso", [](int32_t i) { drag_from_corner(), makeselection_lasso(i, 5, 5, 1); }, SDL_BUTTON_LEFT},
    {"polygon selection",
     [](int32_t i) {
       press_now(ox + 5, oy + 5);
       script_release(ox + 5, oy + 5);
       script_motion(ox + 30, oy + 25);
       makeselection_lasso(i, 5, 5, 2);
     },
     SDL_BUTTON_RIGHT},
    {"Bezier curve",
     [](int32_t i) {
       press_now(ox + 5, oy + 5);
       script_release(ox + 5, oy + 5);
       bezier_tool(i, 5, 5);
     },
     SDL_BUTTON_RIGHT},
    {"ruler", [](int32_t i) { drag_from_corner(), image_ruler(i); }, SDL_BUTTON_LEFT},
    {"colour sampler", [](int32_t i) { press_now(ox + 5, oy + 5), colorsampler_click(i); }, SDL_BUTTON_LEFT},
    {"zoom rectangle", [](int32_t i) { drag_from_corner(), image_setzoom(i, ox + 5, oy + 5, 2, true, false); },
     SDL_BUTTON_LEFT},
    {"pan", [](int32_t i) { drag_from_corner(), image_pan(i, true, true, 1.0f); }, SDL_BUTTON_LEFT},
    {"new guide", [](int32_t i) { drag_from_corner(), guide_drag_new(i, 2); }, SDL_BUTTON_LEFT},
    {"move layer", [](int32_t i) { drag_from_corner(), movelayer(i, 5, 5, 0, 0); }, SDL_BUTTON_LEFT},
    {"colour range picker", [](int32_t) { script_motion(ox + 30, oy + 25), colorrange_pick(); }, SDL_BUTTON_RIGHT},
    {"image map", [](int32_t i) { imagemap_mode = 2, map_style = 1, drag_from_corner(), map_tool(i, 5, 5); },
     SDL_BUTTON_LEFT},
    {"slice", [](int32_t i) { slice_mode = 1, slice_style = 1, drag_from_corner(), slice_tool(i, 5, 5); },
     SDL_BUTTON_LEFT},
    {"window moved by its title",
     [](int32_t i) {
       press_now(ox + 20, oy - 20);
       script_motion(ox + 40, oy - 10);
       move_window(image_table[i].window, -1);
     },
     SDL_BUTTON_LEFT},
    {"window moved solidly",
     [](int32_t i) {
       smooth_movement = -1;
       press_now(ox + 20, oy - 20);
       script_motion(ox + 40, oy - 10);
       move_window(image_table[i].window, -1);
     },
     SDL_BUTTON_LEFT},
    {"window resized",
     [](int32_t i) {
       press_now(ox + side + 40, oy + side + 40);
       script_motion(ox + side + 60, oy + side + 50);
       resize_window(image_table[i].window, -1, -1, -1, 0, 0, 0);
     },
     SDL_BUTTON_LEFT},
    {"button held",
     [](int32_t) {
       const int32_t window = dialog_with([] { add_plain_button(10, 10, 90, 30, "OK", 1); });
       press_now(window_table[window].x1 + 3 + 50, window_table[window].y1 + 18 + 20);
       click_window(window);
     },
     SDL_BUTTON_LEFT},
    {"slider knob",
     [](int32_t) {
       slider_value = 50;
       const int32_t window = dialog_with([] { add_int_slider(10, 110, 20, &slider_value, 0, 100); });
       const twinrecord& w = window_table[window];
       press_now(w.x1 + 3 + 60, w.y1 + 18 + 20);
       script_motion(w.x1 + 3 + 80, w.y1 + 18 + 20);
       click_window(window);
     },
     SDL_BUTTON_LEFT},
    {"release of a press", [](int32_t) { press_now(ox + 5, oy + 5), wait_left_release(); }, SDL_BUTTON_LEFT},
};

TEST_F(PointerWaits, AKeyTypedWhileOneRunsStaysQueuedAndItsWaitSleeps) {
  for (const twaitcase& c : wait_cases) {
    SCOPED_TRACE(c.name);
    deselect(image);  // a press on a selection would move it instead of starting the case's loop
    script_key(SDLK_a, 'a');
    tablet_reader_hook = feed_then_click_after_sleep;
    click_after_sleep_armed(c.ending);
    c.run(image);
    tablet_reader_hook = feed_scripted_event;
    EXPECT_TRUE(slept_before_click) << "the wait turned round on the key without sleeping";
    EXPECT_EQ(key_queue_count, c.drops_keys ? 0 : 1) << "the key waits for the loop that reads keys";
    while (key_pending()) read_key();
    // The next loop starts with every button up and nothing left of this one's script.
    release_held_button();
    wait_every_button_up();
    scripted_events.clear();
  }
}

}  // namespace
