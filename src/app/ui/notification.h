// Notification pop-ups: small title-less windows in the desktop's top-right corner with a title, a
// word-wrapped text and an optional link, closed by a click (which first opens the link when it
// falls on its bottom part). Worker threads queue them with add_notification; the main loop shows
// one per pass with show_notification on the GUI thread.
#pragma once
#include <cstdint>
#include <mutex>
#include <string_view>
#include <vector>

#include "os/shortstr.h"

struct tnotification {
  string255 title;
  string255 text;
  string255 link;  // empty when none
};
static_assert(sizeof(tnotification) == 768, "tnotification: three counted strings of 255");

// Guarded by notification_lock: appended to by any thread, emptied from the front by the GUI thread.
extern std::vector<tnotification> notification_queue;
extern std::mutex notification_lock;

// Queues a notification (each text cut to 255 characters); callable from any thread.
void add_notification(std::string_view title, std::string_view text, std::string_view link);
// Shows the oldest queued notification, if any. GUI thread.
void show_notification();
// The size of the queue, read under the lock.
int32_t notification_count();
