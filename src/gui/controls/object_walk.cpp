// The one walk over a window's object stream that decides which records show (see object_reader.h).
#include "gui/controls/object_reader.h"

#include "gui/text/font.h"
#include "gui/text/text_draw.h"
#include "gui/windows/window_table.h"

namespace {

int32_t caption_width_face7(std::string_view caption) {
  current_face = 7;
  const int32_t width = text_width(caption);
  current_face = 0;
  return width;
}

bool push_button_type(uint8_t type) {
  return type == ot_plain_button || type == ot_button || type == ot_state_button;
}

// Reads a title tab's payload and places it in the row.
void enter_title_tab(tobjectwalk& k) {
  ++k.tab_number;
  k.tab_variable = static_cast<int32_t*>(object_read_pointer());
  k.caption = object_read_text();
  k.tab_current = read_int_at(k.tab_variable) == k.tab_number;
  k.tab_hides = !k.tab_current;
  const int32_t flags = window_table[k.window].flags;
  const bool variant_a = (flags & wf_title_tabs_a) != 0, variant_b = (flags & wf_title_tabs_b) != 0;
  k.tab_in_row = k.tab_current ? !(variant_a && !variant_b) : !(variant_a || variant_b);
  k.tab_left = k.row_end;
  k.tab_right = k.tab_left + caption_width_face7(k.caption) + 9;
  if (k.tab_in_row) k.row_end = k.tab_right + 1;
}

// Reads a page or sub-page start's payload: true when its variable holds its value.
bool page_is_current(tobjectwalk& k) {
  const int32_t value = object_read_int();
  const int32_t* variable = static_cast<const int32_t*>(object_read_pointer());
  k.caption = object_read_text();
  return read_int_at(variable) == value;
}

}  // namespace

bool object_contains(const tobjectheader& h, int32_t x, int32_t y) {
  return x >= h.x1 && x <= h.x2 && y >= h.y1 && y <= h.y2;
}

void object_walk_begin(tobjectwalk& walk, int32_t window, const tpixelrect& area) {
  walk = tobjectwalk{};
  walk.window = window;
  walk.area = area;
  walk.row_end = area.x1 + 2;
  if (!window_in_use(window)) return;
  const twinrecord& w = window_table[window];
  // A docked window shows none of its objects, so none of them may react either.
  if (!w.objects || w.docked) return;
  walk.stream = w.objects;
  walk.end = w.objects + w.object_length;
  walk.next = w.objects;
}

void object_walk_begin(tobjectwalk& walk, int32_t window) {
  if (!window_in_use(window)) {
    walk = tobjectwalk{};
    return;
  }
  object_walk_begin(walk, window, object_area(window));
}

bool object_walk_valid(const tobjectwalk& walk) {
  return walk.stream && window_in_use(walk.window) &&
         window_table[walk.window].objects == walk.stream;
}

bool object_walk_next(tobjectwalk& k) {
  tobjectheader& h = k.header;
  while (object_walk_valid(k)) {
    // Reactions may run other walks over the same cursor: each step starts from our own place.
    object_seek(k.next);
    if (!object_read_header(k.window, k.area, k.end, h)) return false;
    ++k.number;
    k.next = h.next;
    if (h.type == ot_subpage_end) k.subpage_hides = false;
    if (k.subpage_hides) continue;
    if (h.type == ot_subpage) {
      if (!page_is_current(k)) {
        k.subpage_hides = true;
        continue;
      }
      // A current sub-page inside a hidden tab or page stays hidden with it.
      if (k.tab_hides || k.page_hides) continue;
      k.place = tobjectplace::page;
      return true;
    }
    if (h.type == ot_title_tab) {
      enter_title_tab(k);
      k.place = tobjectplace::title_tab;
      return true;
    }
    if (k.tab_hides) {
      k.place = tobjectplace::under_tab;
      return true;
    }
    if (h.type == ot_page_end) k.page_hides = false;
    if (k.page_hides) {
      k.place = tobjectplace::under_page;
      return true;
    }
    if (h.type == ot_page) {
      k.page_hides = !page_is_current(k);
      k.place = k.page_hides ? tobjectplace::under_page : tobjectplace::page;
      return true;
    }
    if (push_button_type(h.type)) ++k.button_number;
    k.place = tobjectplace::shown;
    return true;
  }
  return false;
}

bool object_walk_next_shown(tobjectwalk& walk) {
  while (object_walk_next(walk))
    if (walk.place == tobjectplace::shown) return true;
  return false;
}

void walk_shown_objects(int32_t window, const std::function<bool(const tobjectheader&)>& visit) {
  tobjectwalk walk;
  object_walk_begin(walk, window);
  while (object_walk_next_shown(walk))
    if (!visit(walk.header)) return;
}
