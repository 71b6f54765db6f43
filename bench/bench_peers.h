// What the benchmarks that set us against other programs' libraries (libvips, ImageMagick) share:
// both libraries started on one thread each with no result cache, and a console reporter that keeps
// each run's processor time per iteration, by its name without the minimum time, so that the
// program can print the ratios at the end.
#pragma once
#include <benchmark/benchmark.h>
#include <magick/MagickCore.h>
#include <vips/vips.h>

#include <unistd.h>

#include <cstdlib>

#include <map>
#include <string>
#include <vector>

class tcpucollector : public benchmark::ConsoleReporter {
 public:
  tcpucollector() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_Defaults : OO_Tabular) {}
  std::map<std::string, double> seconds;
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs)
      if (r.run_type == Run::RT_Iteration && r.iterations > 0) {
        const std::string name = r.benchmark_name();
        seconds[name.substr(0, name.find("/min_time:"))] = r.cpu_accumulated_time / static_cast<double>(r.iterations);
      }
    ConsoleReporter::ReportRuns(runs);
  }
};

// One thread everywhere, set before either library starts its pools; false when libvips cannot start.
inline bool start_peer_libraries(const char* program) {
  setenv("VIPS_CONCURRENCY", "1", 1);
  setenv("MAGICK_THREAD_LIMIT", "1", 1);
  setenv("OMP_NUM_THREADS", "1", 1);
  if (VIPS_INIT(program)) return false;
  vips_concurrency_set(1);
  vips_cache_set_max(0);  // every run computes afresh
  MagickCoreGenesis(program, MagickFalse);
  SetMagickResourceLimit(ThreadResource, 1);
  return true;
}

inline void stop_peer_libraries() {
  MagickCoreTerminus();
  vips_shutdown();
}
