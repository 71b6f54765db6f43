// The clip rectangle of the drawing target and the clip stack: every clipped primitive, and every
// fill, clear and blit of the media layer, draws only inside it. Code that draws a control, a window
// or a piece of skin narrows it with push_clip and restores it with pop_clip, so nested drawing
// always stays inside its parent. The media layer's own clip rectangle of the drawing target is kept
// equal to the program's at every change, since the fills and blits are cut by the media layer's.
// GUI thread only.
#pragma once
#include <cstdint>

// A rectangle of pixels, corners included.
struct tpixelrect {
  int32_t x1, y1, x2, y2;
  bool operator==(const tpixelrect&) const = default;
};

// The current clip rectangle, corners included: a point is inside when clip_x1 <= x <= clip_x2 and
// clip_y1 <= y <= clip_y2. The empty clip rectangle is (screen_max_x, screen_max_y, 0, 0).
extern int32_t clip_x1, clip_y1, clip_x2, clip_y2;

// Saved clip rectangles, entries 1..clip_stack_capacity (entry 0 is not used).
constexpr int32_t clip_stack_capacity = 32;
extern tpixelrect clip_stack[clip_stack_capacity + 1];
// Number of clip rectangles saved on the clip stack (0..32).
extern int32_t clip_depth;

// Saves the current clip rectangle and makes its intersection with (x1, y1, x2, y2) the new one
// (the empty clip rectangle when they do not meet). Pushes nested deeper than the stack holds still
// narrow the clip; their pops give back the clip of the deepest saved level, so every push stays
// paired with one pop and nothing is written past the stack.
void push_clip(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
// Restores the clip rectangle saved by the matching push_clip; at depth 0 it stays as it is.
void pop_clip();

// One drawing step inside a rectangle: push_clip when it is made, the matching pop_clip when it
// goes. Code that pumps events between its drawing steps (a tool's marks over an image window)
// takes one per step instead of keeping a clip pushed across the pump: a window repainted there
// through the back buffer empties the clip stack, and what was drawn after that would reach the
// whole screen, or be put back beyond the rectangle its pixels were read in.
struct tclipstep {
  explicit tclipstep(const tpixelrect& r) { push_clip(r.x1, r.y1, r.x2, r.y2); }
  ~tclipstep() { pop_clip(); }
  tclipstep(const tclipstep&) = delete;
  tclipstep& operator=(const tclipstep&) = delete;
};

// Makes the clip rectangle the whole drawing target (0, 0, screen_max_x, screen_max_y) and empties
// the clip stack. Changing the drawing target calls it.
void reset_clip_to_target();

// Gives the drawing target's media-layer clip rectangle the area of the program's clip rectangle
// (empty for the empty one). push_clip, pop_clip and reset_clip_to_target call it themselves.
void apply_clip_to_target();
