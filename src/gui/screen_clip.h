// The clip rectangle of the drawing target: every clipped primitive and every fill and blit of the
// media layer draws only inside it. The clip stack (push_clip / pop_clip) narrows and restores it;
// changing the drawing target makes it the whole target again. GUI thread only.
#pragma once
#include <cstdint>

// The current clip rectangle, corners included: a point is inside when clip_x1 <= x <= clip_x2 and
// clip_y1 <= y <= clip_y2. The empty clip rectangle is (screen_max_x, screen_max_y, 0, 0).
extern int32_t clip_x1, clip_y1, clip_x2, clip_y2;
// Number of clip rectangles saved on the clip stack (0..32).
extern int32_t clip_depth;

// Makes the clip rectangle the whole drawing target (0, 0, screen_max_x, screen_max_y) and empties
// the clip stack. The media layer's own clip rectangle of the target is left as it is.
void reset_clip_to_target();
