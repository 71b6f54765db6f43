// What the runner's two files share: the state kept beside the effect table and the job table
// (worker threads, their start records, how each job goes), finding an effect's plug-in item, and
// the pieces of a job's supervision that the runner's own wait loop uses too.
#pragma once
#include <cstdint>

#include "image/records/images.h"
#include "plugins/host/plugin_tables.h"
#include "plugins/sdk/plugin_records.h"

// How a worker thread is started: the plug-in's worker and argument, and the record whose progress
// the thread stores.
struct tworkerstart {
  tplugin_workerproc worker;
  intptr_t argument;
  tpluginapi* record;
};

// Per effect entry (1..256): the worker thread of its run (0 none) and the record it started from.
struct teffectruntime {
  uintptr_t worker_thread;
  tworkerstart start;
};
extern teffectruntime effect_runtime[max_plugin_effects + 1];

// Per image (1..128), beside effect_jobs: the run was cancelled (Esc or a stop request) or its ok
// flag dropped; either way no further frame is started.
struct tjobstate {
  int32_t cancelled;
  int32_t failed;
};
extern tjobstate job_state[image_slot_count + 1];

// The effect's plug-in item with its cell pointed at the entry's host record; nil (and no cell
// written) when the plug-in cannot be reached or the cell holds the record of a running worker.
const tpluginitem* effect_item(tplugineffect& effect);

// The record's run-worker procedure for threaded runs: the worker on a thread of its own (through
// the host's run_worker_thread), which stores its progress into the record and wakes the event
// pump when it ends. starting_effect names the entry whose start call is in progress.
extern int32_t starting_effect;
uintptr_t effect_worker_thread(tplugin_workerproc worker, intptr_t argument);

// Calls main(code) of the item with the progress store pointed at the record (GUI thread).
void call_effect_main(const tpluginitem& item, tpluginapi& record, int32_t code, int32_t subfunction);

// The rows of the job's update rectangle not shown yet, rendered and repainted at once.
void render_reported_rows(int32_t image);
// Ends the job at done: joins the worker, shows a dropped ok flag's text, calls the finish
// procedure, starts the next frame of a run over frames (true: the job goes on) or restores the
// image and re-renders it.
bool finish_job(int32_t image);
