// The effect runner: one call of an effect on effect_image (the set-up call that builds its options
// items, or a run that changes pixels), and the idle task "ThreadEffects" that supervises the runs
// in progress as jobs, one per image (effect_jobs). A run recorded as one undo step works either
// inside its start call (synchronous: previews and the explorer's thumbnails) or on a worker thread
// of its own while the runner waits, pumping events, and Esc cancels it. GUI thread only; the worker
// shares with it only the atomic fields of the effect's host record.
#pragma once
#include <cstdint>

#include "plugins/host/plugin_tables.h"

// One call of the effect with the entry's host record as the caller prepared it: operation
// pcmd_options builds the options items; anything else runs the effect. A run is refused (false,
// nothing changed) while the entry runs, while the image has a job, or when its undo step cannot be
// recorded; a prepare failure shows its text and leaves the effect ready to run again. True when a
// job was registered (a threaded run has finished its first frame or was cancelled and undone).
bool runeffect_dll(int32_t effect);

// One supervision pass over every image's job: polls it, re-renders the rows it reports finished,
// turns a stop request into the effect's cancel request, and at done calls the finish procedure,
// advances a run over frames to its next frame or ends the job (restoring the image's edit target,
// channel and selection flag, joining the worker and re-rendering the image). Sets effects_pending
// while any job is active. The idle task "ThreadEffects".
void thread_effects();

// At the end of a job: releases the entry's library when it has one and no other running entry of
// its category needs it.
void freeplugin(int32_t effect);

// The per-frame change of the slider items that the animated rows name, in row order: operation 1
// keeps, 2 adds, 3 subtracts, 4 multiplies, 5 divides (integer division, skipped for 0) by the
// amount; then the value is clamped to the item's range, or with overflow on wrapped once (below
// the minimum m it becomes M - (m - v), above the maximum M it becomes v - M + m).
void apply_animated_rows(tplugineffect& effect, bool overflow);

// The store of the progress position that every effect's record gets: it only stores the position
// and total in the record of the run that calls it (the GUI thread draws them).
void effect_progress_store(int32_t done, int32_t total);
