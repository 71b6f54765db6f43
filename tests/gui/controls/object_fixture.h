// A desktop for the window-object tests: a 640 x 480 x 32 software surface as the screen (SDL's
// dummy video runs for the event pump), no skin, the object painter installed, and the script of
// mouse and key events (support/event_script.h) fed to the event pump, so that the press loops of
// the click dispatch see a press, the moves and the release in the order a user makes them.
#pragma once
#include <gtest/gtest.h>

#include <SDL.h>

#include "gui/controls/object_hooks.h"
#include "gui/controls/object_painter.h"
#include "gui/controls/object_stream.h"
#include "gui/draw/skin_values.h"
#include "gui/draw/translucent.h"
#include "gui/interaction/dispatch.h"
#include "gui/surface/primitives.h"
#include "gui/surface/screen.h"
#include "gui/windows/redraw.h"
#include "gui/windows/window_table.h"
#include "os/event_pump.h"
#include "os/input_state.h"
#include "os/memory.h"
#include "support/desktop_fixture.h"
#include "support/event_script.h"
#include "support/screenshot.h"

class ObjectDesktop : public SoftwareDesktop {
 protected:
  void SetUp() override {
    SoftwareDesktop::SetUp();
    if (HasFatalFailure()) return;
    window_border_sizes = {0, 0, 0, 0};
    classic_colors();
    clear_window_table();
    active_window = 0;
    last_window_slot = 0;
    window_objects_setup();
    replay_click_hook = replay_click;
    scripted_events.clear();
    tablet_reader_hook = feed_scripted_event;
  }
  void TearDown() override {
    tablet_reader_hook = nullptr;
    scripted_events.clear();
    SoftwareDesktop::TearDown();
  }

  // The colours a plain skin gives (the skin values are all 0 until a skin is loaded).
  static void classic_colors() {
    skin_background_color = pack_color(58, 96, 132);
    desktop_color = pack_color(160, 160, 160);
    text_color = pack_color(0, 0, 63);
    window_color = pack_color(212, 208, 200);
    window_text_color = pack_color(0, 0, 0);
    window_title_color = pack_color(255, 255, 255);
    window_title_dim_color = pack_color(210, 210, 210);
    button_color = pack_color(212, 208, 200);
    edit_background = pack_color(255, 255, 255);
    edit_color = pack_color(0, 0, 0);
    menu_text_disabled = pack_color(128, 128, 128);
  }

  // A dialog whose object area starts at (x, y) and is width x height pixels, its stream built by
  // build between begin_objects and end_objects, and shown.
  template <class F>
  int32_t open_dialog(int32_t x, int32_t y, int32_t width, int32_t height, F build,
                      int32_t flags = wf_close) {
    const int32_t window = create_window(x - 3, y - 18, x + width - 1 + 3, y + height - 1 + 3,
                                         "Dialog", flags);
    EXPECT_NE(window, 0);
    begin_objects();
    build();
    end_objects(window);
    show_window(window);
    return window;
  }

  uint32_t pixel_at(int32_t x, int32_t y) const { return surface_pixel(screen, x, y); }

  // A press at (x, y) that the pump has taken, its release there still to come, and the window's
  // click dispatch, as the main loop hands a click to a window.
  static void click_in(int32_t window, int32_t x, int32_t y) {
    press_now(x, y);
    script_release(x, y);
    click_window(window);
  }
};
