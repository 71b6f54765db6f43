// The support chat's window (see chat_window.h).
#include "services/online/chat_window.h"

#include <algorithm>
#include <string>

#include "app/config/settings_services.h"
#include "app/ui/message.h"
#include "gui/controls/object_stream.h"
#include "gui/draw/panel.h"
#include "gui/draw/skin_values.h"
#include "gui/draw/translucent.h"
#include "gui/interaction/dispatch.h"
#include "gui/surface/primitives.h"
#include "gui/surface/screen_clip.h"
#include "gui/text/font.h"
#include "gui/text/text_draw.h"
#include "gui/windows/redraw.h"
#include "gui/windows/window_table.h"
#include "os/input_state.h"
#include "os/translation.h"
#include "services/online/chat_state.h"

// Shows the support chat and passes the user's text to the polling thread. open_chat ties the edit
// line and scroll positions below to window objects and starts the thread; painting the message
// pane moves a typed line into chat_pending and wakes that thread. Both painters read the shared
// lists under chat_lock and recompute the scroll limits, which the wheel handler clamps against.
// The edit line and scroll values have no lock and belong to the GUI thread.
string255 chat_outgoing;
int32_t chat_message_scroll = 0, chat_message_scroll_max = 0;
int32_t chat_user_scroll = 0, chat_user_scroll_max = 0;

namespace {

constexpr int32_t chat_line_pitch = 15;
constexpr int32_t chat_wheel_step = 15;
// Must equal the user pane's left offset of -117 in open_chat, since chat_keys uses it to tell
// which pane the pointer is over.
constexpr int32_t chat_user_pane_width = 117;

// The faces and colours of a sender: the service's "*" and the client's own "**" stand out.
struct tchatsenderstyle {
  int32_t face;
  uint8_t r, g, b;
};

tchatsenderstyle chat_sender_style(std::string_view sender) {
  if (sender == "*") return {0, 0, 0, 64};
  if (sender == "**") return {0, 64, 0, 0};
  return {5, 0, 0, 0};
}

// Hands the field's line to the polling thread, which alone talks to the service.
void chat_hand_over_outgoing() {
  // Each paint of the message pane comes here, so an empty field must leave chat_pending alone;
  // otherwise a repaint would wipe a text still waiting to be sent.
  if (chat_outgoing.empty()) return;
  {
    std::lock_guard<std::mutex> hold(chat_lock);
    chat_pending = chat_outgoing.str();
  }
  chat_outgoing.clear();
  chat_wake.notify_all();
}

int32_t chat_clamp(int32_t value, int32_t maximum) { return std::max(0, std::min(value, maximum)); }

}  // namespace

void draw_chat_messages(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  // Runs before the lock below because it takes chat_lock itself, and one thread must not lock a
  // std::mutex twice.
  chat_hand_over_outgoing();
  draw_sunken_field(x1, y1, x2, y2);
  std::lock_guard<std::mutex> hold(chat_lock);
  if (chat_messages.empty()) return;
  x1 += 2;
  y1 += 2;
  x2 -= 2;
  push_clip(x1, y1, x2, y2);
  current_face = 5;
  int32_t widest = 0;
  for (const tchatmessage& m : chat_messages) widest = std::max(widest, text_width(m.sender.view()));
  const int32_t divider = x1 + widest + 10;
  // Darkened like the bevels' shadows rather than drawn in a fixed grey, so it suits any skin.
  darken_vline(divider, y1 + 2, y2 - 4, bevel_amounts[1]);
  int32_t lines = 0;
  // The lines are counted first because the scroll limit needs their total. Face and width
  // (divider + 5 to x2 - 5) must match the drawing below, or rows would overlap or leave gaps.
  for (tchatmessage& m : chat_messages) {
    current_face = chat_sender_style(m.sender.view()).face;
    m.line_count = count_wrapped_lines(divider + 5, 0, x2 - 5, 0, m.text.view());
    lines += m.line_count;
  }
  // The 9 is 6 pixels above the first row plus 3 below the last. With y1 = 6, y2 = 204 and 20
  // lines the limit is 300 + 6 - 204 + 9 = 111; scrolled fully, the rows start at -99 and end at
  // 201.
  chat_message_scroll_max = std::max(0, lines * chat_line_pitch + y1 - y2 + 9);
  chat_message_scroll = chat_clamp(chat_message_scroll, chat_message_scroll_max);
  int32_t y = y1 - chat_message_scroll + 6;
  for (auto it = chat_messages.rbegin(); it != chat_messages.rend(); ++it) {
    const tchatsenderstyle style = chat_sender_style(it->sender.view());
    const int32_t pixel = pack_color(style.r, style.g, style.b);
    // Skips messages wholly outside the pane, though y still advances past them. With y1 = 6, a
    // three-line message is drawn only while y is greater than -39.
    if (y1 - it->line_count * chat_line_pitch < y && y < y2 - 2) {
      current_face = style.face;
      draw_text_right(divider - 5, y, it->sender.view(), pixel);
      current_face = style.face;
      if (it->line_count > 1)
        draw_text_wrapped(divider + 5, y, x2 - 5, y2, it->text.view(), pixel);
      else
        draw_text_clipped(divider + 5, y, it->text.view(), pixel);
    }
    y += it->line_count * chat_line_pitch;
  }
  pop_clip();
}

void draw_chat_users(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  draw_sunken_field(x1, y1, x2, y2);
  x1 += 2;
  y1 += 2;
  x2 -= 2;
  y2 -= 2;
  push_clip(x1, y1, x2, y2);
  std::lock_guard<std::mutex> hold(chat_lock);
  int32_t groups = 0;
  std::string_view previous;
  for (const tchatuser& u : chat_users) {
    if (groups == 0 || u.group.view() != previous) ++groups;
    previous = u.group.view();
  }
  // A first group that is empty draws no heading but still counts, as the service's order has it.
  const int32_t users = static_cast<int32_t>(chat_users.size());
  // A group takes 20 pixels, 15 for its heading and 5 for the gap before it. Three users in two
  // named groups reserve 45 + 40 = 85, while the rows use 80 because the first heading has no gap.
  // The group count relies on the list being sorted by group.
  chat_user_scroll_max = std::max(0, users * chat_line_pitch + groups * 20 + y1 - y2 + 4);
  chat_user_scroll = chat_clamp(chat_user_scroll, chat_user_scroll_max);
  int32_t y = y1 - chat_user_scroll + 6;
  previous = {};
  bool first = true;
  for (const tchatuser& u : chat_users) {
    if (u.group.view() != previous) {
      if (!first) y += 5;
      current_face = 6;
      draw_text_clipped(x1 + 6, y, u.group.view(), pack_color(128, 128, 128));
      y += chat_line_pitch;
      previous = u.group.view();
    }
    first = false;
    current_face = 0;
    draw_text_clipped(x1 + 6, y, u.name.view(), text_color);
    y += chat_line_pitch;
  }
  pop_clip();
}

void chat_keys(int32_t window, int32_t key) {
  if (key != -1 && key != -2) return;
  const int32_t step = key == -1 ? -chat_wheel_step : chat_wheel_step;
  const twinrecord& w = window_table[window];
  if (mouse_x < w.x2 - window_border_sizes.right - chat_user_pane_width)
    chat_message_scroll = chat_clamp(chat_message_scroll + step, chat_message_scroll_max);
  else
    chat_user_scroll = chat_clamp(chat_user_scroll + step, chat_user_scroll_max);
  redraw_window(window);
}

// chat_window is cleared first so that the polling thread finds no window to redraw while it ends.
// close_proc is cleared before close_window so that closing does not lead back here. The caller
// must not hold chat_lock, which the ending thread needs to empty the lists.
void chat_close() {
  int32_t window = chat_window.load();
  chat_window = 0;
  chat_stop_polling();
  if (window_in_use(window)) {
    window_table[window].close_proc = nullptr;
    close_window(window);
  }
}

void open_chat() {
  if (chat_nick.empty()) {
    message(std::string("#") +
            std::string(tr("To be able to join support chat you need to setup your chat nick in Preferences first.")));
    return;
  }
  if (chat_window.load() != 0) chat_close();
  chat_outgoing.clear();
  chat_message_scroll = chat_message_scroll_max = chat_user_scroll = chat_user_scroll_max = 0;
  current_face = 0;
  const std::string label = std::string(chat_nick.view()) + ":";
  // The label (nick and colon) ends at w and the field starts 5 pixels later. With a 40-pixel nick
  // and a 4-pixel colon, w is 50 and the label starts at 6.
  const int32_t w = text_width(chat_nick.view()) + 10;
  int32_t x1, y1, x2, y2;
  place_window(520, 220, x1, y1, x2, y2);
  const int32_t window = create_window(x1, y1, x2, y2, tr("Chat"), wf_close | wf_resizable | wf_minimize);
  if (window == 0) return;
  twinrecord& record = window_table[window];
  record.min_width = 300;
  record.close_proc = chat_close;
  record.key_proc = chat_keys;
  // Object 1 is the text field's cursor area (the field is object 0): the automatic click lands in
  // the field, which then takes the typing.
  record.auto_click = 1;
  begin_objects();
  add_edit(w + 5, -21, -122, -4, &chat_outgoing, ef_string);
  add_label(w - text_width(label), -17, label, text_color, 0);
  add_paint_area(4, 4, -138, -24, draw_chat_messages);
  add_scrollbar(-135, 4, -122, -24, &chat_message_scroll, 0, &chat_message_scroll_max);
  add_paint_area(-117, 4, -20, -4, draw_chat_users);
  add_scrollbar(-17, 4, -4, -4, &chat_user_scroll, 0, &chat_user_scroll_max);
  end_objects(window);
  chat_window = window;
  show_window(window);
  // The thread starts before the field is clicked: the click runs the line editor until the user
  // leaves the field, and joining must not wait for that.
  chat_start_polling();
  replay_click(window);
}
