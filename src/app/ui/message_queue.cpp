// The messages queued while the screen was busy: shown again oldest first by the main loop, and
// newest first when a message window is closed.
#include "app/ui/message.h"

#include "gui/interaction/dispatch.h"
#include "gui/windows/window_table.h"

tdeferredmessage deferred_messages[max_deferred_messages + 1];
int32_t deferred_message_count = 0;

namespace {

// The entry's check box becomes the prepared one, then its text goes to message. The entry is
// copied out first: message may queue it again into the slot it came from.
void replay(const tdeferredmessage entry) {
  message_checkbox_flag = entry.checkbox_flag;
  message_checkbox_caption = entry.checkbox_caption;
  message(entry.text);
}

}  // namespace

void message_ok() {
  int32_t window = event_window;
  close_window(window);
  if (deferred_message_count <= 0) return;
  const tdeferredmessage newest = deferred_messages[deferred_message_count];
  deferred_messages[deferred_message_count] = tdeferredmessage{};
  --deferred_message_count;
  replay(newest);
}

void queue_message(std::string_view text) {
  if (deferred_message_count >= max_deferred_messages) return;
  tdeferredmessage& e = deferred_messages[++deferred_message_count];
  e.text = text;
  e.checkbox_flag = nullptr;
  e.checkbox_caption.clear();
}

void show_deferred_message() {
  if (deferred_message_count <= 0) return;
  const tdeferredmessage oldest = deferred_messages[1];
  for (int32_t i = 1; i < deferred_message_count; ++i) deferred_messages[i] = deferred_messages[i + 1];
  deferred_messages[deferred_message_count] = tdeferredmessage{};
  --deferred_message_count;
  replay(oldest);
}
