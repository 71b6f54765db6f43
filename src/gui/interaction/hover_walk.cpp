// Walking the shown objects of a window for bubble help, hover tracking and the wheel.
#include "gui/interaction/hover_walk.h"

#include "gui/controls/object_stream.h"
#include "gui/windows/window_table.h"

bool object_contains(const tobjectheader& h, int32_t x, int32_t y) {
  return x >= h.x1 && x <= h.x2 && y >= h.y1 && y <= h.y2;
}

void walk_shown_objects(int32_t window, const std::function<bool(const tobjectheader&)>& visit) {
  if (!window_in_use(window)) return;
  const twinrecord& w = window_table[window];
  if (!w.objects || w.docked) return;
  // Kept to notice, after each visit, that the window's stream was replaced.
  uint8_t* const stream = w.objects;
  const uint8_t* end = stream + w.object_length;
  const tpixelrect area = object_area(window);
  bool hidden_by_tab = false, hidden_by_page = false, hidden_by_subpage = false;
  int32_t tab_number = 0;
  tobjectheader h;
  object_seek(stream);
  while (object_read_header(window, area, end, h)) {
    uint8_t* next = h.next;
    // Tested before the skip below, or a hidden subpage would never end.
    if (h.type == ot_subpage_end) hidden_by_subpage = false;
    if (hidden_by_subpage) {
      object_seek(next);
      continue;
    }
    if (h.type == ot_title_tab) {
      ++tab_number;
      // Each tab compares its variable with its own ordinal, which also ends the previous tab's
      // hiding: with 2 in the variable, the objects after the second tab are shown and those after
      // the first and third are not.
      hidden_by_tab = read_int_at(object_read_pointer()) != tab_number;
      object_seek(next);
      continue;
    }
    if (hidden_by_tab) {
      object_seek(next);
      continue;
    }
    if (h.type == ot_page_end) hidden_by_page = false;
    if (hidden_by_page) {
      object_seek(next);
      continue;
    }
    if (h.type == ot_page || h.type == ot_subpage) {
      // The payload holds the page's value first and the pointer second, so the reads must keep
      // this order.
      const int32_t value = object_read_int();
      if (read_int_at(object_read_pointer()) != value) {
        if (h.type == ot_page) hidden_by_page = true;
        else hidden_by_subpage = true;
      }
      object_seek(next);
      continue;
    }
    if (!visit(h)) return;
    // next points into the old stream and must not be followed once that is gone.
    if (!window_in_use(window) || window_table[window].objects != stream) return;
    object_seek(next);
  }
}
