// The set-up of the import services (see import_setup.h).
#include "services/import/import_setup.h"

#include "app/run/main_loop_hooks.h"
#include "gui/dialogs/file_selector.h"
#include "menu/menu_commands.h"
#include "os/os_startup.h"
#include "services/import/browser.h"
#include "services/import/file_preview.h"
#include "services/import/image_search.h"
#include "services/import/screen_capture.h"

// Writes the starting values into the browser's and search's globals and connects their entry
// points to the hooks and menu table. The search folder is taken from program_folder at this
// moment, so that must be set beforehand; calling this again would reset changed settings.
void import_defaults() {
  thumb_size = 128;
  browse_sorting = sort_by_name;
  browse_show_names = -1;
  browse_images_hook = browse_images;
  file_preview_hook = file_preview;
  search_page = 2;
  search_folder = program_folder;
  search_supported_only = -1;
  menu_commands.search_images = search_images;
  menu_commands.import_screencapture = import_screencapture;
}
