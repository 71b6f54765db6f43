// The clip rectangle of the drawing target.
#include "gui/screen_clip.h"

#include "gui/screen.h"

int32_t clip_x1 = 0, clip_y1 = 0, clip_x2 = -1, clip_y2 = -1;
int32_t clip_depth = 0;

void reset_clip_to_target() {
  clip_x1 = 0;
  clip_y1 = 0;
  clip_x2 = screen_max_x;
  clip_y2 = screen_max_y;
  clip_depth = 0;
}
