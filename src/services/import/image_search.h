// The image search: "Search for images..." finds files below a start folder by a part of their name,
// optionally by date, size and readable format, and lists them in a results window that opens them.
// It runs on the GUI thread folder by folder, pumping events once per entry so Esc stops it.
// The state lives until the program ends; nothing is stored.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "os/shortstr.h"

struct tsearchresult {
  string255 name;
  string255 folder;  // without the trailing "/" unless it is the root
  int64_t size = 0;  // bytes; files past 2 GB keep their size
  uint32_t date = 0; // packed date-time of the directory search
};

constexpr int32_t search_max_results = 5000;

extern int32_t search_window;
extern int32_t search_page;  // 1 short dialog, 2 with the extra options
extern string255 search_text;
extern string255 search_folder;
extern int32_t search_check_date;
extern int32_t search_newer_day, search_newer_month, search_newer_year;
extern int32_t search_older_day, search_older_month, search_older_year;
extern int32_t search_check_size;
extern int32_t search_min_size, search_max_size;  // inclusive
extern int32_t search_supported_only;
// Result i (1-based) is search_results[i - 1]; search_count follows its size.
extern std::vector<tsearchresult> search_results;
extern int32_t search_count;
extern int32_t search_selected;
extern bool search_running;
extern string255 search_current_folder;

// Whether the file is a hit under the current search settings (name, date, size and format).
bool search_hit(const std::string& name, int64_t size, uint32_t date);
// The text of a packed date-time as the results list shows it: "03/07/2004 09:05".
std::string search_date_text(uint32_t packed);
// The folder as a result shows it: no trailing "/" except for the root.
std::string search_result_folder(const std::string& folder);

// Searches the folder and its sub-folders into the results (a folder reached again through a link
// is searched once). Returns at once when search_running is false; Esc and the 5001st hit end the
// whole search by clearing it.
void search_images_run(const std::string& folder);
// Frees the results and forgets the folders searched.
void clear_search_results();

// The dialog, its buttons and its close procedure.
void search_images();
void search_images_apply();
void search_more_less();
void search_choose_folder();
void close_search_window();
// The results window's procedures.
void paint_search_row(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t row);
void paint_search_status(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
void search_open_state(uint16_t& flags);
void open_search_result();
void close_search_results();
