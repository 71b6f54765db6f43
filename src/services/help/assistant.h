// The help assistant: the resizable "Assistant" window that shows one topic of "gavro.hlp" at a
// time, rendered from its small tag markup with word wrap, faces, rules, bullets, alignment and
// links, with a history for Back and a search field. GUI thread only.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "os/shortstr.h"

struct thelplink {
  int32_t x1, y1, x2, y2;  // relative to the page area once finished
  std::string target;
};

struct thelphistory {
  std::string topic;
  int32_t scroll;
};

extern int32_t assistant_window;
extern std::string help_text;
extern std::string help_topic;
extern int32_t help_scroll, help_page_height;
extern std::vector<thelplink> help_links;
extern std::vector<thelphistory> help_history;
extern int32_t help_going_back;
extern int32_t help_align;
extern int32_t help_link_pixel;
extern string255 help_search_text;

// The file the topics come from: program_folder + "/gavro.hlp".
std::string help_file_path();

void assistant_openpage(std::string_view topic);
void assistant_open();
void assistant_close();
void render_help_page(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
// x and y relative to the page area.
void help_click(int32_t x, int32_t y);
void help_cursor(int32_t x, int32_t y, int32_t& shape);
void help_keys(int32_t window, int32_t key);
void assistant_back();
bool assistant_back_greyed();
void assistant_search();

// Fills assistant_openpage_hook.
void help_assistant_setup();
