// The back buffer of partly covered windows.
#include "gui/surface/back_buffer.h"

#include "gui/surface/screen.h"
#include "gui/surface/visible_rects.h"

SDL_Surface* back_buffer = nullptr;

SDL_Surface* begin_back_buffer(int32_t width, int32_t height, int32_t /*unused_left*/,
                               int32_t /*unused_flag*/, int32_t /*unused_top*/) {
  back_buffer = create_surface(width, height);
  // Changing the target empties the clip stack, so the clip of the target left behind is gone for
  // the program; its media-layer clip goes with it, or the copies to the screen would be cut by it.
  if (screen_surface) SDL_SetClipRect(screen_surface, nullptr);
  set_draw_target(back_buffer);
  back_buffer_width = width;
  back_buffer_height = height;
  return back_buffer;
}

void end_back_buffer() {
  free_surface(back_buffer);
  back_buffer = nullptr;
  if (primary_surface) set_draw_target(primary_surface);
}

void flush_back_buffer(int32_t dx, int32_t dy) {
  if (!back_buffer || !primary_surface) return;
  for (int32_t i = 1; i <= visible_rect_count; ++i) {
    const tpixelrect& r = visible_rects[i];
    SDL_Rect source, destination;
    source.x = static_cast<Sint16>(r.x1);
    source.y = static_cast<Sint16>(r.y1);
    source.w = static_cast<Uint16>(r.x2 - r.x1 + 1);
    source.h = static_cast<Uint16>(r.y2 - r.y1 + 1);
    destination.x = static_cast<Sint16>(r.x1 + dx);
    destination.y = static_cast<Sint16>(r.y1 + dy);
    destination.w = source.w;
    destination.h = source.h;
    SDL_BlitSurface(back_buffer, &source, primary_surface, &destination);
  }
}
