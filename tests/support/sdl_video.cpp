// SDL's video for tests that run the event pump; see sdl_video.h.
#include "support/sdl_video.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include "os/cursors.h"
#include "os/event_pump.h"
#include "os/x11_session.h"

void start_sdl_video(uint32_t extra_flags) {
  ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER), 0) << SDL_GetError();
  ASSERT_NE(SDL_SetVideoMode(64, 48, 32, SDL_SWSURFACE | extra_flags), nullptr) << SDL_GetError();
}

void stop_sdl_video() {
  stop_event_timer();
  forget_cursor_objects();  // the media layer frees its cursors
  SDL_Quit();
  // The next connection may get the old one's address and window number, which would pass for the
  // old session with its helper window and change notices gone.
  x11_drop_session();
}
