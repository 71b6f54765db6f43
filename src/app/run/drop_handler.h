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
// the call as before it. The drop is always released.
void drop_callback(intptr_t handle);

// A path split for opening: the name is what follows the last '/', the folder what precedes it; a
// file in the root gets the folder "/".
void split_open_path(std::string_view path, string255& folder, string255& name);
