// A small desktop for the window-manager tests: a 640 x 480 x 32 software surface as the screen
// (SDL's dummy video runs only for the event pump), the desktop area between a 19-pixel top bar and a 19-pixel status bar, no skin, and helpers to
// read pixels back and to press, move and release the mouse through the event pump.
#pragma once
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>

#include "gui/draw/skin_values.h"
#include "gui/draw/translucent.h"
#include "gui/surface/primitives.h"
#include "gui/surface/screen.h"
#include "gui/windows/window_table.h"
#include "os/event_pump.h"
#include "support/desktop_fixture.h"

class WindowDesktop : public SoftwareDesktop {
 protected:
  void SetUp() override {
    SoftwareDesktop::SetUp();
    if (HasFatalFailure()) return;
    window_border_sizes = {0, 0, 0, 0};
  }

public:
  static uint32_t pixel_at(int32_t x, int32_t y) {
    const uint8_t* row = static_cast<const uint8_t*>(primary_surface->pixels) +
                         static_cast<size_t>(y) * primary_surface->pitch;
    uint32_t v;
    std::memcpy(&v, row + static_cast<size_t>(x) * 4, 4);
    return v & 0xFFFFFF;
  }

  static void push_motion(int x, int y) {
    SDL_Event ev;
    std::memset(&ev, 0, sizeof ev);
    ev.type = SDL_MOUSEMOTION;
    ev.motion.x = static_cast<Uint16>(x);
    ev.motion.y = static_cast<Uint16>(y);
    SDL_PushEvent(&ev);
  }
  static void push_button(uint8_t type, int x, int y) {
    SDL_Event ev;
    std::memset(&ev, 0, sizeof ev);
    ev.type = type;
    ev.button.button = SDL_BUTTON_LEFT;
    ev.button.x = static_cast<Uint16>(x);
    ev.button.y = static_cast<Uint16>(y);
    SDL_PushEvent(&ev);
  }
  // The left button goes down at (x, y) and the pump has seen it.
  static void press_at(int x, int y) {
    push_motion(x, y);
    push_button(SDL_MOUSEBUTTONDOWN, x, y);
    poll_messages();
  }
};
