// The painter and the mouse procedure of the folder tree.
#include <algorithm>

#include "gui/dialogs/dialog_loop.h"
#include "gui/dialogs/dialog_text.h"
#include "gui/dialogs/dir_chooser.h"
#include "gui/dialogs/dir_tree.h"
#include "gui/draw/lines.h"
#include "gui/draw/panel.h"
#include "gui/draw/skin_values.h"
#include "gui/surface/gui_settings.h"
#include "gui/surface/screen_clip.h"
#include "gui/text/font.h"
#include "gui/text/text_draw.h"
#include "gui/windows/redraw.h"
#include "os/hooks.h"

namespace {

// Paints the folder tree and turns mouse presses into changes of it. The painter records its area,
// brings the scroll offset into range and draws the rows that can be seen; the mouse procedure
// reads that recorded area and offset, so the tree has to be painted before a click can find its
// row. A click either opens or closes a row or makes it current, reports this through
// tree_chosen_hook where the owner has to act, and then asks for a redraw.
tdirnode& paint_node(int32_t row) { return dir_tree[static_cast<size_t>(row - 1)]; }

// Level 0 gives -10, level 1 gives 5 and level 2 gives 20. The painter and the hit test both use
// this, so the expander is found where it is drawn.
int32_t indent_of(const tdirnode& n) { return dir_indent * n.level - 10; }

void paint_expander(int32_t x, int32_t y, bool expanded) {
  const int32_t black = pack_color(0, 0, 0);
  draw_rectangle_clipped(x + 5, y + 2, x + 13, y + 10, black);
  fill_rect_clipped(x + 6, y + 3, x + 12, y + 9, color_white);
  hline_clipped(x + 7, x + 11, y + 6, black);
  if (!expanded) vline_clipped(x + 9, y + 4, y + 8, black);
}

void paint_row(int32_t row, int32_t x1, int32_t x2, int32_t y) {
  const tdirnode& n = paint_node(row);
  const int32_t indent = indent_of(n);
  if (n.has_children) paint_expander(x1 + indent, y, n.expanded != 0);
  ticonkind icon = n.icon;
  if (icon == ticonkind::folder && n.expanded) icon = ticonkind::open_folder;
  draw_dialog_icon(icon, x1 + indent + 18, y - 1);
  // A deep row keeps its icon but loses its name once there is no room. This also keeps the width
  // passed to fit_words above zero.
  if (x1 + indent + 34 >= x2 - 20) return;
  current_face = 0;
  const std::string name = fit_words(n.name, x2 - x1 - indent - 52);
  const bool current = row == dir_tree_current;
  if (current) {
    const tcolorsetting& c = hilight_files_color;
    const int32_t width = text_width(name);
    fill_rect_clipped(x1 + indent + 35, y - 1, x1 + indent + 38 + width, y + 14,
                      pack_color(static_cast<uint8_t>(c.red), static_cast<uint8_t>(c.green),
                                 static_cast<uint8_t>(c.blue)));
  }
  current_face = 0;
  draw_text_clipped(x1 + indent + 37, y + 2, name, current ? color_white : text_color);
}

// Opens or closes a row that has children; the expander of a row without a folder is the
// owner's to handle.
void toggle(int32_t row) {
  tdirnode& n = paint_node(row);
  if (n.expanded) collapse_dir_node(row);
  else if (!n.path.empty()) expand_dir_node(n.path, row);
  else call_hook(tree_chosen_hook, -2, -2);
}

void choose(int32_t row) {
  // The current row and tree_path are set before the hook runs, so the owner already finds the new
  // choice in them.
  const tdirnode& n = paint_node(row);
  dir_tree_current = row;
  std::string path = n.path;
  if (!path.empty() && !tree_suffix.empty()) {
    if (path.back() != '/') path += '/';
    path += tree_suffix;
  }
  tree_path = path;
  add_browse_path(tree_path.view());
  if (n.path.empty()) call_hook(tree_chosen_hook, -3, -3);
  else call_hook(tree_chosen_hook, -1, -1);
}

}  // namespace

void draw_dir_tree(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  dir_tree_area[0] = x1, dir_tree_area[1] = y1, dir_tree_area[2] = x2, dir_tree_area[3] = y2;
  // 30 rows in an area 300 high give 540 - 300 + 6 = 246; rows that all fit give 0.
  dir_tree_max_scroll = std::max(dir_row_pitch * dir_tree_count() - (y2 - y1) + 6, 0);
  dir_tree_scroll = std::clamp(dir_tree_scroll, 0, dir_tree_max_scroll);
  draw_sunken_field(x1, y1, x2, y2);
  push_clip(x1 + 2, y1 + 2, x2 - 2, y2 - 2);
  // This starts a little early, and the test against y1 - 10 drops the surplus. At offset 100 it
  // begins with row 4, but row 6 (y1 - 5) is the first one painted.
  const int32_t first = std::max((dir_tree_scroll - 15) / dir_row_pitch, 1);
  for (int32_t row = first; row <= dir_tree_count(); ++row) {
    const int32_t y = y1 + 5 - dir_tree_scroll + dir_row_pitch * (row - 1);
    if (y > y2 - 2) break;
    if (y >= y1 - 10) paint_row(row, x1, x2, y);
  }
  pop_clip();
  current_face = 0;
}

void dir_tree_click(int32_t x, int32_t y) {
  const int32_t width = dir_tree_area[2] - dir_tree_area[0] + 1;
  for (int32_t row = 1; row <= dir_tree_count(); ++row) {
    const int32_t y0 = 5 - dir_tree_scroll + dir_row_pitch * (row - 1);
    const tdirnode& n = paint_node(row);
    const int32_t indent = indent_of(n);
    // The expander lies inside its row's band, so it has to be tested first, or the click would
    // choose the row.
    if (n.has_children && x >= indent + 5 && x <= indent + 13 && y >= y0 + 3 && y <= y0 + 11) {
      toggle(row);
      break;
    }
    if (y >= y0 - 2 && y <= y0 + 15 && x >= 2 && x <= width - 2) {
      // Clicking the current row again opens or closes it. The loop must end after this, because
      // rows may have been inserted or removed and n may no longer refer to this one.
      if (row == dir_tree_current && n.has_children) toggle(row);
      else choose(row);
      break;
    }
  }
  redraw_window(dir_tree_owner);
  wait_left_release();
}
