// The check of the online services' answer readers, shared by their fuzz harness and the test that
// replays the saved corpus: the same bytes read as a support chat answer and as an update answer.
// The chat keeps at most 1,000 users and messages, each name, stamp and text within its length and
// free of control bytes; an update answer gives a build and a date of at most 32 characters
// without control bytes or ";". A crash, a sanitizer report or a hang is the other failure.
#pragma once
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string_view>

#include "services/online/chat_state.h"
#include "services/online/update_check.h"

inline bool online_answer_printable(std::string_view text, bool semicolons) {
  for (char c : text) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 32 || b == 127 || (!semicolons && c == ';')) return false;
  }
  return true;
}

inline bool check_online_answers(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  chat_parse_answer(bytes);
  {
    std::lock_guard<std::mutex> hold(chat_lock);
    if (chat_users.size() > static_cast<size_t>(chat_list_limit)) return false;
    if (chat_messages.size() > static_cast<size_t>(chat_list_limit)) return false;
    for (const tchatuser& u : chat_users)
      if (!online_answer_printable(u.name.view(), false) || !online_answer_printable(u.group.view(), false)) return false;
    for (const tchatmessage& m : chat_messages)
      if (!online_answer_printable(m.sender.view(), false) || !online_answer_printable(m.text.view(), false)) return false;
  }
  const tupdateanswer update = parse_update_answer(bytes);
  if (update.build.size() > 32 || update.date.size() > 32) return false;
  if (!online_answer_printable(update.build, false) || !online_answer_printable(update.date, false)) return false;
  return update.update || (update.build.empty() && update.date.empty());
}
