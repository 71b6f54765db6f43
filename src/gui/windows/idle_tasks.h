// Idle tasks: procedures that advance background work (compositing, supervision of
// effects on worker threads) on the GUI thread, run once per pass of every event loop (the main
// loop, the modal window loop, the question dialogs' waiting loops, the layer rotation's own loop).
// GUI thread only. A task must return quickly; long work is cut into steps across calls.
#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

using tidletask = void (*)();

// The registered tasks in the order of registration, with their count (read only; a removed task
// leaves a nil entry while a run is going on).
extern std::vector<tidletask> idle_tasks;
extern int32_t idle_task_count;

// Appends the procedure; a nil procedure is ignored. The name (at most 255 characters) documents the
// caller only and is not kept. The same procedure registered twice runs twice per pass.
void add_idle_task(tidletask proc, std::string_view name);
// Calls every registered procedure once, in registration order. The count is read once at the start:
// a task registered by a task during the run is first called on the next run; a task removed during
// the run (also by itself) is not called any more, from that moment on.
void run_idle_tasks();
// Removes one registration of the procedure (the earliest); false when it is not registered. Safe
// from inside a task, also from inside the task being removed.
bool remove_idle_task(tidletask proc);
// Called by a task that has more to do: the loops that run the idle tasks and read
// idle_pass_wanted look at their input without sleeping until the next run, and a loop asleep in
// the pump is woken. A wake event alone would not do: any poll of the pump (a loop's look at the
// mouse button) may take it before the loop's wait.
void want_idle_pass();
// True from want_idle_pass to the start of the next run_idle_tasks.
bool idle_pass_wanted();
