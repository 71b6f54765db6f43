// The rows of the folder tree: the places and drives, opening and closing rows, and opening the
// tree along a path.
#include "gui/dialogs/dir_tree.h"

#include <algorithm>

#include "gui/dialogs/dialog_paths.h"
#include "gui/dialogs/dialog_text.h"
#include "gui/surface/gui_settings.h"
#include "gui/windows/redraw.h"
#include "os/clock.h"
#include "os/cursors.h"
#include "os/drives.h"
#include "os/event_pump.h"
#include "os/files.h"
#include "os/folders.h"
#include "os/translation.h"

// Keeps the folder tree as one flat list of rows in display order, where a row's level gives its
// depth and its open subtree follows it directly with higher levels. Rows are numbered from 1, and
// 0 means none. app_adddefaultdirs fills in the places and drives, expand_dir_node and
// collapse_dir_node insert and remove rows below one row while keeping dir_tree_current on its
// folder, and open_tree_path combines them to reach a path. tree_path holds the current folder's
// text.
std::vector<tdirnode> dir_tree;
int32_t dir_tree_current = 0;
int32_t dir_tree_scroll = 0;
int32_t dir_tree_max_scroll = 0;
string255 tree_path;
int32_t dir_tree_owner = 0;
void (*tree_chosen_hook)(int32_t, int32_t) = nullptr;
std::string tree_suffix;
int32_t dir_tree_area[4] = {0, 0, 0, 0};

namespace {

constexpr uint32_t busy_after_ms = 1000;

// The row must lie in 1..dir_tree_count(); nothing is checked here. The reference ends when rows
// are inserted or the list is cleared.
tdirnode& node(int32_t row) { return dir_tree[static_cast<size_t>(row - 1)]; }

tdirnode place_row(std::string_view name, std::string_view path, int32_t level, ticonkind icon, bool expander) {
  tdirnode n;
  n.name = name;
  n.path = path;
  n.level = level;
  n.icon = icon;
  // -1 shows an expander without looking into the folder; expand_dir_node puts it back to 0 if no
  // subfolder turns up.
  n.has_children = expander ? -1 : 0;
  n.identity_known = !n.path.empty() && folder_identity(n.path, n.identity);
  return n;
}

ticonkind drive_icon(int32_t drive) {
  switch (drive_type(drive)) {
    // A removable drive with a label of its own is shown as a disk.
    case drive_removable: return drive_label(drive).view() == "None" ? ticonkind::removable : ticonkind::disk;
    case drive_network: return ticonkind::network;
    case drive_cdrom: return ticonkind::cdrom;
    default: return ticonkind::disk;
  }
}

// True when a row on the way up from the row (its parent, the parent's parent ... and, with
// include_self, the row itself) stands for the folder: opening it would show the same folders
// again, deeper and deeper.
bool on_the_way(int32_t row, const tfolderidentity& identity, bool include_self) {
  // Walks upwards and stops only at rows of a lower level than the last one taken, which are
  // exactly the ancestors; siblings and their subtrees are passed over. With include_self the
  // limit starts one higher, so for a row of level 3 it is 4 and the row itself is compared first.
  int32_t level = node(row).level + (include_self ? 1 : 0);
  for (int32_t r = row; r >= 1 && level > 0; --r) {
    const tdirnode& n = node(r);
    if (n.level >= level) continue;
    level = n.level;
    if (n.identity_known && n.identity == identity) return true;
  }
  return false;
}

// The first match wins, so a place such as the desktop, listed before the drives, is preferred to
// a drive with the same path.
int32_t row_of_path(std::string_view path) {
  for (int32_t r = 1; r <= dir_tree_count(); ++r)
    if (node(r).path == path) return r;
  return 0;
}

// The child of the row whose folder is the path; 0 when none.
int32_t child_row(int32_t row, std::string_view path) {
  const int32_t level = node(row).level;
  // The first row that is not deeper than the parent ends its subtree.
  for (int32_t r = row + 1; r <= dir_tree_count() && node(r).level > level; ++r)
    if (node(r).level == level + 1 && node(r).path == path) return r;
  return 0;
}

void make_current(int32_t row) {
  dir_tree_current = row;
  // Row 0 empties the path too, so the two stay in step.
  tree_path = row >= 1 ? std::string_view(node(row).path) : std::string_view();
}

}  // namespace

void app_adddefaultdirs() {
  dir_tree.clear();
  dir_tree_current = dir_tree_scroll = dir_tree_max_scroll = 0;
  string255 desktop, programs, personal, pictures, program_files;
  shell_folders(desktop, programs, personal, pictures, program_files);
  dir_tree.push_back(place_row(tr("My Computer"), "", 0, ticonkind::computer, false));
  const struct {
    std::string_view name;
    const string255& path;
    ticonkind icon;
  } places[] = {{tr("Desktop"), desktop, ticonkind::desktop},
                {tr("My Documents"), personal, ticonkind::folder},
                {tr("My Pictures"), pictures, ticonkind::folder}};
  // A place the system does not name gets no row.
  for (const auto& p : places)
    if (!p.path.empty()) dir_tree.push_back(place_row(p.name, p.path.view(), 1, p.icon, true));
  const uint32_t drives = logical_drives();
  for (int32_t d = 0; d < max_drives; ++d)
    if (drives & (1u << d)) dir_tree.push_back(place_row(drive_tree_name(d), drive_root(d).view(), 1, drive_icon(d), true));
}

void release_dir_tree() {
  dir_tree.clear();
  // clear keeps the memory reserved; this asks for it to be given back.
  dir_tree.shrink_to_fit();
  dir_tree_current = dir_tree_scroll = dir_tree_max_scroll = 0;
  dir_tree_owner = 0;
}

// Reads the subfolders of the row's folder and inserts them sorted below it. way, when not empty,
// is the child that must be listed even in a full tree. False when nothing was added; the row then
// loses its expander.
bool expand_dir_node(std::string_view path, int32_t row, std::string_view way) {
  if (row < 1 || row > dir_tree_count() || path.empty()) return false;
  const tdirnode parent = node(row);
  std::vector<tdirnode> children;
  // A row that stands for the same folder as one of its ancestors is not read at all, so its
  // children stay empty and it cannot be opened endlessly.
  if (!(parent.identity_known && on_the_way(row, parent.identity, false))) {
    const uint32_t start = get_ticks();
    bool busy = false;
    bool way_found = way.empty();
    tfindrecord r;
    find_first(join_folder(path, "*.*"), find_all, r);
    while (find_error == find_ok) {
      // A full tree takes no more folders, except the one on the way: the tree must reach its end.
      const bool full = dir_tree_count() + static_cast<int32_t>(children.size()) >= dir_tree_capacity;
      if (full && way_found) break;
      const std::string_view name = r.name.view();
      const bool dots = name == "." || name == "..";
      const bool on_way = !way_found && join_folder(path, name) == way;
      way_found = way_found || on_way;
      if ((r.kind & find_kind_directory) && !dots && (show_hidden_files || name[0] != '.') && (!full || on_way)) {
        tdirnode child;
        child.name = r.utf8_name.view();
        child.path = join_folder(path, name);
        child.level = parent.level + 1;
        // The icon passes on to the child together with its flag, so the whole subtree below
        // inherits it.
        if (parent.child_icon_flag) {
          child.icon = parent.child_icon;
          child.child_icon = parent.child_icon;
          child.child_icon_flag = parent.child_icon_flag;
        }
        child.identity_known = folder_identity(child.path, child.identity);
        // The row itself is included, since a child can lead straight back to it. Such a child is
        // listed, but without an expander.
        const bool loop = child.identity_known && on_the_way(row, child.identity, true);
        child.has_children = !loop && folder_has_subfolder(child.path, show_hidden_files) ? -1 : 0;
        // Longer paths are left out, because tree_path could not hold them whole.
        if (fits_counted(child.path)) children.push_back(std::move(child));
      }
      // Messages are handled between entries, so a large or slow folder does not stop the program
      // from answering.
      poll_messages();
      if (!busy && get_ticks() - start > busy_after_ms) {
        busy = true;
        set_cursor(cursor_busy);
      }
      find_next(r);
    }
    find_close(r);
  }
  tdirnode& opened = node(row);
  if (children.empty()) {
    opened.has_children = 0;
    set_cursor(cursor_arrow);
    return false;
  }
  // Names that differ only in the case of ASCII letters compare equal and keep the order in which
  // they were read.
  std::stable_sort(children.begin(), children.end(),
                   [](const tdirnode& a, const tdirnode& b) { return name_less_upper(a.name, b.name); });
  opened.expanded = -1;
  const int32_t added = static_cast<int32_t>(children.size());
  // Row numbers start at 1, so begin() + row is the place just after the row: row 3 has index 2
  // and its children start at index 3.
  dir_tree.insert(dir_tree.begin() + row, std::make_move_iterator(children.begin()),
                  std::make_move_iterator(children.end()));
  // With row 3 opened to 4 children, a current row 5 becomes 9.
  if (dir_tree_current > row) dir_tree_current += added;
  set_cursor(cursor_arrow);
  return true;
}

void collapse_dir_node(int32_t row) {
  if (row < 1 || row > dir_tree_count()) return;
  tdirnode& n = node(row);
  n.expanded = 0;
  int32_t last = row;
  while (last < dir_tree_count() && node(last + 1).level > n.level) ++last;
  const int32_t removed = last - row;
  if (removed == 0) return;
  dir_tree.erase(dir_tree.begin() + row, dir_tree.begin() + last);
  // Closing row 3 with rows 4 to 7 below it moves a current row 5 to 3, and a current row 9 to 5.
  // tree_path is not changed here.
  if (dir_tree_current > row && dir_tree_current <= last) dir_tree_current = row;
  else if (dir_tree_current > last) dir_tree_current -= removed;
  if (dir_tree_current > dir_tree_count()) dir_tree_current = 0;
}

// Closes all open rows, then opens the tree down to the path and makes the last row reached
// current. If a folder on the way is missing, that is the nearest one above it; if no row is
// found, the current row is not set anew.
void open_tree_path(std::string_view path, bool redraw) {
  const std::string target = normal_folder(path);
  // Closing a row removes only rows after it, so going forward stays valid while the count
  // shrinks.
  for (int32_t r = 1; r <= dir_tree_count(); ++r)
    if (node(r).expanded) collapse_dir_node(r);
  int32_t row = row_of_path(target);
  if (row == 0 && !target.empty() && target[0] == '/') {
    // The nearest folder on the way that has a row; the root's row at the latest.
    std::string way = target;
    int32_t start = 0;
    while (start == 0) {
      // parent_folder gives "/" for "/", so without this the search would never end.
      if (way == "/") break;
      way = parent_folder(way);
      start = row_of_path(way);
    }
    // A drive index of -1 is raised to 0, the root.
    if (start == 0) start = row_of_path(std::string(drive_root(std::max(drive_of_folder(target), 0)).view()));
    // Down from there, one folder at a time, until the target's row exists or a folder is missing.
    row = start;
    while (row != 0 && node(row).path != target) {
      const std::string here = node(row).path;
      if (target.compare(0, here.size(), here) != 0) break;
      // From "/home" towards "/home/a/b" the search starts at 6 and finds the slash at 7, which
      // gives "/home/a". On the last step no slash is found and the whole target is taken. From
      // "/" it starts at 1, past the root's own slash.
      const size_t next_slash = target.find('/', here == "/" ? 1 : here.size() + 1);
      const std::string next = target.substr(0, next_slash);
      int32_t child = child_row(row, next);
      // A row that is already open is not expanded again, as that would insert its children twice.
      if (child == 0 && !node(row).expanded) {
        expand_dir_node(here, row, next);
        child = child_row(row, next);
      }
      if (child == 0) break;
      row = child;
    }
  }
  if (row != 0) make_current(row);
  if (redraw) redraw_window(dir_tree_owner);
}
