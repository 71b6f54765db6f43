// The call protocol: runplugin finds a plug-in item by its table id or loads a plug-in library,
// hands it the host record through the item's cell and calls it in the fixed order of call codes,
// queueing the texts it reports for the main loop to show. GUI thread only.
//
// Libraries are loaded only from the "Plugins" folder of the program or of the user, by absolute
// path, and only when the file's real location (symbolic links followed) lies inside one of them.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "plugins/sdk/plugin_records.h"

// Runs the operation set in plugin_api on item plugin_subfunction of the named plug-in. The name
// ends in a table id ("@f3", "@e12", after the plug-ins folder and '/') or is the absolute path of
// a plug-in library exporting "g32". Operations 4, 64 and 130 are one call of the main procedure;
// any other is main(8), main(32), polls until done and finish(1) (prepare failing skips the rest).
// Error texts of failed calls and the warning of the run (each of its lines through the string
// table) are queued (at most ten wait). True when the item ran and its ok flag is still set; when
// the item could not be reached (a refused or failing library, no registration procedure, no such
// item) a message says why, ok := 0, false.
bool runplugin(std::string_view name);

// True when the last runplugin has told the user why it failed: the plug-in's error text is queued
// or a message said why the plug-in could not be reached. A caller with a failure text of its own
// leaves it out then, so one failure brings one message.
bool plugin_failure_told();

// Queues a text for the main loop to show, unless ten are waiting already.
void queue_plugin_text(std::string_view text);

// True when path may be loaded as a plug-in library: absolute, and its real location inside the
// real "Plugins" folder of the program or of the user; otherwise reason says why.
bool plugin_library_allowed(std::string_view path, std::string& reason);

// Points the item's cell at the record. The cell is written only when it holds another record, and
// never while it holds the record of an effect whose worker is running: false then.
bool plugin_set_cell(const tpluginitem& item, tpluginapi* record);
