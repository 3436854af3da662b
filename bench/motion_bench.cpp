// Benchmarks of the motion modules, each beside a plain baseline measured in the same run:
//   point query over 10, 1 000 and 10 000 colliders   vs   a bare Box2D query over the same shapes
//                                                          (and, for scale, a plain scan of the rectangles);
//   the same query after a collider moved              vs   the bare Box2D query after moving its body;
//   one frame of 10 000 running tweens                vs   a plain loop that eases and sets the same transforms.
// At the end a table gives the time per operation of each and the ratio to its baseline.
#include "bench_support.h"
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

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

// Bare Box2D: the same rectangles as static bodies with box fixtures; a query asks the broad phase for a
// tiny box around the point and tests each fixture it reports, as a bare program would.
struct BareWorld {
  b2World world{b2Vec2(0, 0)};
  b2Body* mover = nullptr;
  explicit BareWorld(const Field& f) {
    for (const Rect& r : f.rects) {
      b2BodyDef bd;
      bd.position.Set(r.x + 0.5f, r.y + 0.5f);
      b2Body* b = world.CreateBody(&bd);
      b2PolygonShape box;
      box.SetAsBox(0.5f, 0.5f);
      b->CreateFixture(&box, 0);
    }
    b2BodyDef bd;
    mover = world.CreateBody(&bd);
    b2PolygonShape box;
    box.SetAsBox(0.5f, 0.5f);
    mover->CreateFixture(&box, 0);
  }
  std::vector<b2Fixture*> Query(Vec2 p) {
    struct Q final : b2QueryCallback {
      b2Vec2 p;
      std::vector<b2Fixture*> out;
      bool ReportFixture(b2Fixture* f) override {
        if (f->TestPoint(p)) out.push_back(f);
        return true;
      }
    } q;
    q.p = {p.x, p.y};
    b2AABB box;
    box.lowerBound = {p.x - 1e-4f, p.y - 1e-4f};
    box.upperBound = {p.x + 1e-4f, p.y + 1e-4f};
    world.QueryAABB(&q, box);
    return std::move(q.out);
  }
};

void BM_PointQueryBareBox2D(benchmark::State& state) {
  const Field f = MakeField(static_cast<int>(state.range(0)), false);
  BareWorld bare(f);
  const auto pts = Points(f, 4096);
  size_t i = 0, hits = 0;
  for (auto _ : state) {
    auto found = bare.Query(pts[i++ & 4095]);
    hits += found.size();
    benchmark::DoNotOptimize(found.data());
  }
  state.counters["hits/query"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}

// Bare Box2D after a move: the one body is moved (its proxy updated in the broad phase), then the query.
void BM_PointQueryAfterAMoveBareBox2D(benchmark::State& state) {
  const Field f = MakeField(static_cast<int>(state.range(0)), false);
  BareWorld bare(f);
  const auto pts = Points(f, 4096);
  size_t i = 0;
  for (auto _ : state) {
    bare.mover->SetTransform({static_cast<float>(i & 15), 0}, 0);
    auto found = bare.Query(pts[i++ & 4095]);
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
BENCHMARK(BM_PointQueryBareBox2D)->Arg(10)->Arg(1000)->Arg(10000);
BENCHMARK(BM_PointQueryAfterAMoveBareBox2D)->Arg(10)->Arg(1000)->Arg(10000);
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
  // The table's point-query figures: engine and bare Box2D in turn (A B A B), 4096 queries a side a round.
  for (int n : {10, 1000, 10000}) {
    engine::testing::Harness h;
    const Field f = MakeField(n, true);
    SceneObject* mover = SceneObject::Create("Mover");
    mover->AddComponent<BoxCollider2D>();
    h.Step();
    BareWorld bare(MakeField(n, false));
    const auto pts = Points(f, 4096);
    std::size_t sink = 0;
    const bench::InTurn still = bench::RunInTurn(
        [&] { for (const Vec2& p : pts) sink += Physics2D::OverlapPointAll(p).size(); },
        [&] { for (const Vec2& p : pts) sink += bare.Query(p).size(); }, 15);
    int k = 0;
    const bench::InTurn moved = bench::RunInTurn(
        [&] {
          for (const Vec2& p : pts) {
            mover->transform().SetPosition({static_cast<float>(k++ & 15), 0, 0});
            sink += Physics2D::OverlapPointAll(p).size();
          }
        },
        [&] {
          for (const Vec2& p : pts) {
            bare.mover->SetTransform({static_cast<float>(k++ & 15), 0}, 0);
            sink += bare.Query(p).size();
          }
        },
        15);
    benchmark::DoNotOptimize(sink);
    const double q = 1e9 / 4096;
    bench::TableRow("point query, " + std::to_string(n) + " still colliders (vs bare Box2D)", bench::Figure(still.a * q, "ns"),
                    bench::Figure(still.b * q, "ns"), still.b / still.a, ">= 0.8");
    bench::TableRow("point query after a move, " + std::to_string(n) + " colliders (vs bare Box2D)",
                    bench::Figure(moved.a * q, "ns"), bench::Figure(moved.b * q, "ns"), moved.b / moved.a, ">= 0.5");
  }
  (void)row;
  // The table's tween figure: the tween phase and the plain easing loop in turn (A B A B) in one engine,
  // each over its own 10 000 objects.
  {
    engine::testing::Harness h;
    for (int i = 0; i < kTweens; ++i) tween::MoveX(SceneObject::Create("T")->transform(), 100, 1e6f);
    std::vector<Transform*> ts;
    std::vector<float> elapsed(kTweens, 0.0f);
    for (int i = 0; i < kTweens; ++i) ts.push_back(&SceneObject::Create("P")->transform());
    h.Step();
    auto* manager = h.engine().GetSubsystem<tween_detail::Manager>();
    const float dt = 1.0f / 60, duration = 1e6f;
    const bench::InTurn t = bench::RunInTurn([&] { manager->Tweens(); },
                                             [&] {
                                               for (int i = 0; i < kTweens; ++i) {
                                                 elapsed[i] += dt;
                                                 ts[i]->SetX(100 * Evaluate(Ease::OutQuad, elapsed[i] / duration));
                                               }
                                               benchmark::ClobberMemory();
                                             },
                                             15, 20);
    std::printf("%-44s %12.1f ns %12.1f ns %8.2fx (in turn)\n", "frame of 10000 running tweens", t.a * 1e9, t.b * 1e9,
                t.b / t.a);
    std::printf("%-44s %12.1f ns\n", "  one tween", t.a * 1e9 / kTweens);
    bench::TableRow("frame of 10000 running tweens (vs a plain easing loop, in turn)", bench::Figure(t.a * 1e6, "us"),
                    bench::Figure(t.b * 1e6, "us"), t.b / t.a, "info");
  }
  return 0;
}
