// The console reporter of the benchmarks that set us against other programs' libraries: it keeps
// each run's processor time per iteration, by its name without the minimum time, so that the
// program can print the ratios at the end.
#pragma once
#include <benchmark/benchmark.h>

#include <unistd.h>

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
