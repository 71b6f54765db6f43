// The Tools window under the main loop: a press on a tool cell that is held while the loop keeps
// passing (a timer tick comes, as one does every 250 ms) makes that tool current and opens no
// variant pop-up; only a click on the tool already current opens it.
#include <gtest/gtest.h>

#include "app/config/settings_panels.h"
#include "app/config/settings_tools.h"
#include "app/config/tool_numbers.h"
#include "app/run/main_loop_fixture.h"
#include "gui/surface/lookup_tables.h"
#include "gui/windows/mouse.h"
#include "panels/tools/panel_pictures.h"
#include "panels/tools/tool_menus.h"
#include "panels/tools/tools_window.h"
#include "render/canvas/image_window_hooks.h"

namespace {

// The throttle's clock, moved on by the script as the user's hand takes its time.
uint32_t loop_now = 0;
uint32_t loop_clock() { return loop_now; }

// Menu windows open now.
int32_t open_menus() {
  int32_t n = 0;
  for (int32_t w = 1; w <= max_windows; ++w) n += window_in_use(w) && window_table[w].menu != nullptr;
  return n;
}

class ToolCellsInTheLoop : public LoopDesktop {
 protected:
  void SetUp() override {
    LoopDesktop::SetUp();
    if (HasFatalFailure()) return;
    init_lookup_tables();
    load_panel_pictures();
    tools_window = 0;
    tool_window_placement = {};
    openicons();
    ASSERT_NE(tools_window, 0);
    loop_now = 1000;
    mouse_clock_hook = loop_clock;
  }
  void TearDown() override {
    mouse_clock_hook = nullptr;
    tools_window = 0;
    free_tool_menus();
    free_panel_pictures();
    LoopDesktop::TearDown();
  }

  // The middle of a tool's cell on the screen.
  static void cell_centre(int32_t tool, int32_t& x, int32_t& y) {
    const tpixelrect area = object_area(tools_window);
    x = area.x1 + 2 + (tool - 1) % 2 * tool_cell_size + tool_cell_size / 2;
    y = area.y1 + 31 + (tool - 1) / 2 * tool_cell_size + tool_cell_size / 2;
  }

  // A press on the tool's cell held for hold_ms, with a timer tick halfway, then its release.
  static void step_held_press(int32_t tool, uint32_t hold_ms) {
    int32_t x = 0, y = 0;
    cell_centre(tool, x, y);
    step_probe([] { loop_now += 1000; });
    step_motion(x, y);
    step(button_event(SDL_MOUSEBUTTONDOWN, x, y));
    step_probe([hold_ms] { loop_now += hold_ms / 2; });
    step(user_event(event_tick));
    step_probe([hold_ms] { loop_now += hold_ms - hold_ms / 2; });
    step(button_event(SDL_MOUSEBUTTONUP, x, y));
  }
};

TEST_F(ToolCellsInTheLoop, AHeldPressOnAnotherToolMakesItCurrentWithoutItsPopup) {
  struct tcase {
    int32_t tool;
    int32_t* variant;
  } cases[] = {{tool_rectangle, &rectangle_mode}, {tool_selection, &selection_kind},
               {tool_gradient, &gradient_kind},   {tool_circle_or_ellipse, &circle_mode},
               {tool_line, &line_mode}};
  for (const tcase& c : cases) {
    for (uint32_t hold : {50u, 100u, 300u}) {
      step_probe([c] {
        current_tool = tool_brush;
        *c.variant = 1;
      });
      step_held_press(c.tool, hold);
      step_probe([c, hold] {
        SCOPED_TRACE(testing::Message() << "tool " << c.tool << ", held " << hold << " ms");
        EXPECT_EQ(open_menus(), 0) << "no variant pop-up opened";
        EXPECT_EQ(current_tool, c.tool);
        EXPECT_EQ(previous_tool, tool_brush);
        EXPECT_EQ(*c.variant, 1);
      });
    }
  }
  run_loop();
}

// The pop-up still opens for a click on the current tool, and Escape closes it keeping the variant.
TEST_F(ToolCellsInTheLoop, AClickOnTheCurrentToolOpensItsPopup) {
  current_tool = tool_rectangle;
  rectangle_mode = 2;
  int32_t menus = 0;
  step_held_press(tool_rectangle, 50);
  step_probe([&] { menus = open_menus(); });
  step_key(SDLK_ESCAPE);
  step_probe([&] {
    EXPECT_EQ(menus, 1);
    EXPECT_EQ(open_menus(), 0);
    EXPECT_EQ(current_tool, tool_rectangle);
    EXPECT_EQ(rectangle_mode, 2);
  });
  run_loop();
}

}  // namespace
