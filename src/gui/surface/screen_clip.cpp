// The clip rectangle of the drawing target and the clip stack.
#include "gui/surface/screen_clip.h"

#include <SDL.h>

#include "gui/surface/screen.h"

// Narrows one current clip rectangle for nested drawing and gives it back in reverse order. A push
// saves the rectangle before intersecting it with the new one, and a pop brings the saved one
// back. Push, pop and reset all end by copying the result to the SDL surface, so SDL cuts its own
// operations at the same edges.
int32_t clip_x1 = 0, clip_y1 = 0, clip_x2 = -1, clip_y2 = -1;
tpixelrect clip_stack[clip_stack_capacity + 1] = {};
int32_t clip_depth = 0;

namespace {

// Pushes beyond the stack's capacity: how many are open, and the clip that was current when the
// first of them came, which their pops give back.
int32_t clip_overflow = 0;
tpixelrect clip_at_full_stack = {};

void set_clip(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  clip_x1 = x1;
  clip_y1 = y1;
  clip_x2 = x2;
  clip_y2 = y2;
}

void set_empty_clip() { set_clip(screen_max_x, screen_max_y, 0, 0); }

tpixelrect current_clip() { return {clip_x1, clip_y1, clip_x2, clip_y2}; }

void save_current_clip() {
  if (clip_depth < clip_stack_capacity) {
    clip_stack[++clip_depth] = current_clip();
    return;
  }
  if (clip_overflow == 0) clip_at_full_stack = current_clip();
  ++clip_overflow;
}

}  // namespace

void apply_clip_to_target() {
  if (!screen_surface) return;
  SDL_Rect r;
  // An empty clip has crossed corners, and its width would wrap in the unsigned cast: 0 - 799 + 1
  // = -798 becomes 64738.
  if (clip_x1 > clip_x2 || clip_y1 > clip_y2) {
    r.x = 0;
    r.y = 0;
    r.w = 0;
    r.h = 0;
  } else {
    r.x = static_cast<Sint16>(clip_x1);
    r.y = static_cast<Sint16>(clip_y1);
    r.w = static_cast<Uint16>(clip_x2 - clip_x1 + 1);
    r.h = static_cast<Uint16>(clip_y2 - clip_y1 + 1);
  }
  SDL_SetClipRect(screen_surface, &r);
}

void push_clip(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  save_current_clip();
  if (x1 > clip_x2 || y1 > clip_y2 || x2 < clip_x1 || y2 < clip_y1) {
    set_empty_clip();
  } else {
    if (x1 < clip_x1) x1 = clip_x1;
    if (y1 < clip_y1) y1 = clip_y1;
    if (x2 > clip_x2) x2 = clip_x2;
    if (y2 > clip_y2) y2 = clip_y2;
    // Needed when the current clip is already empty: with (799, 599, 0, 0), pushing (0, 0, 799,
    // 599) passes the test above but ends up crossed.
    if (x1 > x2 || y1 > y2) set_empty_clip();
    else set_clip(x1, y1, x2, y2);
  }
  apply_clip_to_target();
}

void pop_clip() {
  // Overflowed pushes are the innermost, so they are undone before any stack entry is taken.
  if (clip_overflow > 0) {
    --clip_overflow;
    const tpixelrect& r = clip_at_full_stack;
    set_clip(r.x1, r.y1, r.x2, r.y2);
  } else if (clip_depth >= 1) {
    const tpixelrect& r = clip_stack[clip_depth--];
    set_clip(r.x1, r.y1, r.x2, r.y2);
  }
  apply_clip_to_target();
}

void reset_clip_to_target() {
  set_clip(0, 0, screen_max_x, screen_max_y);
  clip_depth = 0;
  clip_overflow = 0;
  apply_clip_to_target();
}
