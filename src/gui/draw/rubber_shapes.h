// Feedback shapes that a tool shows over the screen while the mouse moves and then takes away,
// leaving the screen exactly as it was: the pixels under the feedback are read before it is drawn
// and written back afterwards. There is at most one of each on the screen at a time. The saved
// pixels belong to the drawing target and clip rectangle in force when they were read; callers take
// the shape away before changing either. GUI thread only.
//
// A tool calls save_line_pixels then draw_dashed_line for each new position and
// restore_line_pixels before moving on or when done; rubber_rectangle for each new position and
// hide_rubber_rectangle when done; save_drag_area then its own drawing for each new position and
// restore_drag_area when done.
#pragma once
#include <cstdint>

#include "gui/surface/primitives.h"
#include "gui/surface/screen_clip.h"

// The saved line: its end points as given, and one pixel of screen_bytes_per_pixel bytes per point
// of the line, in the order of the points (nil when nothing is saved).
struct tsavedline {
  int32_t x1, y1, x2, y2;
  int64_t bytes;
  uint8_t* pixels;
};
// The rubber rectangle: its corners, sorted and cut to the clip rectangle, and the pixels under its
// four edges (nil while no rectangle is shown).
struct trubberrect {
  int32_t x1, y1, x2, y2;
  timagebuffer* top;
  timagebuffer* bottom;
  timagebuffer* left;
  timagebuffer* right;
};
// The drag area: its corners, sorted and cut, and the pixels under it (nil when nothing is saved).
struct tdragarea {
  int32_t x1, y1, x2, y2;
  timagebuffer* area;
};

extern tsavedline saved_line;
extern trubberrect rubber_rect;
extern tdragarea drag_area;

// Reads the pixels under the line (0 for points outside the clip rectangle). A line saved before
// and not restored is dropped.
void save_line_pixels(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
// Puts the saved pixels back (clipped), frees them and shows the line's box cut to the clip
// rectangle. Nothing when no pixels are saved.
void restore_line_pixels();

// Shows a dashed rectangle (corners in any order), first putting back the one shown before. Only
// the part inside the clip rectangle is saved and drawn; a rectangle wholly outside only takes the
// previous one away.
void rubber_rectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
// Takes the rectangle away. Nothing while it lies wholly outside the current clip rectangle (its
// pixels stay saved for a later call) or when none is shown.
void hide_rubber_rectangle();
// The same, each call one drawing step inside clip (tclipstep), for code that pumps events between
// them and so may keep no clip pushed; the hide takes the rectangle its show took.
void show_rubber_box(const tpixelrect& clip, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
void hide_rubber_box(const tpixelrect& clip);

// Saves the area under a shape the caller is about to draw (corners in any order), first putting
// back the area saved before. Only the part inside the clip rectangle is saved; an area wholly
// outside only puts the previous one back.
void save_drag_area(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
// Puts the saved area back and shows it. Nothing when no area is saved.
void restore_drag_area();
