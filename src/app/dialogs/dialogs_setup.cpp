// The set-up of the program's own windows (see dialogs_setup.h).
#include "app/dialogs/dialogs_setup.h"

#include "app/dialogs/library_popups.h"
#include "app/dialogs/palette_tray.h"
#include "app/run/command_line.h"
#include "app/run/main_loop_hooks.h"
#include "app/run/startup_hooks.h"
#include "gui/shell/status_bar.h"

// Stores this layer's tray, palette and command-line functions in hook variables that other units
// call through, then leaves the brush library's hooks to library_popups_setup.
void dialogs_setup() {
  statusbar_hook = draw_statusbar_tray;
  statusbar_tray_click_hook = statusbar_tray_click;
  startup_hooks.load_palette_file = load_palette_file;
  startup_hooks.open_command_line_files = open_command_line_files;
  library_popups_setup();
}
