// For tests that draw through SDL's X11 video on the test display of scripts/test.sh: DISPLAY and
// SDL's driver pointed at it, SDL started (waited for, as the display may be busy), the video
// mode set at width x height, the addition table built, and the desktop laid out between a 19-pixel
// top bar and a 19-pixel status bar as the program lays it out; and the end of such a test.
#pragma once
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdint>
#include <cstdlib>

#include <string>

#include "gui/dialogs/gui_setup.h"
#include "gui/draw/skin_values.h"
#include "gui/draw/translucent.h"
#include "gui/text/font.h"
#include "gui/surface/screen.h"
#include "gui/windows/window_table.h"
#include "os/cursors.h"
#include "os/event_pump.h"
#include "support/wait.h"
#include "support/x11_test_session.h"

inline ::testing::AssertionResult open_test_display_screen(int32_t width, int32_t height) {
  setenv("DISPLAY", test_display().c_str(), 1);
  setenv("SDL_VIDEODRIVER", "x11", 1);
  if (!wait_until([] { return SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER) == 0; }))
    return ::testing::AssertionFailure() << SDL_GetError();
  if (!setscreenmode("", 0, 0, width, height, 0, 0, false)) return ::testing::AssertionFailure() << "no video mode";
  build_add_table();
  desktop_area = {0, 19, width - 1, height - 1 - 19};
  maximize_area = {-2, 21, width + 2, height - 17};
  return ::testing::AssertionSuccess();
}

// The dialogs' desktop on the display: the screen as above, the GUI library set up, the interface
// font from the file given, plain colours and window frames of a 21-pixel title and 4-pixel sides.
inline ::testing::AssertionResult open_test_display_desktop(int32_t width, int32_t height, const std::string& font) {
  ::testing::AssertionResult opened = open_test_display_screen(width, height);
  if (!opened) return opened;
  gui_setup();
  if (!load_interface_font(font)) return ::testing::AssertionFailure() << "cannot load " << font;
  skin_background_color = desktop_color = pack_color(58, 96, 132);
  text_color = pack_color(0, 0, 63);
  window_color = button_color = pack_color(212, 208, 200);
  window_text_color = button_text_color = pack_color(0, 0, 0);
  window_title_color = pack_color(255, 255, 255);
  edit_background = pack_color(255, 255, 255);
  edit_color = pack_color(0, 0, 0);
  window_border_sizes = {21, 4, 4, 4};
  return ::testing::AssertionSuccess();
}

// Ends what a test on the dialogs' desktop started: the tablet reader, the event timer, the
// cursors and SDL.
inline void close_test_display_desktop() {
  tablet_reader_hook = nullptr;
  stop_event_timer();
  forget_cursor_objects();
  SDL_Quit();
}
