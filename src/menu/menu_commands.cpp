// The menus' table of commands whose owners are not built yet (see menu_commands.h).
#include "menu/menu_commands.h"

tmenucommands menu_commands{};
