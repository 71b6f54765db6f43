// The image browser: the files of a folder as a sorted, scrollable grid of thumbnails in the
// panel of the folder chooser, with a selection, a status line, an options window and the opening
// of the chosen files. The state lives until the program ends; nothing is written to the
// configuration. GUI thread only; the thumbnails come from the loader (thumb_loader.h).
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "os/shortstr.h"

struct timagebuffer;

struct tbrowseentry {
  string255 name;                           // without folder
  int64_t size = 0;                         // bytes
  int32_t width = 0, height = 0;            // as the loader read it (possibly reduced)
  int32_t full_width = 0, full_height = 0;  // as stored in the file
  int32_t dpi = 0;
  bool selected = false;
  bool from_cache = false;                  // the thumbnail came from a cache file
  timagebuffer* thumbnail = nullptr;        // screen format; nil while none exists
};

// Entry i (1-based) is browse_entries[i - 1].
extern std::vector<tbrowseentry> browse_entries;
extern int32_t browse_current;  // 0 none
extern bool browse_multi;       // more than one entry selected
extern bool browse_scanning;
extern int32_t browse_scroll, browse_scroll_max;
extern int32_t browse_panel_width, browse_panel_height;
extern int32_t thumb_size;  // 16..256
extern int32_t thumb_max_width, thumb_max_height;
extern int32_t browse_sorting;  // 1 unsorted, 2 by file name, 3 by size
extern int32_t browse_show_names;  // a check box of the options window: non-zero shown
extern string255 browser_last_folder;
// The folder whose files the list holds.
extern std::string browse_folder;

constexpr int32_t sort_unsorted = 1, sort_by_name = 2, sort_by_size = 3;

int32_t browse_count();

// True when a readable, not import-only format without any of the skipped flags lists the name's
// extension (the text after the last "."), ASCII case ignored; the extension must equal one of the
// list's items. "Search only supported formats" skips none.
bool readable_format_lists(std::string_view name, uint32_t skipped_flags);
// readable_format_lists without the formats marked ff_no_thumbnails: the files the browser lists.
bool browsable_file(std::string_view name);
// Frees every thumbnail and empties the list; no entry is current or selected any more.
void free_browse_entries();
// Lists the folder's plain, visible files that browsable_file accepts, in directory order, then
// sorts them by browse_sorting (stable: equal keys keep their directory order).
void scan_browse_folder(const std::string& folder);
void sort_browse_entries(int32_t sorting);

// The grid: cell side, column pitch and row pitch.
int32_t browse_cell_size();
int32_t browse_row_pitch();
// Top-left corner of cell i (0-based) relative to the content's top-left corner, for content width
// inner_width, before scrolling.
void browse_cell_place(int32_t i, int32_t inner_width, int32_t& x, int32_t& y);
// The entry (1-based) whose cell holds the point of the content (before scrolling is applied the
// caller adds browse_scroll), 0 none.
int32_t browse_hit(int32_t x, int32_t y, int32_t inner_width);

// The status line: a multiple selection, the current entry, or the folder's totals.
std::string browse_status_text(std::string_view place_name);
// 123456 -> "123,456".
std::string grouped_number(int64_t n);

// Applies a click on entry i (1-based) with or without Ctrl; true when the click asks the chooser to
// close as with OK (a second plain click on the current entry).
bool browse_click_entry(int32_t i, bool ctrl);

// The procedures handed to the chooser.
void draw_browser_panel(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
void browse_images_clicked(int32_t x, int32_t y);
// The chooser's "Options" button: the modal window of thumbnail size, sorting and names.
void browse_images_options();
// Closes the options window and, when the chooser shows a folder, rescans it so the new size and
// order show at once. Also the window's close procedure.
void browse_options_close();
// The options window (0 while closed) and its drop-down of sort orders (ids 1..3 as browse_sorting),
// built while the browser runs.
extern int32_t browse_options_window;
struct tmenurecord;
extern tmenurecord* sort_menu;
void build_sort_menu();
// Sets every pixel of the rectangle whose x + y is even to the pixel.
void chessboard(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t pixel);

// Runs the browser modally and opens the chosen files; below_infobar (non-zero) places the chooser
// under the tool options bar.
void browse_images(int32_t below_infobar);
// Opens the selected entries of the folder (each through the file selector's variables, which are
// put back afterwards); cascades the windows after each file of a multiple selection.
void open_browse_selection(const std::string& folder);
