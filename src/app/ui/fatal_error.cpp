// The start-up's fatal end (see fatal_error.h).
#include "app/ui/fatal_error.h"

#include <cstdlib>

#include "app/config/console_log.h"
#include "gui/surface/screen.h"
#include "os/message_box.h"

// Logs the text first, then shows the box; the video is shut down only if video_ready is set.
void fatal_error(std::string_view text) {
  console_append(text);
  error_box(text);
  if (video_ready) etolvan_shutdown();
  std::exit(fatal_exit_code);
}
