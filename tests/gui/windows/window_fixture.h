// A small desktop for the window-manager tests: a 640 x 480 x 32 software surface as the screen
// (SDL's dummy video runs only for the event pump), the desktop area between a 19-pixel top bar and
// a 19-pixel status bar, no skin, and helpers to read pixels back and to press the mouse through
// the event pump (moves and releases are pushed with support/sdl_events.h).
#pragma once
#include <gtest/gtest.h>

#include <SDL.h>

#include "gui/draw/skin_values.h"
#include "gui/draw/translucent.h"
#include "gui/surface/primitives.h"
#include "gui/surface/screen.h"
#include "gui/windows/window_table.h"
#include "os/event_pump.h"
#include "support/desktop_fixture.h"
#include "support/screenshot.h"
#include "support/sdl_events.h"

class WindowDesktop : public SoftwareDesktop {
 protected:
  void SetUp() override {
    SoftwareDesktop::SetUp();
    if (HasFatalFailure()) return;
    window_border_sizes = {0, 0, 0, 0};
  }

public:
  static uint32_t pixel_at(int32_t x, int32_t y) { return surface_pixel(primary_surface, x, y); }

  // The left button goes down at (x, y) and the pump has seen it.
  static void press_at(int x, int y) {
    push_motion(x, y);
    push_button(SDL_MOUSEBUTTONDOWN, x, y);
    poll_messages();
  }
};
