#pragma once
// What the benchmark programs share: a reporter that prints as usual and keeps each benchmark's real
// time per iteration, so a program can print ratios against its baseline measured in the same run.
#include <benchmark/benchmark.h>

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

}  // namespace bench
