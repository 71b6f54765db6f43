// The notification queue (filled from worker threads under its lock) and the notification window:
// its placement, painting and click.
#include "app/ui/notification.h"

#include <new>

#include "app/ui/message.h"
#include "gui/controls/object_painter.h"
#include "gui/controls/object_stream.h"
#include "gui/draw/panel.h"
#include "gui/draw/skin_values.h"
#include "gui/interaction/dispatch.h"
#include "gui/surface/primitives.h"
#include "gui/surface/screen_clip.h"
#include "gui/text/font.h"
#include "gui/text/text_draw.h"
#include "gui/windows/redraw.h"
#include "gui/windows/window_table.h"
#include "os/cursors.h"
#include "os/memory.h"

std::vector<tnotification> notification_queue;
std::mutex notification_lock;

namespace {

constexpr int32_t wrap_width = 190;
constexpr int32_t link_click_height = 45;
const int32_t pointing_hand = cursor_link;

const tnotification* notification_of(int32_t window) {
  if (!window_in_use(window)) return nullptr;
  return static_cast<const tnotification*>(window_table[window].attached_block);
}

void paint_notification(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  const tnotification* n = notification_of(callback_window);
  primitive_table.hline_clipped(x1, x2, y1, help_border_color);
  primitive_table.hline_clipped(x1, x2, y2, help_border_color);
  primitive_table.vline_clipped(x1, y1, y2, help_border_color);
  primitive_table.vline_clipped(x2, y1, y2, help_border_color);
  draw_gradient_bar(x1 + 1, y1 + 1, x2 - 1, y2 - 1, 3);
  if (!n) return;
  push_clip(x1, y1, x2, y2);
  current_face = 1;
  draw_text(x1 + 5, y1 + 5, n->title, help_border_color);
  current_face = 0;
  draw_text_wrapped(x1 + 5, y1 + 23, x2 - 5, y2 - 5, n->text, help_border_color);
  if (n->link.size() > 0) {
    const tskinrgb& c = window_titlebar_color1;
    current_face = 0;
    draw_text(x1 + 5, y2 - 16, n->link,
              pack_color(static_cast<uint8_t>(c.r), static_cast<uint8_t>(c.g),
                         static_cast<uint8_t>(c.b)));
  }
  current_face = 0;
  pop_clip();
}

void click_notification(int32_t, int32_t mouse_y, int32_t, int32_t, int32_t, int32_t y2) {
  int32_t window = event_window;
  const tnotification* n = notification_of(window);
  if (n && n->link.size() > 0 && mouse_y > y2 - link_click_height) launch(n->link.str());
  close_window(window);
}

}  // namespace

void add_notification(std::string_view title, std::string_view text, std::string_view link) {
  tnotification n;
  n.title = title.substr(0, 255);
  n.text = text.substr(0, 255);
  n.link = link.substr(0, 255);
  std::lock_guard<std::mutex> guard(notification_lock);
  notification_queue.push_back(n);
}

int32_t notification_count() {
  std::lock_guard<std::mutex> guard(notification_lock);
  return static_cast<int32_t>(notification_queue.size());
}

void show_notification() {
  tnotification n;
  {
    std::lock_guard<std::mutex> guard(notification_lock);
    if (notification_queue.empty()) return;
    n = notification_queue.front();
    notification_queue.erase(notification_queue.begin());
  }
  current_face = 0;
  int32_t text_height = 15 * count_wrapped_lines(0, 0, wrap_width - 1, 0, n.text);
  if (n.link.size() > 0) text_height += 15;
  const int32_t x1 = desktop_area.x2 - 260, x2 = desktop_area.x2 - 50;
  const int32_t y1 = desktop_area.y1 + 30, y2 = desktop_area.y1 + 30 + 25 + text_height;
  // Fixed: without it the click dispatch takes a press near the top as a title-bar drag, and such
  // a click would move the notification instead of closing it.
  const int32_t window = create_window(x1, y1, x2, y2, "", wf_tool | wf_no_title | wf_fixed);
  if (window == 0) {
    // Every window slot is taken: the notification goes back to the front for the next pass.
    std::lock_guard<std::mutex> guard(notification_lock);
    notification_queue.insert(notification_queue.begin(), n);
    return;
  }
  // The window's attached block is a plain heap block, released with the window.
  tnotification* block = nullptr;
  mem_alloc(block, sizeof(tnotification));
  window_table[window].attached_block = new (block) tnotification(n);
  begin_objects();
  add_paint_area(0, 0, -1, -1, paint_notification);
  add_click_area(0, 0, -1, -1, click_notification);
  if (n.link.size() > 0) add_cursor_area(5, -21, -6, -6, &pointing_hand);
  end_objects(window);
  show_window(window);
}
