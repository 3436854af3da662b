#pragma once
// What the benchmark programs share: a reporter that prints as usual and keeps each benchmark's real
// time per iteration, so a program can print ratios against its baseline measured in the same run.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace bench {

class TimeCollector : public benchmark::ConsoleReporter {
 public:
  // Time per iteration by benchmark name, in three units.
  std::map<std::string, double> ms, us, ns;

  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      if (r.error_occurred || r.run_type != Run::RT_Iteration) continue;
      const double seconds = r.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(r.time_unit);
      ms[r.benchmark_name()] = seconds * 1e3;
      us[r.benchmark_name()] = seconds * 1e6;
      ns[r.benchmark_name()] = seconds * 1e9;
    }
    ConsoleReporter::ReportRuns(runs);
  }
};

// Runs the program's benchmarks into the collector; false when the arguments were not understood.
inline bool RunAll(int& argc, char** argv, TimeCollector& collector) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return false;
  benchmark::RunSpecifiedBenchmarks(&collector);
  benchmark::Shutdown();
  return true;
}

// One row of the summary table that `make bench` gathers: what was measured, the project's figure, the
// baseline's figure (run in turn with it), the speed ratio (higher is better) and the goal it is held to.
inline void TableRow(const std::string& measure, const std::string& project, const std::string& baseline, double ratio,
                     const std::string& goal) {
  std::printf("TABLE|%s|%s|%s|%.2f|%s\n", measure.c_str(), project.c_str(), baseline.c_str(), ratio, goal.c_str());
}
inline std::string Figure(double v, const char* unit) {
  char b[64];
  std::snprintf(b, sizeof b, "%.3g %s", v, unit);
  return b;
}

}  // namespace bench
