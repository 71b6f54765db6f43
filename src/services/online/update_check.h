// The update check: asks the update service ("UpdateService") whether a newer build exists, quietly
// on a worker thread at start-up (the answer becomes a notification) or on request from the Help
// menu (the answer becomes a message).
#pragma once
#include <string>
#include <string_view>

// What an answer says: an update with its build and date, or none.
struct tupdateanswer {
  bool update = false;
  std::string build;
  std::string date;
};

// The address asked: "UpdateService" + "/services/update.php?o=...&a=...&b=...&m=0&v=..."; empty
// while the setting is not an https address.
std::string update_request_address();
// Reads an answer body (only its first 255 characters count). Anything but an answer starting with
// "1", a separator and "build;date" is no update; control bytes and ";" leave build and date, which
// keep 32 characters at most.
tupdateanswer parse_update_answer(std::string_view body);
// The check itself on the calling thread: quiet queues a notification for an update and says
// nothing otherwise; not quiet shows a message either way.
void update_check_run(bool quiet);
// Quiet: runs the check on a worker thread of its own and returns at once (the program's exit ends
// a transfer still running); not quiet: runs it here.
void check_for_updates(bool quiet);
// Waits for a quiet check still running to end by itself.
void update_check_wait();
// Ends a quiet check still running: its transfer gives up and the thread is joined. The program's
// exit runs it.
void update_check_done();
