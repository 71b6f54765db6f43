// The image browser's run: the chooser with the panel, the rescans it asks for, and the opening of
// the chosen files (see browser.h).
#include <string>

#include "gui/dialogs/dir_chooser.h"
#include "gui/dialogs/dir_tree.h"
#include "gui/dialogs/file_selector.h"
#include "gui/interaction/popup_menu.h"
#include "gui/shell/status_bar.h"
#include "gui/surface/gui_settings.h"
#include "gui/windows/arrange.h"
#include "gui/windows/redraw.h"
#include "gui/windows/window_table.h"
#include "os/translation.h"
#include "plugins/files/image_open.h"
#include "render/canvas/image_window_hooks.h"
#include "services/import/browser.h"
#include "services/import/thumb_cache.h"
#include "services/import/thumb_loader.h"

namespace {

// The status bar's default text before the thumbnail message replaced it.
string255 browser_saved_default;
// True while status_default_text holds the loading message, so the saved text is taken once and
// put back once, however many folders are scanned in between.
bool browser_status_replaced = false;

void browser_restore_status() {
  if (!browser_status_replaced) return;
  status_default_text = browser_saved_default;
  browser_status_replaced = false;
  show_status_text("");
}

}  // namespace

// Replaces the whole list for the folder in tree_path. The loader is stopped before the entries
// are freed and started again only when the new list is complete and sorted, so it is not running
// while the list is rebuilt.
void browse_rescan(bool place_has_folder) {
  stop_thumbnail_loader();
  free_browse_entries();
  browse_scanning = true;
  browse_multi = false;
  browse_scroll = browse_scroll_max = browse_current = 0;
  // Without a folder the list stays empty: the chooser is redrawn that way, and neither the status
  // text nor the loader is touched.
  if (!place_has_folder || tree_path.empty()) {
    browse_scanning = false;
    if (dir_chooser_window) redraw_window(dir_chooser_window);
    return;
  }
  if (dir_chooser_window) redraw_window(dir_chooser_window);
  // Only the first rescan saves the text. A second one would save the loading message itself, and
  // browser_restore_status would then bring that back as the default.
  if (!browser_status_replaced) {
    browser_saved_default = status_default_text;
    browser_status_replaced = true;
  }
  status_default_text = tr("Loading thumbnails, please wait (press ESC to stop)...");
  show_status_text("");
  scan_browse_folder(std::string(tree_path.view()));
  browse_scanning = false;
  if (dir_chooser_window) redraw_window(dir_chooser_window);
  thumb_max_width = thumb_max_height = 0;
  start_thumbnail_loader();
}

// image_open is given no path here, so the folder and name go through file_selector_dir and
// chosen_file. Both are saved first and put back afterwards, which keeps the file selector's own
// state unchanged.
void open_browse_selection(const std::string& folder) {
  if (folder.empty() || (!browse_current && !browse_multi)) return;
  const string255 kept_folder = file_selector_dir, kept_file = chosen_file;
  file_selector_dir = folder;
  for (const tbrowseentry& e : browse_entries) {
    if (!e.selected) continue;
    chosen_file = e.name;
    // With several files chosen the third argument is false and the windows are cascaded after
    // each file; a single file passes true and leaves the arrangement alone.
    image_open(false, true, !browse_multi, 0);
    if (browse_multi) cascade_windows();
  }
  file_selector_dir = kept_folder;
  chosen_file = kept_file;
}

void browse_images(int32_t below_infobar) {
  thumbs_folder = thumbs_folder_default();
  string255 folder = browser_last_folder;
  browse_current = 0;
  browse_multi = false;
  browse_scroll = browse_scroll_max = 0;
  free_browse_entries();
  build_sort_menu();
  if (below_infobar && window_in_use(infobar_window)) {
    dir_chooser_fixed = -1;
    dir_chooser_fixed_x = 75;
    dir_chooser_fixed_y = window_table[infobar_window].y2 - 16;
  }
  if (folder.empty()) folder = "#";
  app_directorymanager(folder, "", dir_browser_width, dir_browser_height, draw_browser_panel, browse_images_clicked,
                       browse_images_options, &browse_scroll, &browse_scroll_max, 0);
  // The loader stops before anything is opened or freed. The selection must be opened before
  // free_browse_entries, because the chosen names exist only in browse_entries.
  stop_thumbnail_loader();
  browser_restore_status();
  // An empty folder after the chooser keeps the remembered one, and open_browse_selection then
  // returns at once.
  if (!folder.empty()) browser_last_folder = folder;
  open_browse_selection(std::string(folder.view()));
  free_browse_entries();
  free_menu(sort_menu);
}
