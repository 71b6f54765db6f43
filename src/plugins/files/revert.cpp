// File > Revert: the image is closed without the save question and read again from its file into a
// window of the old size and place (see image_open.h).
#include <string>

#include "gui/dialogs/file_selector.h"
#include "gui/interaction/dispatch.h"
#include "gui/surface/gui_settings.h"
#include "gui/windows/desktop.h"
#include "gui/windows/window_table.h"
#include "image/records/images.h"
#include "os/hooks.h"
#include "plugins/files/image_open.h"
#include "plugins/files/image_slot.h"

void revert_image(int32_t image) {
  timagerecord* r = image_record(image);
  if (!r || image_file_path[image].empty()) return;
  const string255 kept_folder = file_selector_dir, kept_file = chosen_file;
  const string255 folder = image_file_folder[image], name = image_file_path[image];
  const int32_t window = r->window;
  const tpixelrect rect = window_in_use(window) ? window_rect(window) : tpixelrect{};
  const int32_t was_modified = r->modified;
  r->modified = 0;
  if (window_in_use(window)) {
    close_button_window = window;
    call_hook(window_table[window].close_proc);
  }
  if (image_table[image].in_use) {
    // The close was refused while an effect works on the image; without the document unit's close
    // procedure the image outlives its window and is given back here.
    if (effect_jobs[image].active) {
      image_table[image].modified = was_modified;  // kept open: its changes must still ask to be saved
      return;
    }
    release_image_slot(image);
  }
  file_selector_dir = folder;
  chosen_file = name;
  const int32_t reopened = image_open(false, true, false, 0);
  const timagerecord* again = image_record(reopened);
  if (again && window_in_use(again->window)) {
    if (rect.x2 > rect.x1) {
      twinrecord& w = window_table[again->window];
      w.x1 = rect.x1;
      w.y1 = rect.y1;
      w.x2 = rect.x2;
      w.y2 = rect.y2;
    }
    redraw_desktop();
  }
  file_selector_dir = kept_folder;
  chosen_file = kept_file;
}
