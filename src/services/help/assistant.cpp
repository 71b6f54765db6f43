// The help assistant's window, its topic loading, history, keys and buttons (see assistant.h).
#include "services/help/assistant.h"

#include <SDL.h>

#include <algorithm>

#include "app/config/settings_panels.h"
#include "app/run/main_loop_hooks.h"
#include "app/ui/message.h"
#include "app/ui/text_viewer.h"
#include "gui/controls/object_stream.h"
#include "gui/draw/skin_values.h"
#include "gui/interaction/dispatch.h"
#include "gui/surface/primitives.h"
#include "gui/surface/screen.h"
#include "gui/windows/redraw.h"
#include "gui/windows/window_table.h"
#include "os/cursors.h"
#include "os/os_startup.h"
#include "os/shell.h"
#include "os/translation.h"
#include "services/help/help_file.h"

// Shows one help topic at a time in a window and keeps a way back through the topics seen. Links,
// Back and the hook all load a topic through assistant_openpage, which reads the text before it
// touches the window, the history or the scroll position. Each paint by render_help_page refills
// help_links and help_page_height, and clicks, the cursor, the keys and the scroll bar work from
// those values. The state lives in globals, so opening and closing the window must reset it.
int32_t assistant_window = 0;
std::string help_text;
std::string help_topic;
// help_page_height holds the farthest scroll offset, not the height of the text. The painter adds
// help_scroll back in, so the result does not depend on the current scroll: with y2 = 200 and the
// text ending at y = 300 unscrolled it is 300 - 200 + 5 = 105, and at scroll 50 it is 50 + 250 -
// 200 + 5 = 105.
int32_t help_scroll = 0, help_page_height = 0;
std::vector<thelplink> help_links;
std::vector<thelphistory> help_history;
int32_t help_going_back = 0;
int32_t help_align = 1;
int32_t help_link_pixel = 0;
string255 help_search_text;

namespace {

// Equal to help_line_step of the page painter, so one key press or wheel step moves the page by
// one text line.
constexpr int32_t assistant_line_step = 14;

// The cursor area's shape procedure takes the area's rectangle too; the page needs only the point.
void assistant_cursor_area(int32_t x, int32_t y, int32_t, int32_t, int32_t, int32_t, int32_t& shape) {
  help_cursor(x, y, shape);
}

void assistant_back_state(uint16_t& flags) {
  if (assistant_back_greyed()) flags |= of_greyed;
}

void assistant_close_button() { assistant_close(); }

bool assistant_is_web_target(std::string_view target) {
  // The comparison is case-sensitive, which works because help_next_token turns whole tags, link
  // targets included, into lower case.
  for (std::string_view scheme : {"http:", "https:", "ftp:", "mailto:"})
    if (target.substr(0, scheme.size()) == scheme) return true;
  return false;
}

}  // namespace

std::string help_file_path() { return std::string(program_folder.view()) + "/gavro.hlp"; }

// Opens a topic for links, Back and the hook. On the way forward the page being left is pushed
// with its scroll; on the way back the last entry is popped instead and its scroll restored.
// Leaving "a" at scroll 40 for "b" stores {a, 40}; Back then shows "a" at 40 and does not store
// "b".
void assistant_openpage(std::string_view topic) {
  std::string text;
  std::string_view error;
  if (!help_read_topic(help_file_path(), topic, text, error)) {
    // A failed Back keeps its history entry, so the shown page and the way back both stay.
    help_going_back = 0;
    message(tr(error));
    return;
  }
  // Reached only after a successful read, so a missing topic leaves the old page intact. The old
  // rectangles go at once because they belong to the replaced text; the next paint builds new
  // ones.
  help_text = std::move(text);
  help_links.clear();
  if (assistant_window == 0 || !window_in_use(assistant_window)) {
    assistant_open();
    // Set after assistant_open, which clears help_topic along with the history.
    help_topic = std::string(topic);
    redraw_window(assistant_window);
    return;
  }
  if (!help_topic.empty() && help_going_back == 0) help_history.push_back({help_topic, help_scroll});
  if (help_going_back != 0 && !help_history.empty()) {
    help_scroll = help_history.back().scroll;
    help_history.pop_back();
  } else {
    help_scroll = 0;
  }
  help_going_back = 0;
  help_topic = std::string(topic);
  redraw_window(assistant_window);
}

// Brings an existing window to the front with its page and history unchanged; otherwise resets the
// state and builds a new window.
void assistant_open() {
  if (assistant_window != 0 && window_in_use(assistant_window)) {
    if (window_table[assistant_window].minimized) restore_window(assistant_window);
    activate_window(assistant_window);
    return;
  }
  help_going_back = 0;
  help_history.clear();
  help_topic.clear();
  help_scroll = 0;
  help_page_height = 0;
  help_search_text.clear();
  help_link_pixel = pack_color(0, 0, 63);

  const twindowplacement& stored = assistant_window_placement;
  int32_t x1, y1, x2, y2;
  // A stored rectangle counts only if it has a positive width and height. Otherwise the window
  // starts near the bottom right corner of the screen, 140 by 190 pixels.
  if (stored.x2 > stored.x1 && stored.y2 > stored.y1) {
    x1 = stored.x1, y1 = stored.y1, x2 = stored.x2, y2 = stored.y2;
  } else {
    x1 = screen_max_x - 150, y1 = screen_max_y - 215, x2 = screen_max_x - 10, y2 = screen_max_y - 25;
  }
  keep_on_desktop(x1, y1, x2, y2);
  assistant_window = create_window(x1, y1, x2, y2, tr("Assistant"), wf_close | wf_resizable | wf_minimize);
  if (assistant_window == 0) return;
  assistant_window_placement.window = assistant_window;
  twinrecord& w = window_table[assistant_window];
  w.min_width = 160;
  w.workspace = 0;
  w.close_proc = assistant_close_button;
  w.key_proc = help_keys;

  // Room for the scroll bar, with 14 as the width when there is no skin image for it: s is then
  // 15, the page ends 17 pixels from the right edge and the bar starts 15 from it.
  const int32_t s = (scrollbar_v_top ? scrollbar_v_top->width : 14) + 1;
  begin_objects();
  // Painting, clicks and cursor must share one rectangle, since link rectangles are kept relative
  // to the painted area and compared with the points the other two receive.
  add_paint_area(0, 1, -s - 2, -29, render_help_page);
  add_mouse_area(0, 1, -s - 2, -29, help_click);
  add_cursor_callback(0, 1, -s - 2, -29, assistant_cursor_area, 1);
  add_scrollbar(-s, 1, -1, -29, &help_scroll, 0, &help_page_height);
  add_separator(0, -1, -26);
  add_state_button(2, -21, 57, -4, tr("B~ack"), assistant_back, assistant_back_state);
  add_edit(60, -21, -57, -4, &help_search_text, ef_string);
  add_button(-54, -21, -4, -4, tr("S~earch"), assistant_search, 0);
  end_objects(assistant_window);
  for (int32_t key : {int32_t(SDLK_UP), int32_t(SDLK_DOWN), int32_t(SDLK_HOME), int32_t(SDLK_END),
                      int32_t(SDLK_PAGEUP), int32_t(SDLK_PAGEDOWN), int32_t(SDLK_BACKSPACE),
                      int32_t(SDLK_b), int32_t(SDLK_s)})
    add_window_key(assistant_window, key);
  show_window(assistant_window);
}

// Stores the window's place for the next opening, then drops the page and history even if the
// window was already gone.
void assistant_close() {
  if (assistant_window != 0 && window_in_use(assistant_window)) {
    // The rectangle is stored as create_window takes it, without the frame, so that the window
    // does not grow by its frame at every opening.
    const twinrecord& w = window_table[assistant_window];
    const tbordersizes& b = window_border_sizes;
    assistant_window_placement.x1 = w.x1 + b.left;
    assistant_window_placement.y1 = w.y1 + b.top;
    assistant_window_placement.x2 = w.x2 - b.right;
    assistant_window_placement.y2 = w.y2 - b.bottom;
    close_window(assistant_window);
  }
  assistant_window = 0;
  assistant_window_placement.window = 0;
  help_text.clear();
  help_text.shrink_to_fit();
  help_links.clear();
  help_history.clear();
}

void help_click(int32_t x, int32_t y) {
  const thelplink* hit = nullptr;
  // A link wrapped over several lines has one rectangle per line, all with the same target. Where
  // rectangles overlap, the later one wins.
  for (const thelplink& l : help_links)
    if (x >= l.x1 && x <= l.x2 && y >= l.y1 && y <= l.y2) hit = &l;
  if (!hit) return;
  const std::string target = hit->target;  // the open below replaces the links
  if (assistant_is_web_target(target)) shell_execute(target, "", shell_mode_open);
  else assistant_openpage(target);
}

// Without text or links the caller's shape stays as it was; otherwise it becomes 20 over a link
// and 1 elsewhere.
void help_cursor(int32_t x, int32_t y, int32_t& shape) {
  if (help_text.empty() || help_links.empty()) return;
  shape = 1;
  for (const thelplink& l : help_links)
    if (x >= l.x1 && x <= l.x2 && y >= l.y1 && y <= l.y2) shape = 20;
}

void help_keys(int32_t window, int32_t key) {
  // Each branch keeps the offset between 0 and help_page_height: at 95 with a limit of 100, a step
  // down gives 109, cut to 100. Keys not handled here return without a redraw.
  if (key == wheel_key_up || key == SDLK_UP) help_scroll = std::max(0, help_scroll - assistant_line_step);
  else if (key == wheel_key_down || key == SDLK_DOWN)
    help_scroll = std::max(0, std::min(help_scroll + assistant_line_step, help_page_height));
  else if (key == SDLK_HOME) help_scroll = 0;
  else if (key == SDLK_END) help_scroll = std::max(0, help_page_height);
  else return;
  redraw_window(window);
}

void assistant_back() {
  if (help_history.empty()) return;
  help_going_back = -1;
  // A copy is needed because assistant_openpage pops this history entry before it has finished
  // using the topic name.
  const std::string topic = help_history.back().topic;
  assistant_openpage(topic);
}

bool assistant_back_greyed() { return help_history.empty(); }

void assistant_search() {
  if (help_search_text.len == 0) {
    message(tr("Please enter your search criteria first."));
    return;
  }
  set_cursor(3);
  message(tr("No topics found matching your criteria."));
  set_cursor(1);
}

void help_assistant_setup() { assistant_openpage_hook = assistant_openpage; }
