// SDL's video for tests that run the event pump: a small window on the driver the test environment
// names (the dummy driver unless a test asks for X11), opened in a fixture's set-up and closed in
// its tear-down, so that every test starts with a fresh media layer.
#pragma once
#include <cstdint>

// Starts SDL's video and timer and opens a 64 x 48 x 32 software window with the extra flags
// given (SDL_RESIZABLE ...). A refusal is a fatal failure of the test: call it inside
// ASSERT_NO_FATAL_FAILURE.
void start_sdl_video(uint32_t extra_flags = 0);
// Stops the pump's timer, lets the media layer free its cursors and closes SDL.
void stop_sdl_video();
