// The image browser's grid: the layout shared by the painter and the clicks, the painting of the
// panel, the status line and the selection (see browser.h).
#include <algorithm>
#include <cctype>

#include "gui/dialogs/dialog_loop.h"
#include "gui/dialogs/dir_chooser.h"
#include "gui/draw/draw_helpers.h"
#include "gui/draw/panel.h"
#include "gui/draw/skin_values.h"
#include "gui/surface/primitives.h"
#include "gui/surface/screen_clip.h"
#include "gui/text/text_draw.h"
#include "gui/windows/redraw.h"
#include "gui/windows/window_table.h"
#include "os/event_pump.h"
#include "os/input_state.h"
#include "os/text_strings.h"
#include "os/translation.h"
#include "services/import/browser.h"

namespace {

// Lays out the browser's thumbnails in rows, paints them with their selection and status line, and
// turns clicks into selection changes. Painter and hit test both place cells through
// browse_cell_place, so a click lands on what was drawn. Painting also records the panel size and
// the scroll limit, which later clicks and paints use, so the panel must be painted before its
// clicks can be resolved.
int32_t title_pixel() {
  return pack_color(uint8_t(window_titlebar_color1.r), uint8_t(window_titlebar_color1.g),
                    uint8_t(window_titlebar_color1.b));
}

// Derives browse_multi and browse_current from the selected flags after a Ctrl click. One selected
// entry becomes the current one; with none, or with two or more, there is no current entry.
void reselect_current() {
  int32_t selected = 0, first = 0;
  for (int32_t i = 1; i <= browse_count(); ++i)
    if (browse_entries[size_t(i - 1)].selected) {
      ++selected;
      if (!first) first = i;
    }
  browse_multi = selected > 1;
  browse_current = browse_multi ? 0 : first;
}

}  // namespace

int32_t browse_cell_size() {
  // The cell shrinks when the largest thumbnail is smaller than the chosen size in some direction:
  // size 128 with maxima of 100 by 80 gives cells of 100. Maxima of 0 leave the chosen size in
  // force.
  if (thumb_max_width > 0 && thumb_max_height > 0 && (thumb_max_width < thumb_size || thumb_max_height < thumb_size))
    return std::max(thumb_max_width, thumb_max_height);
  return thumb_size;
}

int32_t browse_row_pitch() { return browse_cell_size() + (browse_show_names ? 15 : 5); }

// The last cell in a row needs no gap after it, hence the separate 1 in the count. With cells of
// 100 and a width of 430, 1 + 330 / 105 gives 4 per row, so cell 5 lies at x = 105 in the second
// row.
void browse_cell_place(int32_t i, int32_t inner_width, int32_t& x, int32_t& y) {
  const int32_t c = browse_cell_size(), pitch = c + 5;
  // A row holds at least one cell, and as many more as fit.
  const int32_t per_row = std::max(1, 1 + (inner_width - c) / pitch);
  x = (i % per_row) * pitch;
  y = (i / per_row) * browse_row_pitch();
}

int32_t browse_hit(int32_t x, int32_t y, int32_t inner_width) {
  const int32_t c = browse_cell_size();
  for (int32_t i = 0; i < browse_count(); ++i) {
    int32_t cx = 0, cy = 0;
    browse_cell_place(i, inner_width, cx, cy);
    // The gap to the right of a cell belongs to no entry, but the name strip below the picture
    // counts as part of it: with names shown and cells of 100, rows 0 to 113 hit.
    if (x >= cx && x <= cx + c - 1 && y >= cy && y <= cy + browse_row_pitch() - 2) return i + 1;
  }
  return 0;
}

std::string grouped_number(int64_t n) {
  std::string digits = std::to_string(n < 0 ? -n : n), out;
  for (size_t i = 0; i < digits.size(); ++i) {
    // A comma goes in wherever the digits left are a multiple of three: 1234567 gets one with 6
    // left and one with 3 left, giving 1,234,567.
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return n < 0 ? "-" + out : out;
}

// A multiple selection comes first, then the current entry, then the folder totals. An empty
// folder gives an empty text, and files that add up to 0 bytes give just the place name.
std::string browse_status_text(std::string_view place_name) {
  if (browse_multi) {
    int32_t n = 0;
    int64_t t = 0;
    for (const tbrowseentry& e : browse_entries)
      if (e.selected) {
        ++n;
        t += e.size;
      }
    const std::string tail = std::to_string(n) + " " + std::string(tr("selected")) + " " + std::string(tr("images"));
    return t == 0 ? tail : grouped_number(t) + " " + std::string(tr("bytes in")) + " " + tail;
  }
  if (browse_current >= 1 && browse_current <= browse_count()) {
    const tbrowseentry& e = browse_entries[size_t(browse_current - 1)];
    std::string s = std::string(e.name.view()) + ", ";
    if (e.thumbnail && !e.from_cache)
      s += std::to_string(e.full_width) + "x" + std::to_string(e.full_height) + ", " + std::to_string(e.dpi) + " " +
           std::string(tr("DPI")) + " ";
    return s + "(" + grouped_number(e.size) + " " + std::string(tr("bytes")) + ")";
  }
  if (browse_count() == 0) return {};
  int64_t t = 0;
  for (const tbrowseentry& e : browse_entries) t += e.size;
  if (t == 0) return std::string(place_name);
  return grouped_number(t) + " " + std::string(tr("bytes in")) + " " + std::to_string(browse_count()) + " " +
         std::string(tr("images"));
}

// A Ctrl click toggles one entry and never asks to close. A plain click leaves only this entry
// selected and returns true if it was already the current one. After a multiple selection
// browse_current is 0, so the first plain click there only selects.
bool browse_click_entry(int32_t i, bool ctrl) {
  if (i < 1 || i > browse_count()) return false;
  tbrowseentry& e = browse_entries[size_t(i - 1)];
  if (ctrl) {
    e.selected = !e.selected;
    reselect_current();
    return false;
  }
  for (tbrowseentry& other : browse_entries) other.selected = false;
  browse_multi = false;
  e.selected = true;
  // Must be compared before browse_current is overwritten, or every plain click would count as the
  // second.
  const bool again = browse_current == i;
  browse_current = i;
  return again;
}

void chessboard(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t pixel) {
  // Each row starts at the first x whose sum with y is even: for x1 = 3 and y = 4 it starts at 4.
  // The pixels between are left alone, so a picture underneath still shows through.
  for (int32_t y = y1; y <= y2; ++y)
    for (int32_t x = x1 + ((x1 + y) & 1); x <= x2; x += 2) put_pixel_clipped(x, y, pixel);
}

void draw_browser_panel(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  draw_sunken_field(x1, y1, x2, y2);
  x1 += 2, y1 += 2, x2 -= 2, y2 -= 2;
  if (browse_scanning) {
    push_clip(x1, y1, x2, y2);
    draw_text_clipped(x1 + 5, y1 + 5, tr("searching..."), text_color);
    pop_clip();
    return;
  }
  const std::string status = browse_status_text(browse_folder);
  string255 shown;
  if (browse_multi || browse_current) fit_text_to_width(status, (x2 + 2 - 132) - (x1 - 2 - 135), shown);
  else shown = status;
  // The status line lies outside the panel, below it and to the left, so it is drawn before the
  // panel's clip is set.
  draw_text_clipped(x1 - 2 - 133, y2 + 11, shown.view(), text_color);
  x1 += 3, y1 += 3, x2 -= 3, y2 -= 3;
  // browse_images_clicked lays out the grid with this stored width, so it must be the same one the
  // cells below are placed with.
  browse_panel_width = x2 - x1;
  browse_panel_height = y2 - y1;
  // The limit comes from the previous paint, as it is worked out at the end of this one. It is
  // negative when everything fits: a scroll of 10 with a limit of -40 becomes -40 here and 0 on
  // the next line.
  if (browse_scroll > 0 && browse_scroll > browse_scroll_max) browse_scroll = browse_scroll_max;
  if (browse_scroll < 0) browse_scroll = 0;
  const int32_t c = browse_cell_size(), title = title_pixel();
  int32_t last_top = 0;
  push_clip(x1, y1, x2, y2);
  for (int32_t i = 0; i < browse_count(); ++i) {
    const tbrowseentry& e = browse_entries[size_t(i)];
    int32_t cx = 0, cy = 0;
    browse_cell_place(i, browse_panel_width, cx, cy);
    // Recorded before hidden cells are skipped, since the scroll limit depends on the last row
    // even when it is out of view.
    last_top = cy;
    const int32_t left = x1 + cx, top = y1 + cy - browse_scroll;
    if (top > y2 || top + c + 15 < y1) continue;
    const timagebuffer* picture = e.thumbnail;
    if (picture) put_image_clipped(left + c / 2 - picture->width / 2, top + c / 2 - picture->height / 2, picture);
    else {
      hline_clipped(left, left + c - 1, top, 0);
      hline_clipped(left, left + c - 1, top + c - 1, 0);
      vline_clipped(left, top, top + c - 1, 0);
      vline_clipped(left + c - 1, top, top + c - 1, 0);
    }
    const bool marked = e.selected || browse_current == i + 1;
    if (marked) {
      // Drawn over the picture, so a selected thumbnail stays recognizable; the name strip below
      // is filled solid instead.
      chessboard(left, top, left + c - 1, top + c - 1, title);
      if (browse_show_names) fill_rect_clipped(left, top + c, left + c - 1, top + c + 13, title);
    }
    if (browse_show_names) {
      string255 name;
      fit_text_to_width(lower_text(e.name.view()), c, name);
      draw_text_centered(left + c / 2, top + c + 2, name.view(), marked ? color_white : text_color);
    }
  }
  pop_clip();
  // Lets the last row, name strip included, scroll fully into view: a last row at 460 with cells
  // of 100 in a panel of 400 gives 460 + 100 + 13 - 400 = 173.
  browse_scroll_max = last_top + c + 13 - (y2 - y1);
}

// The points (-1, -1) and (-3, -3) are not clicks but requests to rescan, with and without a
// folder for the place.
void browse_images_clicked(int32_t x, int32_t y) {
  extern void browse_rescan(bool place_has_folder);
  if (x == -1 && y == -1) return browse_rescan(true);
  if (x == -3 && y == -3) return browse_rescan(false);
  // The 5 is the painter's inset, 2 for the field's edge plus 3 of margin. A click at y = 30 with
  // a scroll of 115 becomes 140 in the content.
  const int32_t hit = browse_hit(x - 5, y - 5 + browse_scroll, browse_panel_width);
  if (!hit) return;
  poll_messages();
  const bool ctrl = ctrl_down();
  // The press chooses the thumbnail, and it is shown chosen while the button is still down.
  const bool again = browse_click_entry(hit, ctrl);
  // While another redraw is running the chooser is not redrawn from here; the repaint flag is set
  // instead.
  if (window_in_use(dir_chooser_window) && !redraw_busy) redraw_window(dir_chooser_window);
  else if (dir_chooser_window) dir_chooser_repaint = -1;
  // The chooser takes a held button as a click again; one press must not count as the second click
  // that opens the file.
  wait_left_release();
  forget_unseen_clicks();
  // Accepting comes last, once the button is up and leftover clicks are dropped.
  if (again) dir_chooser_accept();
}
