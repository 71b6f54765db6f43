// The keys of the file list: moving the selection, scrolling it into view, type-ahead.
#include <SDL.h>

#include <algorithm>
#include <cstdlib>

#include "gui/dialogs/file_list.h"
#include "gui/dialogs/file_selector_internal.h"
#include "os/text_strings.h"

// Moves the selection by keys, scrolls it into view and computes the layout that the painter
// shares. The painter stores its area here and runs the layout, which derives the scroll range,
// the page size and the distance of the selected row from the view. A key then changes the
// selection or the offset, and the layout has to run again before these values are used, since
// they describe the state at its last run.
int32_t file_list_area[4] = {0, 0, 0, 0};

namespace {

tfilelistentry& entry(int32_t i) { return file_list[static_cast<size_t>(i - 1)]; }

void take_name(int32_t i, bool folders_too) {
  file_list_selected = i;
  // The arrows and type-ahead empty the name field on a folder; the paging keys, Home and End put
  // the folder's name there.
  chosen_file = (entry(i).folder && !folders_too) ? std::string_view() : std::string_view(entry(i).name);
}

// Scrolls step by step until the selected row is in view, a quarter of the way at a time while it
// is far, a pixel at a time near it, showing every step.
void scroll_selection_into_view() {
  file_list_layout();
  for (int32_t steps = 0; file_list_out_of_view != 0 && steps < 10000; ++steps) {
    const int32_t d = file_list_out_of_view;
    const int32_t before = file_list_scroll;
    // At a distance of 40 the steps are 10, 7, 5 and 4, then single pixels from 14 on. Above 16 a
    // quarter is at least 4, so a step is never zero.
    file_list_scroll += std::abs(d) > 16 ? d / 4 : (d > 0 ? 1 : -1);
    file_list_layout();
    // The layout clamps the offset; when it can move no further, the loop would only repeat
    // itself.
    if (file_list_scroll == before) break;
    redraw_selector();
  }
  redraw_selector();
}

bool type_ahead(int32_t character) {
  if (character <= ' ' || character > 255) return false;
  const char wanted = upper_char(static_cast<char>(character));
  // The search starts at the top each time, so the same letter finds the same file again. Folders
  // are passed over.
  for (int32_t i = 1; i <= file_list_count(); ++i) {
    const tfilelistentry& e = entry(i);
    if (e.folder || e.display_name.empty() || upper_char(e.display_name[0]) != wanted) continue;
    take_name(i, false);
    // This puts the found row at the top of the view; the layout pulls the offset back when the
    // list ends sooner.
    file_list_scroll = file_row_pitch * (i - 1);
    file_list_layout();
    redraw_selector();
    return true;
  }
  return false;
}

}  // namespace

int32_t file_row_line(int32_t row) {
  const int32_t top = file_list_area[1] + 17;
  return top + 4 - file_list_scroll + file_row_pitch * (row - 1);
}

void file_list_layout() {
  const int32_t y1 = file_list_area[1], y2 = file_list_area[3];
  const int32_t top = y1 + 17;
  // At this offset the last row ends exactly at the lower limit y2 - 21. 40 rows in an area 300
  // high give 720 + 17 - 300 + 20 = 457.
  file_list_max_scroll = std::max(file_row_pitch * file_list_count() + top - y2 + 20, 0);
  file_list_scroll = std::clamp(file_list_scroll, 0, file_list_max_scroll);
  // Whole rows between the heading and the folder line; the count does not depend on the offset.
  file_list_page = std::max((y2 - 21 - 13 - (top + 4)) / file_row_pitch + 1, 1);
  file_list_out_of_view = 0;
  // The distance is the number of pixels the offset has to change by, with its sign, to bring the
  // whole row just into view.
  if (file_list_selected >= 1 && file_list_selected <= file_list_count()) {
    const int32_t y = file_row_line(file_list_selected);
    if (y < top + 4) file_list_out_of_view = y - top - 4;
    else if (y + 13 > y2 - 21) file_list_out_of_view = y - y2 + 34;
  }
}

bool file_list_key(int32_t symbol, int32_t character) {
  const int32_t n = file_list_count();
  const int32_t s = file_list_selected;
  switch (symbol) {
    case SDLK_UP:
    case SDLK_DOWN: {
      // With nothing selected, either arrow takes the first entry. At the ends of the list the key
      // counts as used but changes nothing.
      const int32_t next = s == 0 ? 1 : s + (symbol == SDLK_UP ? -1 : 1);
      if (n == 0 || next < 1 || next > n) return true;
      take_name(next, false);
      scroll_selection_into_view();
      return true;
    }
    case SDLK_PAGEUP:
    case SDLK_PAGEDOWN:
      if (n == 0) return true;
      // Paging past an end stops at the first or last entry: from entry 5 with a page of 14, Page
      // Up gives 1.
      take_name(std::clamp(s + (symbol == SDLK_PAGEUP ? -file_list_page : file_list_page), 1, n), true);
      scroll_selection_into_view();
      return true;
    case SDLK_HOME:
      if (s > 1) {
        take_name(1, true);
        file_list_scroll = 0;
        redraw_selector();
      }
      return true;
    case SDLK_END:
      if (s < n) {
        take_name(n, true);
        // Brings file_list_max_scroll up to date before it is used as the new offset.
        file_list_layout();
        file_list_scroll = file_list_max_scroll;
        redraw_selector();
      }
      return true;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      if (s >= 1 && s <= n && entry(s).folder) open_selected_folder();
      return s >= 1 && s <= n && entry(s).folder;
    default:
      return type_ahead(character);
  }
}
