// Banded rows of an effect on several threads (see effect_bands.h).
#include "effects/common/effect_bands.h"

#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <thread>

// Shares a job's rows between the calling thread and helper threads. run_bands starts the helpers
// and runs the same proc on every thread; a proc passes band_ready once, then calls band_next
// until it returns false. Bands are claimed by advancing job.next atomically, so no row is handed
// out twice, and stop ends the claims on every thread.
int32_t effect_thread_count = 0;

namespace {

constexpr size_t bands_stack_size = 4 * 1024 * 1024;
constexpr int32_t bands_max_threads = 16;

// Reports every row begun up to upto that is not reported yet, each followed by the cancel test.
void bands_report_up_to(tbandjob& job, int32_t upto) {
  while (job.reported < upto && !job.stop)
    if (blur_step(*job.run, job.reported++, job.progress_total)) job.stop = true;
}

struct tbandshelperthread {
  tbandjob* job;
  tbandproc proc;
};

void* bands_helper_main(void* argument) {
  const tbandshelperthread* t = static_cast<const tbandshelperthread*>(argument);
  t->proc(*t->job, false);
  return nullptr;
}

// A negative threads_asked falls back to effect_thread_count, and 0 there means one thread per
// processor. Threads never outnumber bands: 100 rows in bands of 16 round up to 7.
int32_t bands_threads(const tbandjob& job, bool parallel) {
  if (!parallel) return 1;
  const int32_t asked = job.threads_asked >= 0 ? job.threads_asked : effect_thread_count;
  int32_t threads = asked > 0 ? asked : int32_t(std::thread::hardware_concurrency());
  const int32_t bands = (job.rows + std::max(1, job.band) - 1) / std::max(1, job.band);
  return std::clamp(std::min(threads, bands), 1, bands_max_threads);
}

}  // namespace

// failed is set before arrived grows, so once the wait ends every thread sees the same result and
// either all work or none does.
bool band_ready(tbandjob& job, bool ok) {
  if (!ok) job.failed = true;
  job.arrived.fetch_add(1);
  while (job.arrived.load() < job.threads.load()) sched_yield();
  if (job.failed) job.stop = true;
  return !job.failed;
}

bool band_next(tbandjob& job, bool reports, tbandcursor& cursor) {
  if (job.stop) return false;
  if (cursor.row < 0 || cursor.row >= cursor.last) {
    const int32_t band = std::max(1, job.band);
    const int32_t first = job.next.fetch_add(band);
    if (first >= job.rows) return false;
    cursor.row = first - 1;
    cursor.last = std::min(job.rows, first + band) - 1;
  }
  ++cursor.row;
  // Counts rows begun by all threads together, not this row's number, so progress grows evenly
  // whatever order bands finish in.
  const int32_t begun = job.begun.fetch_add(1) + 1;
  if (!job.checks) return true;
  if (reports)
    bands_report_up_to(job, begun);
  else if (blur_cancelled(*job.run))
    job.stop = true;
  return !job.stop;
}

bool run_bands(tbandjob& job, tbandproc proc, bool parallel) {
  const int32_t helpers = bands_threads(job, parallel) - 1;
  // The full number must stand before a helper runs, or an early one would leave band_ready
  // without waiting for the rest.
  job.threads = helpers + 1;
  pthread_t threads[bands_max_threads];
  int32_t started = 0;
  tbandshelperthread t{&job, proc};
  pthread_attr_t attributes;
  if (helpers > 0 && pthread_attr_init(&attributes) == 0) {
    if (pthread_attr_setstacksize(&attributes, bands_stack_size) == 0)
      while (started < helpers && pthread_create(&threads[started], &attributes, bands_helper_main, &t) == 0) ++started;
    pthread_attr_destroy(&attributes);
  }
  // Helpers that could not be started are not waited for.
  job.threads = started + 1;
  proc(job, true);
  for (int32_t i = 0; i < started; ++i) pthread_join(threads[i], nullptr);
  // Helpers may begin rows after the caller's last claim; with them joined, those rows are
  // reported here.
  if (job.checks) bands_report_up_to(job, job.begun);
  return !job.stop && job.next >= job.rows;
}

bool run_row_bands(const tblurrun& run, void* context, tbandproc proc, int32_t band) {
  tbandjob job;
  job.run = &run;
  job.rows = run.height;
  job.band = band;
  job.progress_total = run.height - 1;
  job.context = context;
  return run_bands(job, proc, true);
}
