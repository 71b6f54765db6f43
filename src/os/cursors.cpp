// The mouse pointer: turns shape numbers into SDL cursors, keeps the one cursor object in use and
// releases it when it is replaced, and honours the lock and the setting that switches shapes off.
#include "os/cursors.h"

#include <SDL.h>

#include "os/cursor_shapes.h"

int32_t current_cursor = 0;
int32_t cursor_lock = 0;
bool use_custom_cursors = true;

namespace {

// The pointer SDL showed before the program first changed it: shape 1 and the stand-in for every
// number without a bitmap. Taken once and never released.
SDL_Cursor* system_arrow = nullptr;
bool system_arrow_taken = false;
// The cursor object set by the last accepted call (null until then).
SDL_Cursor* shown = nullptr;

SDL_Cursor* create_shape(int32_t shape) {
  if (shape < 1 || shape > highest_cursor_shape || !cursor_shapes[shape].drawn) return nullptr;
  const tcursorshape& s = cursor_shapes[shape];
  // SDL copies the bitmaps; its interface merely lacks the const.
  return SDL_CreateCursor(const_cast<Uint8*>(s.data), const_cast<Uint8*>(s.mask), cursor_size, cursor_size,
                          s.hot_x, s.hot_y);
}

}  // namespace

void set_cursor(int32_t shape) {
  if (!use_custom_cursors || cursor_lock > 0 || shape == current_cursor) return;
  // SDL's cursor calls need the video subsystem; before it is up there is no pointer to change, and
  // recording the number would make the first real request for it a no-op.
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return;
  // The media layer may have been shut down and started again behind our back (it freed our
  // objects then): the cursor it holds is no longer ours to release.
  if (shown != nullptr && SDL_GetCursor() != shown) forget_cursor_objects();
  if (!system_arrow_taken) {
    system_arrow = SDL_GetCursor();
    system_arrow_taken = true;
  }
  SDL_Cursor* next = create_shape(shape);
  if (next == nullptr) next = system_arrow;
  // SDL treats a null cursor as "redraw the current one"; freeing the old cursor then would leave
  // SDL holding a released object.
  if (next == nullptr) return;
  SDL_Cursor* previous = shown;
  SDL_SetCursor(next);
  if (previous != nullptr && previous != system_arrow) SDL_FreeCursor(previous);
  shown = next;
  current_cursor = shape;
}

void forget_cursor_objects() {
  shown = nullptr;
  system_arrow = nullptr;
  system_arrow_taken = false;
  current_cursor = 0;
}

void lock_cursor() { ++cursor_lock; }

void unlock_cursor() {
  if (cursor_lock > 0) --cursor_lock;
}
