// Reading, sorting and the keys and clicks of the file selector's file list.
#include "gui/dialogs/file_list.h"

#include <SDL.h>

#include <algorithm>

#include "gui/dialogs/dialog_paths.h"
#include "gui/dialogs/dialog_text.h"
#include "gui/dialogs/file_selector_internal.h"
#include "gui/interaction/popup_menu.h"
#include "gui/surface/gui_settings.h"
#include "os/clock.h"
#include "os/cursors.h"
#include "os/event_pump.h"
#include "os/files.h"
#include "os/input_state.h"
#include "os/text_strings.h"

// Holds the state of the file list, fills it from a folder and answers clicks on it. A reading
// collects folders and files separately, sorts each group and joins them, then notes which drive
// and file type it was made for. Clicks translate a point to an entry number and change the
// selection, the marks and the name field, or open a folder. The selection and the marks are two
// separate states: multi_chosen tells which one counts, and an entry number is valid only until
// the next reading.
std::vector<tfilelistentry> file_list;
int32_t file_list_selected = 0;
int32_t file_list_scroll = 0;
int32_t file_list_max_scroll = 0;
int32_t file_list_page = 1;
int32_t file_list_out_of_view = 0;
int32_t file_list_second_click = 0;
int32_t multi_allowed = 0;
int32_t drive_item = 0;
int32_t listed_drive_item = 0;
int32_t listed_file_type = 0;
std::string image_extension_list;

namespace {

constexpr uint32_t list_busy_after_ms = 2000;

// ".." begins with a dot but is the way to the parent, so it does not count as hidden.
bool is_hidden_name(std::string_view name) { return name.size() > 1 && name[0] == '.' && name != ".."; }

bool listed_folder(std::string_view name) {
  if (name == ".") return false;
  if (is_hidden_name(name) && !show_hidden_files) return false;
  return show_backup_files || name == ".." || name.back() != '~';
}

tfilelistentry entry_of(const tfindrecord& r, bool folder) {
  tfilelistentry e;
  e.name = r.name.view();
  e.display_name = r.utf8_name.view();
  e.size = folder ? 0 : r.size;
  e.folder = folder ? -1 : 0;
  e.date = r.time;
  return e;
}

// The entry's name into the name field (folders give an empty field when only_files is set).
void name_to_field(int32_t entry, bool only_files) {
  const tfilelistentry& e = file_list[static_cast<size_t>(entry - 1)];
  if (only_files && e.folder) chosen_file = "";
  else chosen_file = e.name;
}

void select_entry(int32_t entry, bool only_files) {
  file_list_selected = entry;
  name_to_field(entry, only_files);
}

}  // namespace

// Both ends are entry numbers and are included; they are clamped to the list, and fewer than two
// entries need no work. 3..5 sorts the elements at indexes 2, 3 and 4.
void sort_file_list(int32_t first, int32_t last) {
  first = std::max(first, 1);
  last = std::min(last, file_list_count());
  if (first >= last) return;
  std::stable_sort(file_list.begin() + (first - 1), file_list.begin() + last,
                   [](const tfilelistentry& a, const tfilelistentry& b) { return name_less_upper(a.name, b.name); });
}

// "*.jpg; *.png\tPictures" gives "*.jpg" and "*.png". Without a menu, with a type number out of
// range or with nothing but blanks before the Tab, the result is "*.*", so it is never empty.
std::vector<std::string> file_type_patterns() {
  std::vector<std::string> patterns;
  if (file_types_menu && chosen_file_type >= 1 && chosen_file_type <= file_types_menu->count) {
    std::string_view caption = file_types_menu->items[chosen_file_type - 1].caption.view();
    caption = caption.substr(0, caption.find('\t'));
    size_t start = 0;
    while (start <= caption.size()) {
      size_t end = caption.find(';', start);
      if (end == std::string_view::npos) end = caption.size();
      std::string_view p = caption.substr(start, end - start);
      while (!p.empty() && p.front() == ' ') p.remove_prefix(1);
      while (!p.empty() && p.back() == ' ') p.remove_suffix(1);
      if (!p.empty()) patterns.emplace_back(p);
      // After the last pattern end equals the size, so start passes it and the loop ends.
      start = end + 1;
    }
  }
  if (patterns.empty()) patterns.emplace_back("*.*");
  return patterns;
}

bool name_matches_patterns(std::string_view name, const std::vector<std::string>& patterns) {
  for (const std::string& p : patterns)
    if (wildcard_match(p, name)) return true;
  return false;
}

// Only the part from the last dot counts. With the list ".jpg;.jpe;", "a.b.JPG" matches, while
// "a.jp" is searched as ";.JP;" and does not.
bool is_image_file_name(std::string_view name) {
  const size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || image_extension_list.empty()) return false;
  // ";.ext;" inside ";" + list + ";": a whole entry, never the beginning or end of a longer one.
  std::string wanted = ";";
  for (char c : name.substr(dot)) wanted += upper_char(c);
  wanted += ';';
  std::string list = ";";
  for (char c : image_extension_list) list += upper_char(c);
  if (list.back() != ';') list += ';';
  return list.find(wanted) != std::string::npos;
}

// The selection and the scroll offset are left as they were and may lie beyond the new list, so
// code that uses file_list_selected as an index checks its range first.
void read_directory() {
  multi_chosen = 0;
  file_list.clear();
  const uint32_t start = get_ticks();
  bool busy = false;
  const std::vector<std::string> patterns = file_type_patterns();
  // The files wait here while the folders are sorted; kept between readings, so that a large
  // folder read again finds its room made.
  static std::vector<tfilelistentry> files;
  files.clear();
  tfindrecord r;
  find_first(join_folder(file_selector_dir.view(), "*.*"), find_all, r);
  while (find_error == find_ok) {
    const std::string_view name = r.name.view();
    if (r.kind & find_kind_directory) {
      if (listed_folder(name)) file_list.push_back(entry_of(r, true));
    } else if ((show_hidden_files || !is_hidden_name(name)) && name_matches_patterns(name, patterns)) {
      files.push_back(entry_of(r, false));
    }
    // A quick reading never touches the cursor. Once one has taken more than 2000 ms, messages are
    // polled at every further entry.
    if (!busy && get_ticks() - start > list_busy_after_ms) {
      busy = true;
      set_cursor(cursor_busy);
    }
    if (busy) poll_messages();
    find_next(r);
  }
  find_close(r);
  // Counted before the files are appended, since this number is the border between the two sorted
  // groups. With 3 folders, ".." first, and 5 files, entries 2..3 and then 4..8 are sorted.
  const int32_t folders = file_list_count();
  // A leading ".." stays out of the sort, because a name such as "!old" would otherwise come
  // before it.
  sort_file_list(folders > 0 && file_list[0].name == ".." ? 2 : 1, folders);
  file_list.insert(file_list.end(), std::make_move_iterator(files.begin()), std::make_move_iterator(files.end()));
  files.clear();
  sort_file_list(folders + 1, file_list_count());
  set_cursor(cursor_arrow);
  // The painter compares these values with the current choices and reads the folder again when
  // they differ, so they must be set after every reading.
  listed_file_type = chosen_file_type;
  listed_drive_item = drive_item = drive_item_of(drive_of_folder(file_selector_dir.view()));
}

std::string file_size_text(int64_t bytes) { return std::to_string(bytes / 1024) + "k"; }

int32_t marked_count() {
  int32_t n = 0;
  for (const tfilelistentry& e : file_list) n += e.mark ? 1 : 0;
  return n;
}

// clear alone keeps the vector's memory; shrink_to_fit asks for it to be given back.
void free_file_list() {
  file_list.clear();
  file_list.shrink_to_fit();
}

// Each row answers on 16 of its 18 pixels, and the gap of two hits nothing. Unscrolled, y = 40
// gives offset 21 and row 2, while y = 35 gives offset 16 and no row.
int32_t file_row_at(int32_t y) {
  const int32_t offset = y + file_list_scroll - 19;
  if (offset < 0 || offset % file_row_pitch > 15) return 0;
  const int32_t row = offset / file_row_pitch + 1;
  return row <= file_list_count() ? row : 0;
}

void open_selected_folder() {
  if (file_list_selected < 1 || file_list_selected > file_list_count()) return;
  const tfilelistentry& e = file_list[static_cast<size_t>(file_list_selected - 1)];
  if (!e.folder) return;
  // ".." is resolved to the parent here, so that the folder's path does not grow by "/.." at each
  // step up.
  const std::string folder = e.name == ".." ? parent_folder(file_selector_dir.view())
                                            : join_folder(file_selector_dir.view(), e.name);
  enter_folder(folder);
}

void file_list_click(int32_t, int32_t y) {
  // Cleared at every click, so that an earlier second click cannot finish the selector later.
  file_list_second_click = 0;
  const int32_t row = file_row_at(y);
  if (row == 0) return;
  tfilelistentry& e = file_list[static_cast<size_t>(row - 1)];
  const bool ctrl = ctrl_down();
  if (row == file_list_selected) {
    if (e.folder) {
      open_selected_folder();
    } else if (ctrl) {
      file_list_selected = 0;
      e.mark = e.mark ? 0 : -1;
      // With multi_chosen 0 the painter clears the marks of the rows it draws, so a Ctrl click on
      // a single selected file ends with nothing selected.
      if (marked_count() < 2) multi_chosen = 0;
    } else {
      file_list_second_click = -1;
    }
  } else if (e.folder) {
    // The first click on a folder only selects it and leaves the name field alone; the second one
    // opens it.
    file_list_selected = row;
    multi_chosen = 0;
  } else if (ctrl && multi_allowed) {
    // The file selected so far joins the marks: with A selected, a Ctrl click on B marks both, and
    // the selection and the name field become empty. A selected folder is not marked.
    if (file_list_selected >= 1 && file_list_selected <= file_list_count() &&
        !file_list[static_cast<size_t>(file_list_selected - 1)].folder)
      file_list[static_cast<size_t>(file_list_selected - 1)].mark = -1;
    file_list_selected = 0;
    e.mark = e.mark ? 0 : -1;
    chosen_file = "";
    const int32_t marks = marked_count();
    multi_chosen = marks != 1 ? -1 : 0;
    // A single remaining mark becomes an ordinary selection again, with its name back in the
    // field.
    if (marks == 1)
      for (int32_t i = 1; i <= file_list_count(); ++i)
        if (file_list[static_cast<size_t>(i - 1)].mark) select_entry(i, false);
  } else {
    multi_chosen = 0;
    select_entry(row, false);
  }
  redraw_selector();
}
