// Running a file-format plug-in for the open and save commands: at once, with a status-bar progress
// text, or (saving in a format with save options) after the options window, a small modal window
// built from the plug-in's options items that writes the file only when the user presses OK.
//
// The window edits copies of the items' values and keeps a snapshot of the request (image, layer,
// rectangle, folder, file name, item, slice, thumbnail fields, progress procedure): OK restores the
// snapshot into plugin_api with the edited values and writes, whatever other plug-in calls (idle
// tasks, the web optimiser) did to the record meanwhile. runfilter returns only once the window has
// closed, so callers (the close question among them) learn whether the file was written. GUI thread
// only.
#pragma once
#include <cstdint>
#include <string_view>

#include "os/shortstr.h"

struct toptionitem;
struct tpluginformat;

// The open effect or options window, 0 when none.
extern int32_t effect_window;
// -1 while the batch conversion saves: the options window is skipped and the plug-in's default
// options apply. Set by the batch conversion (services/).
extern int32_t batch_saving;
// Called with the options items the format offered (title: the format's display name) before a
// batch save writes, so the batch can put its own values in place of the defaults. Filled by a
// batch only while its own saves run (the gallery's, services/gallery/gallery_run.h); nil: the
// defaults apply.
extern void (*batch_saving_options)(std::string_view title, toptionitem* items, int32_t count);
// What OK needs: the window's title and the plug-in's path (plug-ins folder, '/', the format's id).
extern string255 runfilter_title;
extern string255 runfilter_path;

// The palette the colour buttons of the window offer: red, green, blue triples and their count.
// Nil: no palette. Filled by the plug-in host's set-up (plugin_host_setup,
// plugins/host/plugin_setup.cpp) with the colours the palette file's loader read
// (app/dialogs/palette_tray.h).
extern void (*color_palette_hook)(const uint8_t*& palette, int32_t& count);

// Runs the format plug-in "@f<n>" (name: its id) whose display name is title. The caller has called
// reset_plugin_api and set image, folder, file name, operation, rectangle and plugin_subfunction.
// Mode 0 runs the operation at once; any other mode asks for the options items first and shows the
// options window, which writes on OK (or, in batch saving, writes at once with the defaults).
// Without options items, or when the options call fails, the information "This filter is not
// installed correctly." is shown and nothing is written. True when the plug-in ran and reported no
// failure; false when it failed, nothing was written or the window was cancelled.
bool runfilter(std::string_view name, std::string_view title, int32_t mode);
// The write of a whole image: resets plugin_api, names the image, folder and file name, the
// rectangle of the whole image and the format's item, and runs its plug-in through runfilter (the
// options window where the format has save options).
bool runfilter_write(int32_t image, const tpluginformat& format, std::string_view folder, std::string_view file_name,
                     int32_t width, int32_t height);
// Shows a copy of the items in the options window without any plug-in run: OK writes the edited
// values back into them (true), Cancel leaves them as they were (false). The Web tools window edits
// a web format's items with it.
bool edit_option_items(std::string_view title, toptionitem* items, int32_t count);
// The OK button of the options window.
void runfilter_ok();
// The close procedure of the effect and options window (also its Cancel button): closes the window
// in effect_window, dropping the edits.
void close_effect_window();
