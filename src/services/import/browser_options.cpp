// The image browser's options window: thumbnail size, sort order and names under the thumbnails
// (see browser.h).
#include "gui/controls/object_stream.h"
#include "gui/dialogs/dir_chooser.h"
#include "gui/dialogs/dir_tree.h"
#include "gui/draw/skin_values.h"
#include "gui/interaction/popup_menu.h"
#include "gui/windows/redraw.h"
#include "gui/windows/window_table.h"
#include "os/translation.h"
#include "services/import/browser.h"

int32_t browse_options_window = 0;
tmenurecord* sort_menu = nullptr;

void browse_rescan(bool place_has_folder);

void build_sort_menu() {
  free_menu(sort_menu);
  new_menu();
  for (const char* caption : {"unsorted", "by filename", "by size"}) add_menu_item(tr(caption), 0);
  sort_menu = get_current_menu();
}

void browse_images_options() {
  if (window_in_use(browse_options_window)) return;
  if (!sort_menu) build_sort_menu();
  int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  // Wide enough for the longest sort order, "by filename", to show whole in its list.
  place_window(220, 114, x1, y1, x2, y2);
  browse_options_window = create_window(x1, y1, x2, y2, tr("Options..."), wf_close | wf_modal);
  if (browse_options_window == 0) return;
  window_table[browse_options_window].close_proc = browse_options_close;
  begin_objects();
  add_label(8, 12, tr("Thumbnail size:"), text_color, 0);
  add_int_spin(110, 8, 210, 25, &thumb_size, 16, 256, 0);
  add_label(8, 36, tr("File sorting:"), text_color, 0);
  add_dropdown(110, 32, 210, 49, sort_menu, &browse_sorting);
  add_checkbox(8, 58, &browse_show_names, tr("Show file names"), 0);
  add_separator(4, -5, -27);
  add_button(-64, -22, -5, -5, tr("OK"), browse_options_close, 0);
  end_objects(browse_options_window);
  show_window(browse_options_window);
}

void browse_options_close() {
  close_window(browse_options_window);
  // The field's arrows keep the size in range, but typed text may not.
  if (thumb_size < 16) thumb_size = 16;
  if (thumb_size > 256) thumb_size = 256;
  if (browse_sorting < sort_unsorted || browse_sorting > sort_by_size) browse_sorting = sort_by_name;
  if (dir_chooser_window && !tree_path.empty()) browse_rescan(true);
}
