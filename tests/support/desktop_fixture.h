// The 640 x 480 x 32 software-surface desktop that the window, window-object and skin tests stand
// on: SDL's dummy video runs only for the event pump, a surface of its own is the screen, and the
// desktop area lies between a 19-pixel top bar and a 19-pixel status bar. The windows a test leaves
// open are cleared when it ends.
#pragma once
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdint>

#include "gui/draw/translucent.h"
#include "gui/surface/screen.h"
#include "gui/windows/window_release.h"
#include "gui/windows/window_table.h"
#include "os/memory.h"
#include "support/forget_input.h"
#include "support/kept_globals.h"
#include "support/sdl_video.h"

// Frees what every window holds and empties the window table, as the program's exit does, so that
// each test starts with no windows, also when several run in one process.
inline void clear_window_table() { free_all_windows(); }

class SoftwareDesktop : public ::testing::Test {
 protected:
  static constexpr int32_t screen_w = 640, screen_h = 480;

  // The window manager's state besides the table, as the test found it.
  tkeptglobals kept_desktop;
  void SetUp() override {
    kept_desktop.keep(active_window, current_workspace, last_window_slot, place_scale_x, place_scale_y,
                      maximize_right_limit, desktop_area, maximize_area, mouse_x, mouse_y, modifier_word,
                      key_released);
    // The screen the test makes is freed at its end: the program's pointers to it go back with it.
    kept_desktop.keep(primary_surface, screen_surface, screen_max_x, screen_max_y, screen_pixels);
    ASSERT_NO_FATAL_FAILURE(start_sdl_video());
    screen = SDL_CreateRGBSurface(SDL_SWSURFACE, screen_w, screen_h, 32, 0xFF0000, 0xFF00, 0xFF, 0);
    ASSERT_NE(screen, nullptr) << SDL_GetError();
    use_screen_surface(screen);
    build_add_table();
    desktop_area = {0, 19, screen_w - 1, screen_h - 1 - 19};
    maximize_area = {-2, 21, screen_w - 1 + 3, screen_h - 1 - 16};
  }
  void TearDown() override {
    // The windows a test left open would fill the table of the tests after it in this process.
    clear_window_table();
    forget_input();
    kept_desktop.restore();
    SDL_FreeSurface(screen);
    stop_sdl_video();
  }

  SDL_Surface* screen = nullptr;
};
