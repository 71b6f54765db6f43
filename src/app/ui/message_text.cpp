// The "Messages" window for texts too long for a message: a heading, a scrolling view of the text,
// the prepared check box and an OK button; its close and key handling belong to the text viewer.
#include <SDL.h>

#include "app/ui/message.h"
#include "gui/controls/object_hooks.h"
#include "gui/controls/object_stream.h"
#include "gui/draw/skin_values.h"
#include "gui/interaction/dispatch.h"
#include "gui/windows/redraw.h"
#include "gui/windows/window_table.h"
#include "os/hooks.h"
#include "os/memory.h"
#include "os/translation.h"

void (*text_viewer_close_hook)() = nullptr;
void (*text_viewer_key_hook)(int32_t window, int32_t key) = nullptr;
int32_t messagetext_position = 0;
int32_t messagetext_maximum = 0;

namespace {

constexpr int32_t window_width = 440, window_height = 215;

void close_messagetext() {
  if (text_viewer_close_hook) {
    text_viewer_close_hook();
    return;
  }
  int32_t window = event_window;
  close_window(window);
}

void key_messagetext(int32_t window, int32_t key) {
  call_hook(text_viewer_key_hook, window, key);
}

}  // namespace

void messagetext(std::string_view heading, tfileblock* text) {
  int32_t x1, y1, x2, y2;
  place_window(window_width, window_height, x1, y1, x2, y2);
  const int32_t window = create_window(x1, y1, x2, y2, tr("Messages"), wf_close | wf_modal);
  if (window == 0) {
    void* block = text;
    mem_free(block);
    return;
  }
  twinrecord& w = window_table[window];
  w.attached_block = text;
  w.close_proc = close_messagetext;
  w.key_proc = key_messagetext;
  for (int32_t key : {SDLK_UP, SDLK_DOWN, SDLK_HOME, SDLK_END}) add_window_key(window, key);
  messagetext_position = 0;
  messagetext_maximum = 0;

  begin_objects();
  add_bitmap(5, 8, message_picture);
  add_label(45, 12, heading, text_color, 0);
  // The view ends above the separator: below it lie the check box and the OK button, and a line of
  // the text drawn there would run under the caption and could never be scrolled into sight.
  add_text_view(45, 27, -6, -31, text, &messagetext_position, &messagetext_maximum, 0);
  if (message_checkbox_flag) {
    add_checkbox(45, -17, message_checkbox_flag, message_checkbox_caption, 0);
    message_checkbox_flag = nullptr;
    message_checkbox_caption = "";
  }
  add_separator(0, -1, -27);
  add_button(-74, -21, -4, -4, tr("OK"), close_messagetext, 0);
  end_objects(window);
  show_window(window);
}

void messages_setup() { gui_message_hook = message; }
