// Start-up sequence. For now it opens the program window and waits until it is closed; the later
// steps of the sequence are added here as their subsystems arrive.
#include "app/startup.h"

#include "app/main_loop.h"
#include "app/shutdown.h"

#include <SDL.h>
#include <cstdio>

int gavro_main(int argc, char** argv) {
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "Gavro Atelier: cannot start the video: %s\n", SDL_GetError());
    return 1;
  }
  SDL_WM_SetCaption("Gavro Atelier", "Gavro Atelier");
  SDL_Surface* screen = SDL_SetVideoMode(1024, 768, 32, SDL_SWSURFACE | SDL_RESIZABLE);
  if (!screen) {
    std::fprintf(stderr, "Gavro Atelier: cannot set the video mode: %s\n", SDL_GetError());
    SDL_Quit();
    return 1;
  }
  install_exit_procedure();
  SDL_FillRect(screen, nullptr, SDL_MapRGB(screen->format, 0x3a, 0x3f, 0x4a));
  SDL_Flip(screen);
  main_loop();
  SDL_Quit();
  return 0;
}
