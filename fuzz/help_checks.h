// The check of the help file reader that the fuzz harness (help_fuzz.cpp) and the corpus replay
// (tests/services/help) share: any bytes, read for a few topic names, give either a topic that lies
// inside the file or one of the reader's messages.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "services/help/help_file.h"

inline bool check_help_reader(const uint8_t* data, size_t size) {
  const std::string_view file(reinterpret_cast<const char*>(data), size);
  for (std::string_view topic : {"help", "INDEX", "a", "", "twelve_chars"}) {
    std::string text;
    std::string_view error;
    if (help_find_topic(file, topic, text, error)) {
      if (text.size() > size) return false;
    } else {
      bool known = false;
      for (std::string_view e : {help_error_open, help_error_magic, help_error_version, help_error_index,
                                 help_error_no_topic, help_error_topic_read})
        known = known || e == error;
      if (!known) return false;
    }
  }
  return true;
}
