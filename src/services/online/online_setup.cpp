// The set-up of the update check and the support chat (see online_setup.h).
#include "services/online/online_setup.h"

#include <cstdlib>

#include "app/run/startup_hooks.h"
#include "menu/menu_commands.h"
#include "services/online/chat_state.h"
#include "services/online/chat_window.h"
#include "services/online/online_http.h"
#include "services/online/update_check.h"

namespace {

// A worker still talking to a service must not outlive the program's globals: its transfer is
// cut short and the thread joined.
void online_at_exit() {
  update_check_done();
  chat_window = 0;
  chat_stop_polling();
}

}  // namespace

void online_setup() {
  startup_hooks.check_for_updates = check_for_updates;
  menu_commands.open_chat = open_chat;
  static bool registered = false;
  if (!registered) std::atexit(online_at_exit);
  registered = true;
}
