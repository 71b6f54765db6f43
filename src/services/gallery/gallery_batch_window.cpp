// The gallery dialog's "Batch process..." window: the list of folders of a batch run with Add, Add
// subs, Remove and Close.
#include <string>

#include "app/ui/message.h"
#include "gui/controls/object_stream.h"
#include "gui/draw/draw_helpers.h"
#include "gui/draw/skin_values.h"
#include "gui/surface/primitives.h"
#include "gui/text/font.h"
#include "gui/text/text_draw.h"
#include "gui/windows/redraw.h"
#include "gui/windows/window_table.h"
#include "os/files.h"
#include "os/text_paths.h"
#include "os/text_strings.h"
#include "os/translation.h"
#include "services/gallery/gallery_dialog.h"
#include "services/gallery/gallery_settings.h"

// Edits the batch list in place: the list box reads gallery_batch through pointers and
// paint_batch_row, while the buttons change the array and then redraw. Rows are counted from 1 but
// gallery_batch.items from 0, so row n is items[n - 1], and a selection of 0 means no row.
// Choosing a folder also moves gallery_settings.Source, so the next choice starts from there.
// Closing the window sets batch_mode by whether the list still has entries.
int32_t batch_options_window = 0;

namespace {

constexpr int32_t batch_row_height = 15;

// The folder chooser starting at Source; a chosen folder becomes Source (the dialog is redrawn).
// False when cancelled.
bool choose_batch_folder(string255& chosen) {
  chosen = gallery_settings.Source;
  gallery_choose_folder(chosen);
  if (chosen.empty()) return false;
  gallery_settings.Source = chosen;
  if (window_in_use(photo_gallery_window)) redraw_window(photo_gallery_window);
  return true;
}

bool batch_full() { return gallery_batch.BatchCount >= gallery_batch_max; }

void tell_batch_full() {
  message(format_ansi(tr("The batch list holds at most %s folders."), std::to_string(gallery_batch_max)));
}

// Needs a free place, so callers test batch_full first. With two folders listed, the new one goes
// to items[2], then BatchCount and selected both become 3. A folder already in the list is added
// again.
void append_batch_item(std::string_view folder) {
  gallery_batch_allocate();
  gallery_batch.items[gallery_batch.BatchCount] = folder;
  ++gallery_batch.BatchCount;
  gallery_batch.selected = gallery_batch.BatchCount;
}

void redraw_batch() {
  if (window_in_use(batch_options_window)) redraw_window(batch_options_window);
}

}  // namespace

void batch_options() {
  if (window_in_use(batch_options_window)) return;
  // A list left from an earlier opening is shown again with its folders and selection; only a
  // missing one is created and zeroed.
  if (!gallery_batch.items) {
    gallery_batch_allocate();
    gallery_batch.BatchCount = 0;
    gallery_batch.selected = 0;
  }
  int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  place_window(370, 220, x1, y1, x2, y2);
  batch_options_window = create_window(x1, y1, x2, y2, tr("Batch process..."),
                                       wf_close | wf_resizable | wf_modal | wf_size_grip);
  if (batch_options_window == 0) return;
  twinrecord& w = window_table[batch_options_window];
  w.close_proc = close_batch_options;
  w.min_width = 300;
  w.min_height = 100;
  begin_objects();
  add_listbox(2, 3, -3, -29, &gallery_batch.selected, &gallery_batch.BatchCount, paint_batch_row, nullptr,
              batch_row_height, 0);
  add_separator(0, -1, -26);
  add_button(2, -21, 57, -4, tr("Add"), batch_add, 0);
  add_button(62, -21, 117, -4, tr("Add subs"), batch_add_subs, 0);
  add_button(122, -21, 177, -4, tr("Remove"), batch_remove, 0);
  add_button(-78, -21, -18, -4, tr("Close"), close_batch_options, 0);
  end_objects(batch_options_window);
  show_window(batch_options_window);
}

void paint_batch_row(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t row) {
  if (!gallery_batch.items || row < 1 || row > gallery_batch.BatchCount) return;
  int32_t color = text_color;
  if (row == gallery_batch.selected) {
    fill_rect_clipped(x1, y1, x2, y2,
                      pack_color(uint8_t(window_titlebar_color1.r), uint8_t(window_titlebar_color1.g),
                                 uint8_t(window_titlebar_color1.b)));
    color = pack_color(255, 255, 255);
  }
  current_face = 0;
  string255 shown;
  // The face is set before measuring so that the fit matches what is drawn. The 11 pixels are the
  // 6 of indent and 5 on the right: a row from 0 to 200 is 201 wide, leaving 190 for the text, at
  // 6 to 195.
  fit_text_to_width(gallery_batch.items[row - 1].view(), x2 - x1 + 1 - 11, shown);
  draw_text_clipped(x1 + 6, y1 + 3, shown.view(), color);
}

void batch_add() {
  // Tested before the chooser opens, so that the user does not pick a folder that cannot be added.
  if (batch_full()) {
    tell_batch_full();
    return;
  }
  string255 folder;
  if (!choose_batch_folder(folder)) return;
  append_batch_item(folder.view());
  redraw_batch();
}

void batch_add_subs() {
  if (batch_full()) {
    tell_batch_full();
    return;
  }
  string255 folder;
  if (!choose_batch_folder(folder)) return;
  bool dropped = false;
  tfindrecord entry;
  // Takes the direct subfolders only, neither deeper levels nor the chosen folder itself.
  find_first(std::string(folder.view()) + "/*.*", find_all, entry);
  for (; find_error == find_ok; find_next(entry)) {
    if (!(entry.kind & find_kind_directory) || entry.name == "." || entry.name == "..") continue;
    // Tested for each subfolder, since the previous append may have filled the last place. Folders
    // added so far stay, and the message waits until the search is closed and the list redrawn.
    if (batch_full()) {
      dropped = true;
      break;
    }
    // A path that would not fit a list entry is left out rather than cut into another folder's.
    const std::string path = std::string(folder.view()) + "/" + entry.name.str();
    if (path.size() <= string255::capacity()) append_batch_item(collapse_backslashes(path).view());
  }
  find_close(entry);
  redraw_batch();
  if (dropped) tell_batch_full();
}

void batch_remove() {
  tgallerybatch& b = gallery_batch;
  if (!b.items || b.BatchCount <= 0) {
    message(tr("There are no items to remove."));
    return;
  }
  if (b.selected < 1 || b.selected > b.BatchCount) {
    message(tr("There is no item selected for removing."));
    return;
  }
  // Closes the gap: removing row 2 of A, B, C gives A, C, C, and then the spare last entry is
  // cleared. The selection stays at 2, now C.
  for (int32_t i = b.selected; i < b.BatchCount; ++i) b.items[i - 1] = b.items[i];
  b.items[b.BatchCount - 1].clear();
  --b.BatchCount;
  // Removing the last row moves the selection up one; removing the sole row leaves it at 0.
  if (b.selected > b.BatchCount) b.selected = b.BatchCount;
  redraw_batch();
}

void close_batch_options() {
  if (gallery_batch.items && gallery_batch.BatchCount > 0) {
    batch_mode = 1;
  } else {
    gallery_batch_drop();
    batch_mode = 0;
  }
  if (batch_options_window != 0) close_window(batch_options_window);
  batch_options_window = 0;
  // The dialog's Source field has a working and a greyed page chosen by batch_mode, so it must be
  // redrawn after the change.
  if (window_in_use(photo_gallery_window)) redraw_window(photo_gallery_window);
}
