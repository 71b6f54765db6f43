// The set-up of the update check and the support chat: their routines into the start-up's and the
// menus' hooks, and their ending at the program's exit.
#pragma once

void online_setup();
