// The message window: reads the text's marks, cuts it into lines, sizes and places the window and
// builds its objects; or queues the text while the screen cannot take a window.
#include "app/ui/message.h"
#include "os/translation.h"

#include <string>
#include <vector>

#include "gui/controls/object_stream.h"
#include "gui/draw/skin_values.h"
#include "gui/interaction/dispatch.h"
#include "gui/shell/question.h"
#include "gui/surface/screen.h"
#include "gui/text/font.h"
#include "gui/text/text_draw.h"
#include "gui/windows/redraw.h"
#include "gui/windows/window_table.h"

int32_t* message_checkbox_flag = nullptr;
string255 message_checkbox_caption;

namespace {

struct tmessagekind {
  char mark;  // 0: the default kind, whose first character stays
  const char* title;
  const tbmpimage* const* picture;     // a 32-bit picture, or
  const timagebuffer* const* icon;     // a palette icon with its key colour
  const int32_t* icon_key;
  int32_t icon_x, icon_y;
  int32_t margin;
  bool modal;
};

const tmessagekind message_kinds[] = {
    {'!', "Information", &information_picture, nullptr, nullptr, 4, 9, 60, false},
    {'#', "Information", &information_picture2, nullptr, nullptr, 4, 9, 60, true},
    {'&', "Comment", nullptr, &comment_icon, &comment_icon_key, 8, 12, 70, false},
    {'?', "Dialog tip", nullptr, &dialog_tip_icon, &dialog_tip_icon_key, 4, 9, 60, true},
    {'@', "System notice", &system_notice_picture, nullptr, nullptr, 4, 6, 80, true},
    {0, "Message", &message_picture, nullptr, nullptr, 4, 9, 60, true},
};

constexpr int32_t tag_length = 10;
constexpr int32_t line_pitch = 15;

const tmessagekind& kind_of(std::string_view& text) {
  for (const tmessagekind& k : message_kinds) {
    if (k.mark == 0) break;
    if (!text.empty() && text[0] == k.mark) {
      text.remove_prefix(1);
      return k;
    }
  }
  return message_kinds[std::size(message_kinds) - 1];
}

// The lines at each ';' (a final ';' adds none); the last line that fits takes the rest of the
// text with its breaks shown as spaces, so nothing the caller wrote goes unseen.
std::vector<std::string> message_lines(std::string_view text) {
  if (!text.empty() && text.back() == ';') text.remove_suffix(1);
  return split_text_lines(text, message_max_lines);
}

bool screen_busy() {
  return redraw_busy != 0 || (screen_surface != nullptr && screen_surface != primary_surface);
}

// A "^" text takes the prepared check box into the queue with it, as showing it would have: left
// prepared, the box would turn up in the next "^" message of a caller who prepared none, bound to a
// flag whose owner may be gone by then. Other texts show no box and keep none.
void defer(std::string_view text) {
  tdeferredmessage& e = deferred_messages[++deferred_message_count];
  e.text = text;
  const bool wants_box = !text.empty() && text[0] == '^';
  e.checkbox_flag = wants_box ? message_checkbox_flag : nullptr;
  e.checkbox_caption = wants_box ? message_checkbox_caption.view() : "";
  if (wants_box) message_checkbox_flag = nullptr;
}

void place_message(int32_t width, int32_t height, int32_t& x1, int32_t& y1, int32_t& x2,
                   int32_t& y2) {
  place_window(width, height, x1, y1, x2, y2);
  if (window_in_use(active_window)) {
    const twinrecord& w = window_table[active_window];
    if (w.title.view() != tr("Message") && w.title.view() != tr("Information")) {
      x1 = w.x1 + 12;
      y1 = w.y1 + 22;
      x2 = x1 + width - 1;
      y2 = y1 + height - 1;
    }
  }
  keep_on_desktop(x1, y1, x2, y2);
}

}  // namespace

void message(std::string_view text) {
  if (screen_busy() && deferred_message_count < max_deferred_messages) {
    defer(text);
    return;
  }
  const std::string_view as_given = text;
  bool checkbox = false;
  if (!text.empty() && text[0] == '^') {
    text.remove_prefix(1);
    checkbox = message_checkbox_flag != nullptr;
  }
  const tmessagekind& kind = kind_of(text);
  std::string title(tr(kind.title));
  if (kind.mark == '@' && !text.empty() && text[0] == '@') {
    text.remove_prefix(1);
    const std::string_view tag = text.substr(0, tag_length);
    title += " (" + std::string(tag) + ")";
    text.remove_prefix(tag.size());
  }
  const std::vector<std::string> lines = message_lines(text);
  const int32_t n = static_cast<int32_t>(lines.size());

  int32_t width = 0;
  for (const std::string& line : lines) {
    current_face = 0;
    width = std::max(width, kind.margin + text_width(line));
  }
  current_face = 0;
  const int32_t height = text.find(';') == std::string_view::npos ? 85 : 70 + line_pitch * n;

  int32_t x1, y1, x2, y2;
  place_message(width, height, x1, y1, x2, y2);
  const int32_t window =
      create_window(x1, y1, x2, y2, title, wf_close | (kind.modal ? wf_modal : 0));
  if (window == 0) {
    // Every window slot is taken: the message waits for the main loop to try again.
    if (deferred_message_count < max_deferred_messages) defer(as_given);
    return;
  }
  window_table[window].close_proc = message_ok;

  begin_objects();
  if (kind.picture) add_bitmap(kind.icon_x, kind.icon_y, *kind.picture);
  if (kind.icon && *kind.icon) add_image(kind.icon_x, kind.icon_y, *kind.icon, *kind.icon_key, 0);
  int32_t y = 18;
  for (const std::string& line : lines) {
    if (line.empty()) add_separator(kind.margin - 20, width - 15, y + 7);
    else add_label(kind.margin - 20, y, line, text_color, 0);
    y += line_pitch;
  }
  y += 7;
  if (checkbox) {
    add_checkbox(8, y + 4, message_checkbox_flag, message_checkbox_caption, 0);
    add_button(-67, y, -7, y + 16, tr("OK"), message_ok, 0);
    message_checkbox_flag = nullptr;
  } else {
    const int32_t middle = (width - 6) / 2;
    add_button(middle - 35, y, middle + 35, y + 16, tr("OK"), message_ok, 0);
  }
  end_objects(window);
  show_window(window);
}
