// Benchmarks of the motion modules, each beside a plain baseline measured in the same run:
//   point query over 10, 1 000 and 10 000 colliders   vs   a plain scan of the same rectangles;
//   one frame of 10 000 running tweens                vs   a plain loop that eases and sets the same transforms.
// At the end a table gives the time per operation of each and the ratio to its baseline.
#include "bench_support.h"
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/random.h"
#include "engine/core/scene_object.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/physics2d.h"
#include "engine/testing/harness.h"
#include "engine/tween/tweens.h"

using namespace engine;

namespace {

// Colliders of 1 x 1 on a grid with gaps, overlapping in pairs, over a square that grows with the count.
struct Field {
  std::vector<Rect> rects;
  float side = 0;
};

Field MakeField(int count, bool makeColliders) {
  Field f;
  const int perRow = static_cast<int>(std::ceil(std::sqrt(count / 2.0)));
  f.side = perRow * 1.5f;
  for (int i = 0; i < count; ++i) {
    const int cell = i / 2;
    const float x = (cell % perRow) * 1.5f + (i % 2) * 0.5f;
    const float y = static_cast<float>(cell / perRow) * 1.5f;
    f.rects.push_back({x - 0.5f, y - 0.5f, 1, 1});
    if (makeColliders) {
      SceneObject* o = SceneObject::Create("C");
      o->transform().SetPosition({x, y, 0});
      o->AddComponent<BoxCollider2D>()->SetSize({1, 1});
    }
  }
  return f;
}

std::vector<Vec2> Points(const Field& f, int n) {
  Random::Seed(42);
  std::vector<Vec2> pts;
  for (int i = 0; i < n; ++i) pts.push_back({Random::Range(-0.5f, f.side), Random::Range(-0.5f, f.side)});
  return pts;
}

void BM_PointQuery(benchmark::State& state) {
  engine::testing::Harness h;
  const Field f = MakeField(static_cast<int>(state.range(0)), true);
  const auto pts = Points(f, 4096);
  h.Step();
  size_t i = 0, hits = 0;
  for (auto _ : state) {
    auto found = Physics2D::OverlapPointAll(pts[i++ & 4095]);
    hits += found.size();
    benchmark::DoNotOptimize(found.data());
  }
  state.counters["hits/query"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}

// Plain: test every rectangle.
void BM_PointQueryPlainScan(benchmark::State& state) {
  const Field f = MakeField(static_cast<int>(state.range(0)), false);
  const auto pts = Points(f, 4096);
  size_t i = 0, hits = 0;
  std::vector<const Rect*> found;
  for (auto _ : state) {
    found.clear();
    const Vec2 p = pts[i++ & 4095];
    for (const Rect& r : f.rects)
      if (r.Contains(p)) found.push_back(&r);
    hits += found.size();
    benchmark::DoNotOptimize(found.data());
  }
  state.counters["hits/query"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}

// The query when something moved since the last one: the transforms are synced into Box2D first.
void BM_PointQueryAfterAMove(benchmark::State& state) {
  engine::testing::Harness h;
  const Field f = MakeField(static_cast<int>(state.range(0)), true);
  const auto pts = Points(f, 4096);
  SceneObject* mover = SceneObject::Create("Mover");
  mover->AddComponent<BoxCollider2D>();
  h.Step();
  size_t i = 0;
  for (auto _ : state) {
    mover->transform().SetPosition({static_cast<float>(i & 15), 0, 0});
    auto found = Physics2D::OverlapPointAll(pts[i++ & 4095]);
    benchmark::DoNotOptimize(found.data());
  }
}

constexpr int kTweens = 10000;

// One tween phase with 10 000 running tweens (x moves with the default ease on 10 000 objects).
void BM_Tweens(benchmark::State& state) {
  engine::testing::Harness h;
  for (int i = 0; i < kTweens; ++i) {
    SceneObject* o = SceneObject::Create("T");
    tween::MoveX(o->transform(), 100, 1e6f);
  }
  h.Step();  // tweens move from the frame after the one they were made in
  auto* manager = h.engine().GetSubsystem<tween_detail::Manager>();
  for (auto _ : state) manager->Tweens();
  state.counters["tweens"] = tween::Count();
  state.SetItemsProcessed(state.iterations() * kTweens);
}

// Plain: the same easing and the same position writes in a loop over the transforms.
void BM_TweensPlainLoop(benchmark::State& state) {
  engine::testing::Harness h;
  std::vector<Transform*> ts;
  std::vector<float> start, elapsed;
  for (int i = 0; i < kTweens; ++i) {
    ts.push_back(&SceneObject::Create("T")->transform());
    start.push_back(0);
    elapsed.push_back(0);
  }
  const float dt = 1.0f / 60, duration = 1e6f;
  for (auto _ : state) {
    for (int i = 0; i < kTweens; ++i) {
      elapsed[i] += dt;
      const float p = Evaluate(Ease::OutQuad, elapsed[i] / duration);
      ts[i]->SetX(start[i] + (100 - start[i]) * p);
    }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kTweens);
}

BENCHMARK(BM_PointQuery)->Arg(10)->Arg(1000)->Arg(10000);
BENCHMARK(BM_PointQueryPlainScan)->Arg(10)->Arg(1000)->Arg(10000);
BENCHMARK(BM_PointQueryAfterAMove)->Arg(10)->Arg(1000)->Arg(10000);
BENCHMARK(BM_Tweens)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TweensPlainLoop)->Unit(benchmark::kMicrosecond);

// Prints the usual table and keeps each run's time per iteration (ns) for the summary.
using Collector = bench::TimeCollector;

}  // namespace

int main(int argc, char** argv) {
  Collector reporter;
  if (!bench::RunAll(argc, argv, reporter)) return 1;

  auto row = [&](const char* what, const std::string& a, const std::string& b) {
    if (!reporter.ns.count(a) || !reporter.ns.count(b)) return;
    const double x = reporter.ns[a], y = reporter.ns[b];
    std::printf("%-44s %12.1f ns %12.1f ns %8.2fx\n", what, x, y, y / x);
    bench::TableRow(what, bench::Figure(x, "ns"), bench::Figure(y, "ns"), y / x, "info");
  };
  std::printf("\n%-44s %15s %15s %9s\n", "per operation", "engine", "plain", "speed");
  for (const char* n : {"10", "1000", "10000"}) {
    const std::string q = std::string("point query, ") + n + " colliders";
    row(q.c_str(), std::string("BM_PointQuery/") + n, std::string("BM_PointQueryPlainScan/") + n);
    const std::string m = std::string("point query after a move, ") + n;
    row(m.c_str(), std::string("BM_PointQueryAfterAMove/") + n, std::string("BM_PointQueryPlainScan/") + n);
  }
  row("frame of 10000 running tweens", "BM_Tweens", "BM_TweensPlainLoop");
  // A query after a move against one on still colliders: the move costs only what moved.
  if (reporter.ns.count("BM_PointQueryAfterAMove/10000") && reporter.ns.count("BM_PointQuery/10000"))
    bench::TableRow("point query after a move, 10000 colliders (vs still)",
                    bench::Figure(reporter.ns["BM_PointQueryAfterAMove/10000"], "ns"),
                    bench::Figure(reporter.ns["BM_PointQuery/10000"], "ns"),
                    reporter.ns["BM_PointQuery/10000"] / reporter.ns["BM_PointQueryAfterAMove/10000"], ">= 0.2");
  if (reporter.ns.count("BM_Tweens"))
    std::printf("%-44s %12.1f ns\n", "  one tween", reporter.ns["BM_Tweens"] / kTweens);
  return 0;
}
