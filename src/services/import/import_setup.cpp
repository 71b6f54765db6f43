// The set-up of the import services (see import_setup.h).
#include "services/import/import_setup.h"

#include "app/run/main_loop_hooks.h"
#include "gui/dialogs/file_selector.h"
#include "services/import/browser.h"
#include "services/import/file_preview.h"

void import_defaults() {
  thumb_size = 128;
  browse_sorting = sort_by_name;
  browse_show_names = true;
  browse_images_hook = browse_images;
  file_preview_hook = file_preview;
}
