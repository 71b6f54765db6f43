// The folder tree: an owner-drawn control that shows the places of the computer and the drives,
// and below them the folders, opened on demand. It serves the folder chooser ("Choose directory")
// and the advanced view of the file selector; one tree exists at a time and its state is global.
// Rows are numbered from 1. Paths are compared byte for byte. A folder reached again through a
// link (a link to a folder above it) is shown but never opened, so links cannot grow the tree
// without end. GUI thread only.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "gui/dialogs/dialog_icons.h"
#include "os/folder_ops.h"
#include "os/shortstr.h"

struct tdirnode {
  std::string name;   // the text shown
  std::string path;   // the folder; empty for a place without one ("My Computer")
  int32_t level = 0;  // 0 "My Computer", 1 the places and drives, one more a folder level below
  ticonkind icon = ticonkind::folder;        // folder: the open folder while expanded
  ticonkind child_icon = ticonkind::folder;  // given to children while child_icon_flag is set
  int32_t has_children = 0;  // -1: shows the expander
  int32_t expanded = 0;
  int32_t child_icon_flag = 0;
  tfolderidentity identity;  // of the folder, when known
  bool identity_known = false;
};

constexpr int32_t dir_tree_capacity = 4096;
constexpr int32_t dir_row_pitch = 18;
constexpr int32_t dir_indent = 15;

// Row n is dir_tree[n - 1]; at most dir_tree_capacity rows.
extern std::vector<tdirnode> dir_tree;
inline int32_t dir_tree_count() { return static_cast<int32_t>(dir_tree.size()); }
// The current row (0 none), the scroll offset and its largest value (pixels).
extern int32_t dir_tree_current;
extern int32_t dir_tree_scroll;
extern int32_t dir_tree_max_scroll;
// The path field's text: the current row's folder.
extern string255 tree_path;
// The window the tree belongs to (redrawn after clicks).
extern int32_t dir_tree_owner;
// Called when a row is chosen: (-1, -1) a row with a folder, or the tree opened at one; (-3, -3) a
// row without a folder; (-2, -2) the expander of a row without a folder. Filled by the file
// selector (gui/dialogs/file_selector_window.cpp) and the folder chooser
// (gui/dialogs/dir_chooser.cpp) while their tree is shown; nil otherwise.
extern void (*tree_chosen_hook)(int32_t a, int32_t b);
// Appended to chosen folders (with "/" between); empty in every use so far.
extern std::string tree_suffix;
// The tree area of the last paint (screen coordinates).
extern int32_t dir_tree_area[4];

// Starts the rows with the places ("My Computer", "Desktop", "My Documents", "My Pictures") and the
// drives.
void app_adddefaultdirs();
// Frees the rows and forgets the tree.
void release_dir_tree();
// Opens the row: its sub-folders (hidden ones as "ShowHiddenFiles" says) are inserted after it,
// sorted by name, while the tree has fewer than dir_tree_capacity rows; a row without any loses its
// expander. False when nothing was inserted. way names a sub-folder on the way to a folder being
// opened: it is inserted even when the tree is full (by one row per level of the way at most), so
// that the tree always reaches the folder.
bool expand_dir_node(std::string_view path, int32_t row, std::string_view way = {});
// Closes the row: the rows below it, to the next row of its level or above, are removed.
void collapse_dir_node(int32_t row);
// Makes the tree show the folder: every open row is closed, then the rows on the way are opened
// and the folder's row (or the deepest one that exists on the way) becomes current.
void open_tree_path(std::string_view path, bool redraw);
// The paint procedure and the mouse procedure (x, y relative to the area) of the tree.
void draw_dir_tree(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
void dir_tree_click(int32_t x, int32_t y);
