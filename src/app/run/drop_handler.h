// Files dropped on the program's window from the desktop: each is opened exactly as if it had been
// chosen in the open dialog (its folder and name put into the file selector's path variables, then
// the open procedure called without a dialog), and the drop is released whatever happens to it.
// GUI thread only.
#pragma once
#include <cstdint>
#include <string_view>

#include "os/shortstr.h"

// The main loop's handler of a drop (drop_callback_hook). While a modal window is active nothing is
// opened and the user is told why. The file selector's folder and chosen name are the same after
// the call as before it. Each file opens through open_named_file (app/run/command_line.h), so a
// folder or name longer than 255 bytes is refused with a message. The drop is always released.
void drop_callback(intptr_t handle);

