// The file selector's window: its place, its objects in both views, the caller's option rows, the
// drive list, the preview painter and the switch between the views.
#include <algorithm>
#include <vector>

#include "gui/controls/object_stream.h"
#include "gui/dialogs/dialog_loop.h"
#include "gui/dialogs/dialog_paths.h"
#include "gui/dialogs/dir_tree.h"
#include "gui/dialogs/file_list.h"
#include "gui/dialogs/file_selector_internal.h"
#include "gui/draw/skin_values.h"
#include "gui/draw/translucent.h"
#include "gui/interaction/popup_menu.h"
#include "gui/surface/gui_settings.h"
#include "gui/text/font.h"
#include "gui/windows/desktop.h"
#include "gui/windows/redraw.h"
#include "gui/windows/window_table.h"
#include "os/drives.h"
#include "os/translation.h"

// Lays out the selector's window and changes its shape between the two views.
// create_selector_window finds the place and add_objects fills it with the parts common to both
// views and one page for each view, shown according to file_manager_view. The push buttons only
// store a request in selector_action, which the event loop carries out after the click. The drive
// menu and the caller's option rows must exist before the window is created, because the layout
// takes them in as it is built. Painting the preview also records its area, which the loop needs
// to size and dismiss pictures.
tselectoraction selector_action = tselectoraction::none;

namespace {

// Used for the shift of the list, the window's width and its minimum width alike; these must
// agree. The tree and its scroll bar end at 200 and the shifted list starts at 205.
constexpr int32_t selector_tree_column = 200;
// Names are shortened to the list's width less 170 pixels (the icon, Date and Size), and the list
// is the client's width less 95: the first window leaves ordinary names 215 pixels, the smallest
// 160 (the first window of 301 pixels left them 36, "Sc..." of a name).
constexpr int32_t list_furniture = 95 + 170;
// 265 + 215 = 480 wide and 320 high, borders not counted.
constexpr int32_t first_width = list_furniture + 215, first_height = 320;
// 265 + 160 = 425 wide and 245 high, borders not counted. A stored place smaller than this is not
// used.
constexpr int32_t minimum_width = list_furniture + 160, minimum_height = 245;
// With the first size the client area covers 70 to 549 across and 50 to 369 down.
constexpr int32_t first_x = 70, first_y = 50;
// The name field's corners in the standard view (the advanced view moves it right).
constexpr int32_t name_x1 = 60, name_y1 = 5, name_y2 = 22;
constexpr int32_t preview_frame = 5;

tmenurecord* drive_menu = nullptr;
// Filled in step with drive_menu and cleared with it; the two must keep the same order.
std::vector<int32_t> drive_menu_drives;  // item n stands for drive_menu_drives[n - 1]
// Left, top, right and bottom, all inclusive. With 0, 0, -1, -1 the area is empty: its size comes
// out as 0 by 0 and no point lies in it.
int32_t preview_area[4] = {0, 0, -1, -1};

void act(tselectoraction a) { selector_action = a; }
void selector_ok_clicked() { act(tselectoraction::ok); }
void selector_cancel_clicked() { act(tselectoraction::cancel); }
void delete_clicked() { act(tselectoraction::remove); }
void rename_clicked() { act(tselectoraction::rename); }
void mkdir_clicked() { act(tselectoraction::make_folder); }
void recent_clicked() { act(tselectoraction::recent); }
void switch_clicked() { act(tselectoraction::switch_view); }

// Delete and Rename want an entry other than "..".
void entry_state(uint16_t& flags) {
  // The range test comes before the access, so no selection, or a number beyond the list, greys
  // the button.
  const int32_t s = file_list_selected;
  const bool usable = s >= 1 && s <= file_list_count() && file_list[static_cast<size_t>(s - 1)].name != "..";
  if (usable) flags &= static_cast<uint16_t>(~of_greyed);
  else flags |= of_greyed;
}

// The tree's procedure: a chosen folder becomes the list's folder.
void tree_chose(int32_t a, int32_t) {
  if ((a != -1 && a != 0) || tree_path.empty()) return;
  file_selector_dir = normal_folder(tree_path.view());
  // Reads the list directly instead of through read_folder_anew, which would also open the tree
  // along the folder, although the tree is what made this choice.
  read_directory();
  file_list_selected = 0;
  file_list_scroll = 0;
  redraw_selector();
}

void paint_preview(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  // Recorded even when there is no picture, because preview_upkeep asks for the size before it has
  // the first one loaded.
  preview_area[0] = x1, preview_area[1] = y1, preview_area[2] = x2, preview_area[3] = y2;
  if (!preview_picture) return;
  const int32_t w = preview_picture->width, h = preview_picture->height;
  // Centred, the + 1 making up for inclusive corners: an area 177 wide with a picture 100 wide
  // leaves (177 - 100) / 2 = 38 pixels on the left.
  const int32_t x = x1 + (x2 - x1 + 1 - w) / 2, y = y1 + (y2 - y1 + 1 - h) / 2;
  const int32_t f = preview_frame;
  // Four strips form the frame. The upper and lower ones include the corners and the side ones
  // span only the picture's height, so no pixel is darkened twice.
  darken_rect(x - f, y - f, x + w - 1 + f, y - 1, 60);
  darken_rect(x - f, y + h, x + w - 1 + f, y + h - 1 + f, 60);
  darken_rect(x - f, y, x - 1, y + h - 1, 60);
  darken_rect(x + w, y, x + w - 1 + f, y + h - 1, 60);
  put_image_clipped(x, y, preview_picture);
}

// The name field, the list, the two drop-down lists and the option rows, dx pixels right of their
// place in the standard view.
void add_list_objects(int32_t dx, int32_t name_right, int32_t h) {
  add_label(55 + dx, 9, tr("Name:"), text_color, 8);
  add_edit(name_x1 + dx, name_y1, name_right, name_y2, &chosen_file, ef_string);
  add_paint_area(5 + dx, 25, -90, -h - 46, updatefiles);
  // Ends 15 pixels above the painted area, level with the list's scroll bar, so the lowest strip
  // of the list takes no clicks.
  add_mouse_area(5 + dx, 25, -90, -h - 61, file_list_click);
  // Negative places count from the right and bottom edges, and h lifts everything above the option
  // rows. With a check box and a drop-down list h is 35, so this list runs from -76 to -59.
  add_dropdown(5 + dx, -h - 41, -75, -h - 24, drive_menu, &drive_item);
  add_dropdown(5 + dx, -h - 22, -75, -h - 5, file_types_menu, &chosen_file_type);
  appoptions(5 + dx);
}

void add_objects(int32_t window) {
  const int32_t h = option_rows_height();
  begin_objects();
  add_button(-67, 5, -7, 22, tr("OK"), selector_ok_clicked, 1);
  add_button(-67, 25, -7, 42, tr("Cancel"), selector_cancel_clicked, 0);
  add_state_button(-67, 50, -7, 67, tr("Delete"), delete_clicked, entry_state);
  add_state_button(-67, 70, -7, 87, tr("Rename"), rename_clicked, entry_state);
  add_button(-67, 90, -7, 107, tr("MkDir"), mkdir_clicked, 0);
  add_button(-67, 115, -7, 132, tr("Recent"), recent_clicked, 0);
  add_tip(-67, 50, -7, 67, tr("Delete file or directory"));
  add_tip(-67, 70, -7, 87, tr("Rename file or directory"));
  add_tip(-67, 90, -7, 107, tr("Create new directory"));
  add_tip(-67, 115, -7, 132, tr("View directory history"));

  // The list, name field and drop-down lists are built once in each page but work on the same
  // variables, so the name, selection and scroll offset survive a change of view.
  begin_page(0, 0, 0, 0, "", 1, &file_manager_view, of_greyed);
  add_button(5, 6, 20, 21, "<", switch_clicked, 0x10);
  add_tip(5, 6, 20, 21, tr("Advanced directory view"));
  add_list_objects(0, -87, h);
  end_page();

  begin_page(0, 0, 0, 0, "", 2, &file_manager_view, of_greyed);
  add_edit(4, 5, 184, 22, &tree_path, ef_string);
  add_paint_area(4, 25, 184, -5, draw_dir_tree);
  add_mouse_area(4, 25, 184, -5, dir_tree_click);
  add_scrollbar(187, 25, 200, -5, &dir_tree_scroll, 0, &dir_tree_max_scroll);
  // Lies two pixels inside the tree's area and so shares its space. The loop drops the picture
  // when the mouse comes over it, which frees the tree for use.
  add_paint_area(6, 27, 182, -7, paint_preview);
  add_toggle_button(187, 6, 200, 21, "i", tr("Show image preview"), &file_manager_preview, 0);
  add_button(205, 6, 220, 21, ">", switch_clicked, 0x10);
  add_tip(205, 6, 220, 21, tr("Standard file view"));
  add_list_objects(selector_tree_column, -90, h);
  end_page();

  // Outside both pages, and placed from the right edge, so one scroll bar serves both views.
  add_scrollbar(-88, 25, -75, -h - 61, &file_list_scroll, 0, &file_list_max_scroll);
  end_objects(window);
}

}  // namespace

// Must agree with the steps in appoptions: a kind that is not laid out there adds 0 here.
int32_t option_rows_height() {
  int32_t h = 0;
  for (const tfileoptionrow& row : file_option_rows)
    h += row.kind == option_row_checkbox ? 15 : row.kind == option_row_dropdown ? 20 : 0;
  return h;
}

void appoptions(int32_t x) {
  // Starts at the top of the block and works down, so the rows keep the caller's order. A check
  // box and then a drop-down list start at -35 and -20, and y ends at 0, the bottom edge.
  int32_t y = -option_rows_height();
  for (const tfileoptionrow& row : file_option_rows) {
    if (row.kind == option_row_checkbox) {
      add_checkbox(x, y, row.variable, row.caption.view(), 0);
      y += 15;
    } else if (row.kind == option_row_dropdown) {
      add_label(x + 55, y + 4, row.caption.view(), text_color, 8);
      add_dropdown(x + 60, y, x + 259, y + 17, row.menu, row.variable);
      y += 20;
    }
  }
}

void build_drive_menu() {
  // Without this, the drives of an earlier menu would stay in drive_menu_drives and the item
  // numbers would no longer match.
  free_drive_menu();
  current_face = 0;
  const int32_t column = drive_root_column();
  new_menu();
  drive_menu = get_current_menu();
  const uint32_t drives = logical_drives();
  for (int32_t d = 0; d < max_drives; ++d) {
    // Bit d stands for drive d. Absent drives get no item, so with bits 0, 2 and 3 set, items 1, 2
    // and 3 stand for drives 0, 2 and 3.
    if (!(drives & (1u << d))) continue;
    add_menu_item(drive_caption(d, column), 0);
    drive_menu_drives.push_back(d);
  }
}

void free_drive_menu() {
  free_menu(drive_menu);
  drive_menu_drives.clear();
}

// The inverse of drive_of_item: with drives 0, 2 and 3 listed, drive 2 gives item 2 and drive 1
// gives 0.
int32_t drive_item_of(int32_t drive) {
  const auto at = std::find(drive_menu_drives.begin(), drive_menu_drives.end(), drive);
  return at == drive_menu_drives.end() ? 0 : static_cast<int32_t>(at - drive_menu_drives.begin()) + 1;
}

int32_t drive_of_item(int32_t item) {
  if (item < 1 || item > static_cast<int32_t>(drive_menu_drives.size())) return -1;
  return drive_menu_drives[static_cast<size_t>(item - 1)];
}

int32_t create_selector_window(std::string_view title) {
  const tbordersizes& b = window_border_sizes;
  const twindowplacement& p = file_manager_placement;
  // The stored corners include the borders, as finish() copies them from the window table, while
  // create_window is given the area inside them.
  int32_t x1 = p.x1 + b.left, y1 = p.y1 + b.top, x2 = p.x2 - b.right, y2 = p.y2 - b.bottom;
  // Nothing stored yet (or nothing usable): the first place.
  if (x2 - x1 + 1 < minimum_width || y2 - y1 + 1 < minimum_height)
    x1 = first_x, y1 = first_y, x2 = first_x + first_width - 1, y2 = first_y + first_height - 1;
  // Done for a stored place as well as the first one, since a remembered place need not fit the
  // present desktop.
  keep_on_desktop(x1, y1, x2, y2);
  const int32_t window = create_window(x1, y1, x2, y2, title, wf_close | wf_resizable | wf_tool | wf_modal);
  if (window == 0) return 0;
  twinrecord& w = window_table[window];
  // The smallest size is kept with the borders included, unlike minimum_width, so they are added
  // here.
  w.min_width = b.left + minimum_width + b.right;
  w.min_height = b.top + minimum_height + b.bottom;
  // The loop turns the close box into a cancel, and finish() then reads the window's corners
  // before closing it.
  w.close_proc = leave_closing_to_loop;
  add_objects(window);
  return window;
}

// A place stored in the advanced view already includes the tree column. Without this step
// switchview would add another 200 pixels at each start: 700 goes to 500 here and back to 700
// there. The window never gets narrower than its minimum.
void narrow_for_standard_view() {
  twinrecord& w = window_table[file_selector_window];
  w.x2 = std::max(w.x2 - selector_tree_column, w.x1 + w.min_width - 1);
}

bool preview_area_contains(int32_t x, int32_t y) {
  return x >= preview_area[0] && x <= preview_area[2] && y >= preview_area[1] && y <= preview_area[3];
}

void preview_area_size(int32_t& width, int32_t& height) {
  width = preview_area[2] - preview_area[0] + 1;
  height = preview_area[3] - preview_area[1] + 1;
}

void switchview() {
  if (!window_in_use(file_selector_window)) return;
  twinrecord& w = window_table[file_selector_window];
  // The direction depends on file_manager_view alone, which is why choosefile sets it to 1 before
  // calling this to start in the advanced view.
  if (file_manager_view != 2) {
    w.x2 += selector_tree_column;
    // The minimum grows with the window, so the list can't be squeezed by the added column; the
    // way back takes off the same amount.
    w.min_width += selector_tree_column;
    // Widening moves only the right edge, which may then lie beyond the desktop.
    keep_on_desktop(w.x1, w.y1, w.x2, w.y2);
    app_adddefaultdirs();
    dir_tree_owner = file_selector_window;
    // The owner, the procedure and the path are set before the tree is opened and painted, so it
    // has them from the start.
    tree_chosen_hook = tree_chose;
    tree_path = file_selector_dir;
    file_manager_view = 2;
    open_tree_path(file_selector_dir.view(), false);
    redraw_selector();
    return;
  }
  // Kept for the last step, which must know how far the window used to reach.
  const int32_t old_x2 = w.x2;
  w.x2 -= selector_tree_column;
  w.min_width -= selector_tree_column;
  release_dir_tree();
  // Cleared together with the tree, as finish() does when the dialog ends in the advanced view.
  tree_chosen_hook = nullptr;
  free_image_buffer(preview_picture);
  // With no entry noted as shown, the same file's preview is loaded again when the user comes back
  // to the advanced view.
  previewed_entry = 0;
  // paint_preview no longer runs in the standard view, so the old area is emptied here instead of
  // staying as last painted.
  preview_area[0] = preview_area[1] = 0;
  preview_area[2] = preview_area[3] = -1;
  file_manager_view = 1;
  redraw_selector();
  // Repaints the strip the narrower window has uncovered: with the right edge going from 799 to
  // 599, columns 600 to 799.
  redraw_desktop_area(w.x2 + 1, w.y1, old_x2, w.y2);
}
