// The file list of the file selector: the reading of one folder into sorted entries, the painter
// of the list area with its three columns, the mouse procedure, and the navigation keys. It works
// on the selector's globals (gui/dialogs/file_selector.h) and on file_selector_dir. Entries are
// numbered from 1; the list has no fixed capacity. GUI thread only.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// One entry: a folder (".." first when the folder has a parent) or a file.
struct tfilelistentry {
  std::string name;          // as the file system gives it: paths, sorting, the name field
  std::string display_name;  // the same in UTF-8, shown in the list
  int64_t size = 0;          // bytes (files)
  int32_t folder = 0;        // -1 for a folder
  uint32_t date = 0;         // packed local date-time of the last change
  int32_t mark = 0;          // -1 while marked for multiple selection
};

// Entry n is file_list[n - 1].
extern std::vector<tfilelistentry> file_list;
inline int32_t file_list_count() { return static_cast<int32_t>(file_list.size()); }

// The row pitch of the list.
constexpr int32_t file_row_pitch = 18;

// The selected entry (0 none), the scroll offset and its largest value (pixels), the number of
// whole rows in view, how far the selected row lies outside the view (negative above, positive
// below, 0 when visible), and the flag of a second click on the selected file (the selector then
// finishes as with OK).
extern int32_t file_list_selected;
extern int32_t file_list_scroll;
extern int32_t file_list_max_scroll;
extern int32_t file_list_page;
extern int32_t file_list_out_of_view;
extern int32_t file_list_second_click;
// -1 while the caller allows marking several files.
extern int32_t multi_allowed;
// The drive-list item chosen in the selector and the one of the folder last read; the file type of
// the last reading. The painter reads the folder again when the user changed either list.
extern int32_t drive_item;
extern int32_t listed_drive_item;
extern int32_t listed_file_type;

// The image extensions the plug-in host knows, each with its dot and followed by ';'
// (".jpg;.jpe;.jpeg;"), matched ignoring case; files with one of them get the image-file icon.
// Empty until the host appends its formats.
extern std::string image_extension_list;
// True when the name's extension (with its dot) is a whole entry of image_extension_list.
bool is_image_file_name(std::string_view name);

// The size column's text: whole units of 1024 bytes and "k" (1023 bytes give "0k").
std::string file_size_text(int64_t bytes);

// Reads file_selector_dir with the selected file type's patterns into file_list: ".." first, the
// folders, then the matching files, each group sorted; hidden and backup entries as the settings
// say. An unreadable folder gives an empty list.
void read_directory();
// Sorts entries first..last by name, compared in upper case byte by byte; equal names keep their
// order.
void sort_file_list(int32_t first, int32_t last);
// The patterns of the selected file type (the caption up to its Tab, split at ';').
std::vector<std::string> file_type_patterns();
// True when the name matches one of the patterns.
bool name_matches_patterns(std::string_view name, const std::vector<std::string>& patterns);

// The paint procedure of the list area.
void updatefiles(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
// The mouse procedure of the list's mouse area (x, y relative to the area).
void file_list_click(int32_t x, int32_t y);
// The row a point of the mouse area (y relative to it) hits; 0 for none.
int32_t file_row_at(int32_t y);
// Navigation and type-ahead: true when the key was one of the list's.
bool file_list_key(int32_t symbol, int32_t character);
// Opens the selected folder ("..": the parent), as a second click on it does.
void open_selected_folder();
// Frees the list (after the caller has read the marked entries).
void free_file_list();
// The number of marked entries.
int32_t marked_count();

// The list area of the last paint (screen coordinates), and the layout it gives: the largest
// scroll offset (never below 0), the offset clamped to it, the page size and the selected row's
// distance from the view. The painter runs it; the keys run it again after they scroll.
extern int32_t file_list_area[4];
void file_list_layout();
// The screen line of row i's text at the current scroll offset, for the last paint's area.
int32_t file_row_line(int32_t row);
