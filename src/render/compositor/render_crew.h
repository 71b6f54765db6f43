// The render's thread crew: threads that share a step's rows stay parked between steps instead of
// being started and joined for each step (a whole render is a dozen steps), so a step pays a wake-up,
// not a thread start, on each of them.
#pragma once
#include <cstdint>
#include <functional>

// Runs job(k) for k = 0 .. count - 1, each once, on the calling thread and on parked threads (started
// on first need, kept for the process's life); returns once every job has ended. A call made while
// another runs (from another thread or from inside a job) starts threads of its own as before.
void run_on_crew(int32_t count, const std::function<void(int32_t)>& job);
// The processors the program may run on (its affinity; the machine's count when that cannot be
// read): more threads than these only take turns on them, paying their switches.
int32_t crew_processors();
