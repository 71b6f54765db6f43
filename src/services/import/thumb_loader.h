// The image browser's thumbnail loader: an idle task of the GUI thread that gives every listed
// entry its thumbnail, from the cache when a fresh, sound cache file exists, else by reading the
// image reduced, rendering and sampling it and writing the cache. It shares the image table, the
// plug-in record and the message queue with everything else on the GUI thread, so it runs there:
// each call works through entries for about 30 ms (less when a key or a click waits, and only the
// first entry in the first call, so the folder's first thumbnail shows at once), gives back every
// slot it took before it returns (no window, render pass or table walk sees the temporary image),
// shows what it made and asks for the next pass (want_idle_pass), so input is taken between files
// and the chooser does not sleep while entries wait.
#pragma once
#include <cstdint>

// -1 while entries wait; 0 otherwise.
extern int32_t loader_busy;
// The next entry (1-based) the loader takes.
extern int32_t loader_next;

// Starts over at the first entry of the current list (a running loader is stopped first).
void start_thumbnail_loader();
// Stops at once; the entries done so far keep their thumbnails.
void stop_thumbnail_loader();
// One call of the idle task.
void thumbnail_loader_step();
// Gives entry i (1-based) its thumbnail and sizes; nothing when the image cannot be read.
void load_thumbnail(int32_t i);
