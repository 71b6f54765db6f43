// Idle tasks: the registry and one run per loop pass.
#include "gui/windows/idle_tasks.h"

#include <algorithm>

#include "os/event_pump.h"

std::vector<tidletask> idle_tasks;
int32_t idle_task_count = 0;

namespace {

// Depth of running run_idle_tasks (a task may run a loop of its own that runs the tasks again);
// nil entries left by removals are swept only when the outermost run ends.
int32_t run_depth = 0;
bool holes = false;
bool pass_wanted = false;

void sweep() {
  if (run_depth > 0 || !holes) return;
  idle_tasks.erase(std::remove(idle_tasks.begin(), idle_tasks.end(), nullptr), idle_tasks.end());
  idle_task_count = static_cast<int32_t>(idle_tasks.size());
  holes = false;
}

}  // namespace

void add_idle_task(tidletask proc, std::string_view name) {
  (void)name;  // for the caller's documentation only
  if (!proc) return;
  idle_tasks.push_back(proc);
  idle_task_count = static_cast<int32_t>(idle_tasks.size());
}

void run_idle_tasks() {
  struct tdepth {
    tdepth() { ++run_depth; }
    ~tdepth() {
      --run_depth;
      sweep();
    }
  } depth;
  pass_wanted = false;
  const size_t count = idle_tasks.size();
  for (size_t i = 0; i < count && i < idle_tasks.size(); ++i) {
    tidletask task = idle_tasks[i];  // re-read: the vector may have grown meanwhile
    if (task) task();
  }
}

bool remove_idle_task(tidletask proc) {
  if (!proc) return false;
  auto it = std::find(idle_tasks.begin(), idle_tasks.end(), proc);
  if (it == idle_tasks.end()) return false;
  if (run_depth > 0) {
    *it = nullptr;  // keeps the places of the entries that the running pass has still to call
    holes = true;
  } else {
    idle_tasks.erase(it);
    idle_task_count = static_cast<int32_t>(idle_tasks.size());
  }
  return true;
}

void want_idle_pass() {
  pass_wanted = true;
  post_wake_event();
}

bool idle_pass_wanted() { return pass_wanted; }
