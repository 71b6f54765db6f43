// The "Web Photo Gallery" dialog and its option windows "Advanced options", "Navigation buttons"
// and "Batch process...": every control edits its field of gallery_settings (or the batch list)
// in place, so there is no copy to accept or discard; Cancel only closes. All four windows are
// modal. GUI thread only.
#pragma once
#include <cstdint>

#include "os/shortstr.h"

// The windows while open, else 0.
extern int32_t photo_gallery_window;
extern int32_t advanced_options_window;
extern int32_t button_options_window;
extern int32_t batch_options_window;

// The dialog's OK: the generator's run (apply_photo_gallery); nil leaves OK without effect. Filled
// by photo_gallery_dialog_setup.
extern void (*gallery_apply_hook)();

// The folder chooser the dialog's "..." buttons and the Batch window's Add and Add subs run: the
// path is the start folder and afterwards the chosen one, empty when cancelled. Nil runs the GUI
// library's chooser (app_directorymanager). Filled by tests only, which answer for the user.
extern void (*gallery_folder_chooser_hook)(string255& path);
// Runs that chooser on path (the start folder; afterwards the chosen one, empty when cancelled).
void gallery_choose_folder(string255& path);

// File > "Web Photo Gallery": opens the dialog (Source from the file selector's folder when empty,
// Date set to today, batch_mode 0).
void export_photo_gallery();
// Cancel and the close button: closes the dialog and its option windows and drops the batch list.
void close_photo_gallery();
// Closes the dialog and frees its menu but keeps the batch list: for the run, which works from it.
void close_photo_gallery_window();

// The file selector over all files; a chosen file's full path replaces the text.
void load_file(string255& path);

// Closes whichever option windows are open (each through its own close routine's freeing).
void close_gallery_option_windows();

void advanced_options();
void close_advanced_options();
// Closing with image buttons chosen needs all three file names, else the window stays open.
void button_options();
void close_button_options();

// The batch list's window: opening it makes the list (empty) when there is none.
void batch_options();
// Add and Add subs append chosen folders (and refuse a full list); Remove takes out the selected
// row; closing keeps a list with items (Source then greyed) and drops an empty one.
void batch_add();
void batch_add_subs();
void batch_remove();
void close_batch_options();
// One row of the batch list: the selected row highlighted, the path shortened to the row.
void paint_batch_row(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t row);

// The dialog's set-up: the File menu's command (menu_commands.export_photo_gallery).
void photo_gallery_dialog_setup();
