// The texts a test reads back from the GUI library's windows: a window's labels in stream order, and
// the messages shown now or queued.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "app/ui/message.h"
#include "gui/controls/object_stream.h"
#include "gui/windows/window_table.h"

// The labels of a window, in stream order.
inline std::vector<std::string> window_labels(int32_t window) {
  std::vector<std::string> out;
  const uint8_t* p = window_table[window].objects;
  while (p && p[0] != ot_end) {
    const uint8_t* payload = p + object_header_size;
    if (p[0] == ot_label) out.emplace_back(reinterpret_cast<const char*>(payload + 5), payload[4]);
    p += object_header_size + p[1];
  }
  return out;
}

// The labels of every window open now but `except`, each followed by the separator.
inline std::string labels_of_every_window(const std::string& separator, int32_t except = 0) {
  std::string text;
  for (int32_t w = 1; w <= max_windows; ++w)
    if (window_in_use(w) && w != except)
      for (const std::string& label : window_labels(w)) text += label + separator;
  return text;
}

// The texts of the message windows open now and of the queued messages, each with its lines joined
// by ';'.
inline std::vector<std::string> shown_messages() {
  std::vector<std::string> out;
  for (int32_t w = 1; w <= max_windows; ++w) {
    if (!window_in_use(w)) continue;
    const std::string title = window_table[w].title.str();
    if (title != "Message" && title != "Information") continue;
    std::string joined;
    for (const std::string& line : window_labels(w)) joined += (joined.empty() ? "" : ";") + line;
    out.push_back(joined);
  }
  for (int32_t i = 1; i <= deferred_message_count; ++i) out.push_back(deferred_messages[i].text);
  return out;
}
