// For tests that draw through SDL's X11 video on the test display of scripts/test.sh: DISPLAY and
// SDL's driver pointed at it, SDL started (with a few tries, as the display may be busy), the video
// mode set at width x height, the addition table built, and the desktop laid out between a 19-pixel
// top bar and a 19-pixel status bar as the program lays it out.
#pragma once
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdint>
#include <cstdlib>

#include "gui/draw/translucent.h"
#include "gui/surface/screen.h"
#include "gui/windows/window_table.h"
#include "support/x11_test_session.h"

inline ::testing::AssertionResult open_test_display_screen(int32_t width, int32_t height) {
  setenv("DISPLAY", test_display().c_str(), 1);
  setenv("SDL_VIDEODRIVER", "x11", 1);
  int rc = -1;
  for (int attempt = 0; attempt < 5 && rc != 0; ++attempt) rc = SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER);
  if (rc != 0) return ::testing::AssertionFailure() << SDL_GetError();
  if (!setscreenmode("", 0, 0, width, height, 0, 0, false)) return ::testing::AssertionFailure() << "no video mode";
  build_add_table();
  desktop_area = {0, 19, width - 1, height - 1 - 19};
  maximize_area = {-2, 21, width + 2, height - 17};
  return ::testing::AssertionSuccess();
}
