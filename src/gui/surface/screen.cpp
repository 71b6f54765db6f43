// The screen: the media layer's start and stop, the video mode, the drawing target and off-screen
// surfaces.
#include "gui/surface/screen.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

#include "gui/surface/colors.h"
#include "gui/surface/primitives.h"
#include "gui/surface/screen_clip.h"
#include "os/clipboard.h"
#include "os/clock.h"
#include "os/cursors.h"
#include "os/environment.h"
#include "os/event_pump.h"
#include "os/hooks.h"
#include "os/memory.h"
#include "os/message_box.h"
#include "os/os_window.h"
#include "os/rounding.h"
#include "os/run_error.h"
#include "os/text_strings.h"
#include "os/translation.h"

SDL_Surface* primary_surface = nullptr;
SDL_Surface* screen_surface = nullptr;
int32_t screen_width = 0, screen_height = 0;
int32_t screen_max_x = -1, screen_max_y = -1;
int32_t screen_bpp = 0;
int32_t screen_bytes_per_pixel = 0;
int32_t red_low_order = 0;
int32_t shifted_order = 0;
uint8_t* screen_pixels = nullptr;
int32_t screen_pitch = 0;
uint8_t* row_table[row_table_capacity];
int64_t screen_data_size = 0;
int32_t video_ready = 0;
int32_t fullscreen_on = 0;
int32_t windowed_width = 0, windowed_height = 0;
SDL_Color* screen_palette = nullptr;
string255 last_caption;

void (*desktop_mode_hook)(int32_t& width, int32_t& height, int32_t& bits_per_pixel) = nullptr;

namespace {

void query_desktop(int32_t& width, int32_t& height, int32_t& bits_per_pixel) {
  // The display's own mode gives zeros when it is unknown.
  call_hook_else(display_size_and_depth, desktop_mode_hook, width, height, bits_per_pixel);
}

void fill_palette_332() {
  if (!screen_palette) mem_alloc(screen_palette, 256 * static_cast<int64_t>(sizeof(SDL_Color)));
  for (int r = 0; r < 8; ++r)
    for (int g = 0; g < 8; ++g)
      for (int b = 0; b < 4; ++b) {
        SDL_Color& c = screen_palette[r * 32 + g * 4 + b];
        c.r = round_byte(r * 255 / 7.0L);
        c.g = round_byte(g * 255 / 7.0L);
        c.b = static_cast<Uint8>(b * 85);
        c.unused = 0;
      }
}

void set_window_position_variables(uint32_t flags) {
  if (flags == SDL_NOFRAME) {
    set_environment_variable("SDL_VIDEO_WINDOW_POS", "center", 1);
    set_environment_variable("SDL_VIDEO_CENTERED", "1", 1);
  } else {
    // The media layer treats a variable that exists, even empty, as set: remove them.
    unsetenv("SDL_VIDEO_WINDOW_POS");
    unsetenv("SDL_VIDEO_CENTERED");
  }
}

}  // namespace

bool etolvan_init() {
  const char* named = std::getenv("SDL_VIDEODRIVER");
  const std::string driver = named ? named : "";
  // On X11 the X11 driver and nothing else, named to the media layer: left to choose, it goes
  // through its drivers in turn, and a display that was slow to answer sent it on to a text-mode
  // driver that draws on the terminal and never shows a window. Another driver asked for by name
  // (the tests' dummy) needs no display.
  const bool x11 = driver.empty() || driver == "x11";
  if (x11) {
    if (!x_display_reachable(display_wait_ms)) {
      const char* display = std::getenv("DISPLAY");
      message_box(std::string(tr("Error while initializing video library:")) + " " +
                  format_text1(tr("Cannot open the display \"%s\"."), display ? display : "").str());
      return false;
    }
    if (driver.empty()) set_environment_variable("SDL_VIDEODRIVER", "x11", 1);
  }
  // The media layer opens the display again: a busy server may turn that connection away too.
  const uint32_t deadline = get_ticks() + display_wait_ms;
  while (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_NOPARACHUTE) != 0) {
    if (!x11 || get_ticks() >= deadline) {
      message_box(std::string(tr("Error while initializing video library:")) + " " + SDL_GetError());
      return false;
    }
    delay_ms(x_display_retry_ms);
  }
  if (!screen_resize_hook) set_screen_resize_hook(reopen_screen);
  return true;
}

void use_screen_surface(SDL_Surface* surface) {
  primary_surface = surface;
  const SDL_PixelFormat* f = surface->format;
  int32_t depth = f->BitsPerPixel;
  shifted_order = (f->Rshift == 8 && f->Gshift == 16 && f->Bshift == 24) ? -1 : 0;
  if (f->Rloss == 3 && f->Gloss == 3 && f->Bloss == 3) depth = 15;
  else if (f->Rloss == 3 && f->Gloss == 2 && f->Bloss == 3) depth = 16;
  red_low_order = (f->Rshift == 0 && f->Bshift > 0) ? -1 : 0;
  screen_width = surface->w;
  screen_height = surface->h;
  screen_bpp = depth;
  set_draw_target(surface);
  install_primitives();
  build_dither_tables(screen_bpp);
}

bool setscreenmode(const char* /*caption*/, int32_t /*x*/, int32_t /*y*/, int32_t width,
                   int32_t height, uint32_t flags, int32_t /*reserved*/, bool reopen) {
  int32_t desktop_width, desktop_height, desktop_bpp;
  query_desktop(desktop_width, desktop_height, desktop_bpp);
  const int32_t depth = desktop_bpp == 24 ? 32 : desktop_bpp;
  if (desktop_bpp == 8) {
    flags |= SDL_HWPALETTE;
    fill_palette_332();
  }
  set_window_position_variables(flags);
  // A window never outgrows the screen: what lay beyond it (the status bar, the language box)
  // would be out of reach.
  if (!(flags & SDL_FULLSCREEN)) {
    if (desktop_width > 0 && width > desktop_width) width = desktop_width;
    if (desktop_height > 0 && height > desktop_height) height = desktop_height;
  }

  SDL_Surface* surface = SDL_SetVideoMode(width, height, depth, flags);
  if (!surface) {
    if (!reopen) return false;
    while (!surface) {
      poll_messages();
      delay_ms(10);
      surface = SDL_SetVideoMode(width, height, depth, flags);
    }
  }
  primary_surface = screen_surface = surface;
  SDL_WM_SetCaption(product_title, nullptr);
  main_window = find_window(product_title);
  // The media layer rewrites the window's size hints with every mode; ours ask the window manager
  // to keep the window large enough for the bars and a desktop between them.
  if (flags & SDL_RESIZABLE)
    set_main_window_min_size(desktop_width > 0 ? std::min(min_window_width, desktop_width) : min_window_width,
                             desktop_height > 0 ? std::min(min_window_height, desktop_height) : min_window_height);

  if (SDL_MUSTLOCK(surface)) {
    message_box(tr("Error while locking primary surface."));
    return false;
  }
  if (surface->format->BitsPerPixel < 8) {
    message_box(replace_all(tr("This program will need at least a 256 color display;to run. Higher "
                                "resolutions are recommended."),
                             ";", "\r\n")
                    .view());
    free_dither_tables();
    stop_event_timer();
    SDL_Quit();
    std::exit(0);
  }
  use_screen_surface(surface);
  video_ready = -1;
  if (!reopen) clear_screen(0);
  if (screen_bpp == 8) setscreenpalette();

  enable_window_system_events();
  watch_display_changes();
  SDL_EnableUNICODE(1);
  SDL_EnableKeyRepeat(500, 30);
  detectable_key_repeat();
  return true;
}

void reopen_screen(int32_t width, int32_t height) {
  static bool running = false;
  if (running) return;
  running = true;
  free_dither_tables();
  setscreenmode(product_title, 0, 0, width, height, SDL_RESIZABLE, 0, true);
  update_screen();
  running = false;
}

void setscreenpalette() {
  if (!screen_palette) return;
  // The logical palette is what blits and off-screen surfaces map through, the physical one what
  // the display shows; both must be the cube that pack_color indexes.
  if (!SDL_SetPalette(primary_surface, SDL_LOGPAL | SDL_PHYSPAL, screen_palette, 0, 256))
    message_box(tr("Error while trying to set color palette."));
  install_window_colormap();
  update_screen();
}

void toggle_fullscreen() {
  if (!screen_resize_hook) return;
  int32_t desktop_width, desktop_height, desktop_bpp;
  query_desktop(desktop_width, desktop_height, desktop_bpp);
  if (desktop_width <= 0 || desktop_height <= 0) return;
  if (!fullscreen_on) {
    windowed_width = screen_width;
    windowed_height = screen_height;
    screen_resize_hook(desktop_width, desktop_height);
    SDL_WM_ToggleFullScreen(screen_surface);
    fullscreen_on = -1;
  } else {
    SDL_WM_ToggleFullScreen(screen_surface);
    screen_resize_hook(windowed_width, windowed_height);
    fullscreen_on = 0;
  }
}

void follow_display_change() {
  if (!screen_resize_hook || screen_width <= 0 || screen_height <= 0) return;
  int32_t desktop_width, desktop_height, desktop_bpp;
  query_desktop(desktop_width, desktop_height, desktop_bpp);
  if (desktop_width <= 0 || desktop_height <= 0) return;
  if (fullscreen_on) {
    // Out and in again: the full screen takes the new size, the window size to return to stays.
    if (screen_width == desktop_width && screen_height == desktop_height) return;
    toggle_fullscreen();
    toggle_fullscreen();
    return;
  }
  if (screen_width <= desktop_width && screen_height <= desktop_height) return;
  screen_resize_hook(std::min(screen_width, desktop_width), std::min(screen_height, desktop_height));
}

void set_window_caption(std::string_view text) {
  if (last_caption == text) return;
  last_caption = text;
  SDL_WM_SetCaption(last_caption.str().c_str(), nullptr);
}

void set_screen_icon() { set_window_icon(); }

void set_draw_target(SDL_Surface* surface) {
  screen_surface = surface;
  screen_max_x = surface->w - 1;
  screen_max_y = (surface->h < row_table_capacity ? surface->h : row_table_capacity) - 1;
  reset_clip_to_target();
  screen_pitch = surface->pitch;
  screen_pixels = static_cast<uint8_t*>(surface->pixels);
  for (int32_t y = 0; y <= screen_max_y; ++y) row_table[y] = screen_pixels + static_cast<int64_t>(y) * screen_pitch;
  screen_data_size = surface->h > 0 && surface->w > 0
                         ? static_cast<int64_t>(surface->h - 1) * surface->pitch +
                               static_cast<int64_t>(surface->w) * surface->format->BytesPerPixel
                         : 0;
}

SDL_Surface* create_surface(int32_t width, int32_t height) {
  if (!primary_surface) run_error(80);
  const SDL_PixelFormat* f = primary_surface->format;
  SDL_Surface* surface = SDL_CreateRGBSurface(SDL_HWSURFACE, width, height, f->BitsPerPixel,
                                              f->Rmask, f->Gmask, f->Bmask, f->Amask);
  if (!surface || SDL_MUSTLOCK(surface)) run_error(80);
  // Blits between the surface and the screen must copy pixel values unchanged: no blending by an
  // alpha channel, and at 8 bits the screen's own palette (the media layer maps indices between
  // different palettes).
  SDL_SetAlpha(surface, 0, SDL_ALPHA_OPAQUE);
  if (f->palette && surface->format->palette)
    SDL_SetColors(surface, f->palette->colors, 0, f->palette->ncolors);
  return surface;
}

SDL_Surface* new_surface(int32_t width, int32_t height) { return create_surface(width, height); }

void free_surface(SDL_Surface* surface) {
  if (surface) SDL_FreeSurface(surface);
}

void dispose_surface(SDL_Surface* surface) { free_surface(surface); }

void blit_surface(SDL_Surface* surface, int32_t x, int32_t y) {
  SDL_Rect d;
  d.x = static_cast<Sint16>(x);
  d.y = static_cast<Sint16>(y);
  d.w = static_cast<Uint16>(surface->w);
  d.h = static_cast<Uint16>(surface->h);
  SDL_BlitSurface(surface, nullptr, screen_surface, &d);
}

void put_surface(int32_t x, int32_t y, SDL_Surface* surface) { blit_surface(surface, x, y); }

void copy_screen_area(int32_t source_x, int32_t source_y, int32_t destination_x,
                      int32_t destination_y, int32_t width, int32_t height) {
  SDL_Surface* target = screen_surface;
  if (!target || width <= 0 || height <= 0) return;
  // The media layer's rules: the source is cut to the surface, the destination to the clip
  // rectangle, each cut moving the other corner alike.
  auto cut = [&](int32_t& first, int32_t& other, int32_t& length, int32_t low, int32_t high) {
    if (first < low) {
      const int32_t d = low - first;
      first += d;
      other += d;
      length -= d;
    }
    if (first + length > high) length = high - first;
  };
  cut(source_x, destination_x, width, 0, target->w);
  cut(source_y, destination_y, height, 0, target->h);
  const SDL_Rect& clip = target->clip_rect;
  cut(destination_x, source_x, width, clip.x, clip.x + clip.w);
  cut(destination_y, source_y, height, clip.y, clip.y + clip.h);
  if (width <= 0 || height <= 0) return;
  // Whole rows moved in the order that never overwrites a row still to be read (the media
  // layer's own overlapping copy goes byte by byte backwards, ten times slower).
  if (SDL_MUSTLOCK(target) && SDL_LockSurface(target) != 0) return;
  const int32_t bpp = target->format->BytesPerPixel;
  const size_t row_bytes = static_cast<size_t>(width) * bpp;
  uint8_t* base = static_cast<uint8_t*>(target->pixels);
  auto row = [&](int32_t x, int32_t y) { return base + static_cast<ptrdiff_t>(y) * target->pitch + static_cast<ptrdiff_t>(x) * bpp; };
  if (destination_y > source_y) {
    for (int32_t i = height - 1; i >= 0; --i)
      std::memmove(row(destination_x, destination_y + i), row(source_x, source_y + i), row_bytes);
  } else {
    for (int32_t i = 0; i < height; ++i)
      std::memmove(row(destination_x, destination_y + i), row(source_x, source_y + i), row_bytes);
  }
  if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
}

void grab_surface(int32_t x1, int32_t y1, int32_t x2, int32_t y2, SDL_Surface* surface) {
  SDL_Rect s, d;
  s.x = static_cast<Sint16>(x1);
  s.y = static_cast<Sint16>(y1);
  s.w = static_cast<Uint16>(x2 - x1 + 1);
  s.h = static_cast<Uint16>(y2 - y1 + 1);
  d.x = 0;
  d.y = 0;
  d.w = s.w;
  d.h = s.h;
  SDL_BlitSurface(screen_surface, &s, surface, &d);
}

void get_image_clipped(int32_t x1, int32_t y1, int32_t x2, int32_t y2, timagebuffer* buffer) {
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  if (x1 > screen_max_x || y1 > screen_max_y || x2 < 0 || y2 < 0) {
    buffer->width = 0;
    buffer->height = 0;
    return;
  }
  if (x1 < 0) x1 = 0;
  if (y1 < 0) y1 = 0;
  if (x2 > screen_max_x) x2 = screen_max_x;
  if (y2 > screen_max_y) y2 = screen_max_y;
  get_image(x1, y1, x2, y2, buffer);
}

void etolvan_shutdown() {
  if (!video_ready) return;
  free_dither_tables();
  stop_event_timer();
  forget_cursor_objects();
  // Other programs waiting for our clipboard would otherwise wait for an answer that never comes.
  clipboard_end();
  SDL_Quit();
  video_ready = 0;
  primary_surface = screen_surface = nullptr;
}
