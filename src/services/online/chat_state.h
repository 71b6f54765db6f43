// The support chat's data and its polling thread: the users and messages the chat service
// ("ChatService") last sent, the requests (join, send, poll, leave) and the reading of answers.
// The lists and the text waiting to be sent are shared between the polling thread and the GUI
// thread's painters under chat_lock; only the polling thread talks to the service.
#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "os/shortstr.h"

constexpr int32_t chat_list_limit = 1000;
constexpr int32_t chat_refresh_minimum = 2;  // seconds: a smaller "ChatRefresh" would flood the service

struct tchatuser {
  shortstr<16> name;
  shortstr<16> group;
};

struct tchatmessage {
  shortstr<16> sender;
  shortstr<14> stamp;  // kept, not shown
  string255 text;
  int32_t line_count;  // set by the message painter
};

// Guarded by chat_lock.
extern std::vector<tchatuser> chat_users;
extern std::vector<tchatmessage> chat_messages;
extern std::string chat_pending;  // handed over by the GUI, sent by the polling thread's next request
extern std::mutex chat_lock;
// Wakes the polling thread before its interval is over (a text to send, the window closed).
extern std::condition_variable chat_wake;
// Each opening of the window starts a new generation; a polling thread of an older one ends.
extern std::atomic<int32_t> chat_generation;
// Requests finished (answered or failed); chat_wake is notified after each.
extern std::atomic<int32_t> chat_request_count;
// Polling threads running (at most one once the previous generation has ended).
extern std::atomic<int32_t> chat_thread_count;

// Percent-encodes every byte but letters, digits and "-._~".
std::string chat_encode(std::string_view value);
// "Gavro <version>.<build> [Linux/x86_64]".
std::string chat_version_text();
// The request addresses under "ChatService" + "/services/chat.php"; empty while the setting is not
// an https address.
std::string chat_join_address(std::string_view nick);
std::string chat_send_address(std::string_view nick, std::string_view text);
std::string chat_poll_address();
std::string chat_leave_address(std::string_view nick);
// Reads an answer ("skip;n;name|group;...;m;sender|stamp|text;...") and replaces both lists: users
// sorted by group (the service's order kept within a group), control bytes dropped, at most
// chat_list_limit of each, counts that do not read as numbers taken as 0.
void chat_parse_answer(std::string_view text);
// Appends a message of the client's own (sender "**" for its notices); the oldest goes past the limit.
void chat_add_local_message(std::string_view sender, std::string_view text);
// One request of the polling thread of that generation: join, else send the pending text, else poll.
void chat_request(bool join, int32_t generation);
// The polling thread of one generation: joins, polls every "ChatRefresh" seconds (at least 2)
// until the generation ends, leaves, and empties the lists.
void chat_poll_thread(int32_t generation);
// Starts a polling thread of a new generation after ending (and waiting for) the one before.
void chat_start_polling();
// Ends the current generation's thread and waits for it (the window's closing, the program's exit).
void chat_stop_polling();
// The chat window, 0 while closed: written by the GUI thread, read by the polling thread for its
// redraw requests.
extern std::atomic<int32_t> chat_window;
