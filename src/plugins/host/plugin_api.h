// The host record every format call and general plug-in call goes through, its refilling before
// each call, and the procedures of the host that the record hands to plug-ins (run a worker, build
// a drop-down list, name a colour profile, the memory and buffer procedures in the record's own
// form). Effects run through their own copies of the record, refilled the same way. GUI thread
// only, except the worker threads that run_worker_thread starts.
#pragma once
#include <cstdint>

#include "os/shortstr.h"
#include "plugins/sdk/plugin_records.h"

// The record for formats and general calls, and the item number runplugin will call (1 at start;
// every caller sets it).
extern tpluginapi plugin_api;
extern int32_t plugin_subfunction;

// The folder of plug-in libraries inside the program's and the user's folder.
constexpr const char* plugins_folder_name = "Plugins";
// Stack of every worker thread.
constexpr size_t worker_stack_size = 4 * 1024 * 1024;

// The file of an open colour profile of the profile list (what the format plug-ins embed); empty
// when the handle is not listed or the profile has no file (the built-in Lab profile, embedded
// profiles). Nil: every name is empty. Filled by the program entry's hand-over
// (hand_over_to_startup, program/composition_root.cpp) with colour management's profile_file_by_handle
// (color/color_engine.h).
extern void (*plugin_profile_name_hook)(void* profile, string255& name);

// Frees a record's options items with their lists (free_option_array, plugins/host/option_arrays.h)
// and empties the count.
void free_plugin_options(tpluginapi& api);

// Refills a host record: frees its options items, then the version, the image table, the host's
// procedures, the active colours and pattern and gradient, the folders, and the state fields at
// their start values (ok -1, rectangle to redraw -1, preview scale 1, progress total 100). Image,
// layer, rectangle, operation, folder and file name stay as they were: callers set them afterwards.
void reset_api(tpluginapi& api);
// reset_api of plugin_api.
void reset_plugin_api();

// The record's run-worker procedure: busy cursor, then the worker at once; result 0.
uintptr_t run_worker(tplugin_workerproc worker, intptr_t argument);
// The form the effect runner installs: busy cursor, then the worker on a thread of its own with a
// 4 MB stack; result the thread's handle, which the runner joins when the job ends. When no thread
// can be started the worker runs at once and the result is 0.
uintptr_t run_worker_thread(tplugin_workerproc worker, intptr_t argument);
// The handle of the thread run_worker_thread started last (0 when none since the last take): the
// worker's handle goes to the plug-in, so the caller that ends the job takes it from here.
uintptr_t take_worker_thread();
// Waits for the thread to end (nothing for 0); handle := 0.
void join_worker_thread(uintptr_t& handle);
