// The support chat's data and polling thread (see chat_state.h).
#include "services/online/chat_state.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>

#include "app/config/settings_services.h"
#include "app/dialogs/build_info.h"
#include "gui/windows/window_table.h"
#include "os/translation.h"
#include "services/online/online_http.h"

// The users, the messages and chat_pending are shared between threads, and chat_lock must be held
// to touch them.
std::vector<tchatuser> chat_users;
std::vector<tchatmessage> chat_messages;
// The text waiting to be sent, empty when there is none. A non-empty value ends the polling
// thread's wait early.
std::string chat_pending;
std::mutex chat_lock;
std::condition_variable chat_wake;
// Each polling thread serves one number. Starting and stopping both raise it, and a thread that
// finds a different number here winds up.
std::atomic<int32_t> chat_generation{0};
std::atomic<int32_t> chat_thread_count{0};
// Counts finished requests, failed ones included.
std::atomic<int32_t> chat_request_count{0};
std::atomic<int32_t> chat_window{0};

namespace {

std::thread chat_thread;
// The nick and interval of the running thread, taken when it starts: Preferences may change the
// settings meanwhile on the GUI thread.
std::string chat_session_nick;
// In seconds, as the wait and the failure notice use it.
int32_t chat_session_refresh = chat_refresh_minimum;
// Whether the generation being served is still the current one, read by a running transfer.
thread_local int32_t chat_my_generation = 0;

// Compares with a thread-local number, so the answer means something only on a thread that has set
// chat_my_generation first.
bool chat_generation_over() { return chat_generation.load() != chat_my_generation; }

std::string chat_strip_controls(std::string_view text) {
  std::string out;
  for (char c : text) {
    // Without the cast, bytes from 128 up could be negative and be dropped as controls, which
    // would break UTF-8 text.
    const auto b = static_cast<unsigned char>(c);
    if (b >= 32 && b != 127) out.push_back(c);
  }
  return out;
}

std::string chat_address(std::string_view query) {
  std::string root(chat_service.view());
  // A rejected root gives an empty address, which chat_request treats as a failed connection and
  // the leaving step skips.
  if (!online_https_address(root)) return {};
  while (!root.empty() && root.back() == '/') root.pop_back();
  return root + "/services/chat.php" + std::string(query);
}

// The field at the cursor (up to the next ";") and the cursor past it; empty at the end.
std::string_view chat_next_field(std::string_view text, size_t& at) {
  // After the last field the cursor stands one past the size. In "a;b" it goes 0, 2, 4, and the
  // call at 4 returns an empty field instead of letting substr throw.
  if (at > text.size()) return {};
  const size_t end = std::min(text.find(';', at), text.size());
  std::string_view field = text.substr(at, end - at);
  at = end + 1;
  return field;
}

// Empty text or a non-digit gives 0. The limit is tested after each digit, so a long number stops
// at chat_list_limit before it can overflow.
int32_t chat_read_count(std::string_view field) {
  int64_t n = 0;
  if (field.empty()) return 0;
  for (char c : field) {
    if (c < '0' || c > '9') return 0;
    n = n * 10 + (c - '0');
    if (n > chat_list_limit) return chat_list_limit;
  }
  return static_cast<int32_t>(n);
}

// Splits at the first "|"; the rest when there is none is empty.
std::string_view chat_split(std::string_view& field) {
  const size_t bar = field.find('|');
  std::string_view head = field.substr(0, bar);
  field = bar == std::string_view::npos ? std::string_view() : field.substr(bar + 1);
  return head;
}

void chat_redraw() {
  // Read once, so the handle tested is also the handle used if the window changes meanwhile.
  const int32_t window = chat_window.load();
  if (window != 0) queue_redraw(window);
}

}  // namespace

std::string chat_encode(std::string_view value) {
  static const char hex[] = "0123456789ABCDEF";
  std::string out;
  for (char c : value) {
    // The unsigned value keeps both hex indexes within 0 to 15: the byte C3 becomes "%C3", a space
    // "%20".
    const auto b = static_cast<unsigned char>(c);
    if ((b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') || c == '-' ||
        c == '.' || c == '_' || c == '~') {
      out.push_back(c);
    } else {
      out.push_back('%');
      out.push_back(hex[b >> 4]);
      out.push_back(hex[b & 15]);
    }
  }
  return out;
}

std::string chat_version_text() {
  return std::string("Gavro ") + program_version() + "." + program_build() + " [Linux/x86_64]";
}

std::string chat_join_address(std::string_view nick) {
  return chat_address("?n=" + chat_encode(nick) + "&v=" + chat_encode(chat_version_text()) + "&o=Linux");
}

std::string chat_send_address(std::string_view nick, std::string_view text) {
  std::string message(text);
  // The semicolon separates the fields of an answer, so "a;b" is sent as "a:b".
  std::replace(message.begin(), message.end(), ';', ':');
  return chat_address("?n=" + chat_encode(nick) + "&m=" + chat_encode(message));
}

std::string chat_poll_address() { return chat_address(""); }

std::string chat_leave_address(std::string_view nick) {
  return chat_address("?n=" + chat_encode(nick) + "&a=logout");
}

// Reads a skipped field, a user count, that many "name|group" fields, a message count and that
// many "sender|stamp|text" fields. The new lists replace the old ones whole, so notices added by
// chat_add_local_message last until the next answer.
void chat_parse_answer(std::string_view text) {
  const std::string clean = chat_strip_controls(text);
  const std::string_view all(clean);
  size_t at = 0;
  chat_next_field(all, at);  // not used
  std::vector<tchatuser> users;
  const int32_t n = chat_read_count(chat_next_field(all, at));
  // The second condition ends the loop when the count promises more fields than the text holds.
  for (int32_t i = 0; i < n && at < all.size(); ++i) {
    std::string_view field = chat_next_field(all, at);
    tchatuser user;
    user.name = chat_split(field);
    user.group = chat_split(field);
    users.push_back(user);
  }
  // The stable sort keeps users of one group in the order the answer gave them.
  std::stable_sort(users.begin(), users.end(), [](const tchatuser& a, const tchatuser& b) {
    return a.group.view() < b.group.view();
  });
  std::vector<tchatmessage> messages;
  const int32_t m = chat_read_count(chat_next_field(all, at));
  for (int32_t i = 0; i < m && at < all.size(); ++i) {
    std::string_view field = chat_next_field(all, at);
    tchatmessage message{};
    message.sender = chat_split(field);
    message.stamp = chat_split(field);
    // What remains after two splits is the text, so a "|" inside a message survives.
    message.text = field;
    message.line_count = 1;
    messages.push_back(message);
  }
  // Parsing is done before the lock is taken, so readers wait only for two swaps. The lock is also
  // released before the old lists are destroyed, being declared after them.
  std::lock_guard<std::mutex> hold(chat_lock);
  chat_users.swap(users);
  chat_messages.swap(messages);
}

void chat_add_local_message(std::string_view sender, std::string_view text) {
  tchatmessage message{};
  message.sender = sender;
  message.text = chat_strip_controls(text);
  message.line_count = 1;
  std::lock_guard<std::mutex> hold(chat_lock);
  // At the limit the oldest message makes room for the new one.
  if (static_cast<int32_t>(chat_messages.size()) >= chat_list_limit) chat_messages.erase(chat_messages.begin());
  chat_messages.push_back(message);
}

void chat_request(bool join, int32_t generation) {
  chat_my_generation = generation;
  const std::string& nick = chat_session_nick;
  std::string address;
  if (join) {
    address = chat_join_address(nick);
  } else {
    std::string text;
    {
      std::lock_guard<std::mutex> hold(chat_lock);
      // The swap also empties chat_pending; otherwise the next wait would end at once and send the
      // same text again.
      text.swap(chat_pending);
    }
    address = text.empty() ? chat_poll_address() : chat_send_address(nick, text);
  }
  std::string body;
  if (!address.empty() && online_get(address, body, chat_generation_over)) {
    chat_parse_answer(body);
  } else if (!chat_generation_over()) {
    char seconds[16];
    std::snprintf(seconds, sizeof seconds, "%d", chat_session_refresh);
    std::string notice(tr("Failed to connect, retry in %s seconds."));
    const size_t place = notice.find("%s");
    // A translation without "%s" is shown unchanged.
    if (place != std::string::npos) notice.replace(place, 2, seconds);
    chat_add_local_message("**", notice);
  }
  {
    std::lock_guard<std::mutex> hold(chat_lock);
    // Raised under the lock so that a thread waiting on chat_wake for this count cannot miss the
    // change between its test and its sleep.
    chat_request_count.fetch_add(1);
  }
  chat_wake.notify_all();
  chat_redraw();
}

void chat_poll_thread(int32_t generation) {
  chat_my_generation = generation;
  chat_request(true, generation);
  while (!chat_generation_over()) {
    const auto interval = std::chrono::seconds(chat_session_refresh);
    {
      std::unique_lock<std::mutex> hold(chat_lock);
      // Ends when the interval has passed, text is pending or the generation is over. The
      // condition is tested again after each wake, so a stray one sends nothing.
      chat_wake.wait_for(hold, interval, [] { return chat_generation_over() || !chat_pending.empty(); });
    }
    if (chat_generation_over()) break;
    chat_request(false, generation);
  }
  // Leaving is not cancelled by the generation's end, only by the program's exit.
  chat_my_generation = chat_generation.load();
  std::string body;
  const std::string address = chat_leave_address(chat_session_nick);
  if (!address.empty()) online_get(address, body);
  {
    // Done before the thread ends, so the lists are already empty when the join in
    // chat_stop_polling returns.
    std::lock_guard<std::mutex> hold(chat_lock);
    chat_users.clear();
    chat_messages.clear();
    chat_pending.clear();
  }
  chat_thread_count.fetch_sub(1);
}

void chat_start_polling() {
  // The old thread has been joined when this returns, so the session's nick and interval can be
  // changed without a lock.
  chat_stop_polling();
  chat_session_nick = std::string(chat_nick.view());
  chat_session_refresh = std::max(chat_refresh, chat_refresh_minimum);
  // fetch_add returns the earlier number, so 1 is added to get the one this thread serves.
  const int32_t generation = chat_generation.fetch_add(1) + 1;
  // Counted before the thread exists, so its own decrement cannot come first.
  chat_thread_count.fetch_add(1);
  chat_thread = std::thread(chat_poll_thread, generation);
}

void chat_stop_polling() {
  {
    std::lock_guard<std::mutex> hold(chat_lock);
    // Changed under the lock; otherwise it could fall between the waiting thread's test and its
    // sleep, and the wake would be lost until the interval ran out.
    chat_generation.fetch_add(1);
  }
  chat_wake.notify_all();
  // Waits until the thread has sent its leave request, so the caller can be held up by the
  // network. The lock is released by now, as the thread needs it to finish.
  if (chat_thread.joinable()) chat_thread.join();
}
