// A right press during a drag of the shape, gradient and selection tools cancels it, as the hand
// gives it: the left still held, the right pressed and let go, then the left let go (or the left
// first). The picture, the selection and the undo list stay as they were, and the tool returns only
// once both buttons are up: the main loop takes a button still held for a new press, and would
// begin the drag again where the pointer rests and draw it at the release.
#include <gtest/gtest.h>

#include <SDL.h>

#include <functional>

#include "app/config/settings_layers.h"
#include "app/config/settings_tools.h"
#include "os/input_state.h"
#include "tools/paint/paint_fixture.h"
#include "tools/shapes/gradient_tool.h"
#include "tools/shapes/selection_drag.h"
#include "tools/shapes/shape_tool.h"

namespace {

constexpr int32_t cancel_ox = 100, cancel_oy = 100, cancel_side = 40;

class RightCancel : public PaintTest {
 protected:
  void SetUp() override {
    PaintTest::SetUp();
    if (HasFatalFailure()) return;
    shape_new_layer = 0;
    tool_opacity = 100;
    tool_antialias = 0;
    selection_feather = 0;
    selection_mode = 1;
    selection_style = 1;
    selection_corners = 0;
    modifier_word = 0;
    install_gradient({{0, 0, 0, 0, 0, 0}, {100, 255, 255, 255, 0, 0}});
  }
  int32_t shown_image() {
    const int32_t image = rgb_image(cancel_side, cancel_side, 255, 255, 255);
    window_for(image, cancel_ox - 10, cancel_oy - 30, cancel_ox + cancel_side + 40, cancel_oy + cancel_side + 40, cancel_ox, cancel_oy, cancel_ox + cancel_side - 1, cancel_oy + cancel_side - 1);
    return image;
  }
  // True while a button event is still in SDL's queue.
  static bool button_event_queued() {
    SDL_PumpEvents();
    SDL_Event ev;
    return SDL_PeepEvents(&ev, 1, SDL_PEEKEVENT, SDL_EVENTMASK(SDL_MOUSEBUTTONDOWN) | SDL_EVENTMASK(SDL_MOUSEBUTTONUP)) == 1;
  }
};

TEST_F(RightCancel, TheDragEndsWithNothingChangedAndOnlyOnceBothButtonsAreUp) {
  const struct {
    const char* name;
    std::function<void(int32_t)> run;  // the tool, on the press at image point (5, 5)
  } tools[] = {
      {"filled rectangle", [](int32_t i) { rectangle_mode = 1, render_object(i, 5, 5, shape_rectangle); }},
      {"brush rectangle", [](int32_t i) { rectangle_mode = 2, render_object(i, 5, 5, shape_rectangle); }},
      {"filled ellipse", [](int32_t i) { circle_mode = 1, render_object(i, 5, 5, shape_ellipse); }},
      {"brush line", [](int32_t i) { line_mode = 2, render_object(i, 5, 5, shape_line); }},
      {"gradient", [](int32_t i) { render_gradient(i, 5, 5); }},
      {"rectangle selection", [](int32_t i) { selection_kind = 1, makeselection(i, 5, 5); }},
      {"ellipse selection", [](int32_t i) { selection_kind = 2, makeselection(i, 5, 5); }},
      {"row selection", [](int32_t i) { selection_kind = 4, makeselection(i, 5, 5); }},
      {"column selection", [](int32_t i) { selection_kind = 5, makeselection(i, 5, 5); }},
  };
  for (const auto& tool : tools)
    for (const bool right_let_go_first : {true, false}) {
      SCOPED_TRACE(std::string(tool.name) + (right_let_go_first ? ", right let go first" : ", left let go first"));
      const int32_t image = shown_image();
      const tbytes before = layer_pixels(image, 1);
      press_now(cancel_ox + 5, cancel_oy + 5);
      script_motion(cancel_ox + 25, cancel_oy + 20);
      script_button(SDL_MOUSEBUTTONDOWN, cancel_ox + 25, cancel_oy + 20, SDL_BUTTON_RIGHT);
      if (right_let_go_first) script_button(SDL_MOUSEBUTTONUP, cancel_ox + 25, cancel_oy + 20, SDL_BUTTON_RIGHT);
      script_button(SDL_MOUSEBUTTONUP, cancel_ox + 25, cancel_oy + 20, SDL_BUTTON_LEFT);
      if (!right_let_go_first) script_button(SDL_MOUSEBUTTONUP, cancel_ox + 25, cancel_oy + 20, SDL_BUTTON_RIGHT);
      tool.run(image);
      EXPECT_EQ(mouse_left, 0) << "the tool returned with the left button held";
      EXPECT_EQ(mouse_right, 0) << "the tool returned with the right button held";
      EXPECT_TRUE(scripted_events.empty() && !button_event_queued()) << "the hand's gesture is not over";
      EXPECT_TRUE(history_descriptions(image).empty());
      EXPECT_EQ(layer_pixels(image, 1), before);
      EXPECT_FALSE(image_table[image].has_selection);
      scripted_events.clear();
      free_image(image);
    }
}

}  // namespace
