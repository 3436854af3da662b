#pragma once
// What the benchmark programs share: a reporter that prints as usual and keeps each benchmark's real
// time per iteration, so a program can print ratios against its baseline measured in the same run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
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

// Times two sides in turn (A B A B ...), so both see the same machine load: each round runs each side
// `reps` times and keeps the time of one run; returns the median seconds of A and of B.
struct InTurn {
  double a = 0, b = 0;
  std::vector<double> as, bs;
};
inline double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}
inline InTurn RunInTurn(const std::function<void()>& a, const std::function<void()>& b, int rounds, int reps = 1) {
  using clock = std::chrono::steady_clock;
  InTurn r;
  auto time = [&](const std::function<void()>& f) {
    const auto t0 = clock::now();
    for (int i = 0; i < reps; ++i) f();
    return std::chrono::duration<double>(clock::now() - t0).count() / reps;
  };
  a();  // warm both before timing
  b();
  for (int i = 0; i < rounds; ++i) {
    r.as.push_back(time(a));
    r.bs.push_back(time(b));
  }
  r.a = Median(r.as);
  r.b = Median(r.bs);
  return r;
}

}  // namespace bench
