// The folder chooser "Choose directory": a modal window with the folder tree, a path field whose
// drop-down list is the history of chosen folders (browse_paths), and optionally a panel of the
// caller's on the right (the image browser shows its thumbnails there). GUI thread only.
#pragma once
#include <cstdint>
#include <string_view>

#include "gui/controls/object_stream.h"
#include "os/shortstr.h"

// A fixed place for the next chooser's client area (both cleared after use); -1 in
// dir_chooser_fixed sets it.
extern int32_t dir_chooser_fixed;
extern int32_t dir_chooser_fixed_x, dir_chooser_fixed_y;
// Set by the image browser when the chooser's panel should be painted again; the chooser clears
// it on its next timer tick and redraws.
extern int32_t dir_chooser_repaint;
// The chooser's window while it runs, 0 otherwise.
extern int32_t dir_chooser_window;

// Runs the chooser. path: the start folder ("#" for none), afterwards the chosen folder, empty
// when cancelled. Without a panel painter the chooser has no right panel. panel_scroll and
// panel_maximum, when given, get a scroll bar beside the panel. A height of 0 means 480 with a
// panel, 280 without. The last argument is not read.
void app_directorymanager(string255& path, std::string_view suffix, int32_t panel_width, int32_t height,
                          tpaintareaproc panel_paint, tmouseareaproc panel_mouse, tobjectproc options,
                          int32_t* panel_scroll, int32_t* panel_maximum, int32_t unused);

// Ends the running chooser as if OK had been pressed (the image browser's second click on its
// current thumbnail); nothing when none runs.
void dir_chooser_accept();

// Records a chosen folder in browse_paths: one already there moves to the front; a new one takes
// the first empty place, or, with all ten used, the front (the tenth is dropped). Empty paths are
// ignored.
void add_browse_path(std::string_view path);
