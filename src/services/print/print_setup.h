// The printing unit's set-up: its defaults, and the hooks through which the menus, the main loop's
// shortcut, shutdown, the library lists, System information and Preferences reach it.
#pragma once

void print_setup();
