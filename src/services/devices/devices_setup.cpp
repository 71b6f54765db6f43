// The set-up of the scanner input (see devices_setup.h).
#include "services/devices/devices_setup.h"

#include "app/dialogs/dialog_hooks.h"
#include "app/run/main_loop_hooks.h"
#include "app/run/startup_hooks.h"
#include "menu/menu_commands.h"
#include "services/devices/scanner.h"
#include "services/devices/tablet.h"

// Only stores function pointers and touches no device: start-up, shutdown, the dialogs and the
// menus later call the scanner and tablet routines through these hooks, which must be filled
// before they are used.
void devices_setup() {
  startup_hooks.twain_init = twain_init;
  startup_hooks.twain_list = twain_list_devices;
  twain_done_hook = twain_done;
  scanner_source_count_hook = scanner_source_count;
  scanner_source_name_hook = scanner_source_name;
  menu_commands.twain_acquire = twain_acquire;
  startup_hooks.wintab_init = wintab_init;
  wintab_done_hook = wintab_done;
}
