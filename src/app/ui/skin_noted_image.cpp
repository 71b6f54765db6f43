// The image window redraw that waits for a bubble tip to be taken down: the compositor leaves the
// tip's pixels alone and notes the image, and this procedure repaints its window afterwards.
#include "app/ui/skin.h"
#include "gui/shell/bubble.h"
#include "gui/windows/redraw.h"
#include "image/records/images.h"

int32_t noted_image = 0;

bool note_image_under_bubble(int32_t image) {
  if (!bubble_visible) return false;
  noted_image = image;
  // The tip comes down at once; its saved pixels go back before the window is repainted.
  bubble_done_flag = -1;
  return true;
}

void redraw_noted_image() {
  const int32_t image = noted_image;
  noted_image = 0;
  bubble_done_flag = 0;
  if (image < 1 || image > image_slot_count) return;
  const int32_t window = image_table[image].window;
  if (window != 0) redraw_window(window);
}
