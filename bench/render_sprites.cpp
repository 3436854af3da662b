// N tinted, rotated 64-pixel sprites per frame, headless GL at 1280x720: through the engine (sprite
// renderers, sorting, the whole frame) and through plain SDL calls (colour mod + RenderCopyEx per sprite)
// on the same renderer in the same run, frame for frame in turn. Prints the engine / plain ratio for
// N = 100, 1000, 5000.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include "engine/core/application.h"
#include "engine/render/camera.h"
#include "engine/render/render_system.h"
#include "engine/render/sprite_renderer.h"
#include "bench_support.h"
#include "engine/testing/harness.h"

namespace {

using engine::testing::Harness;

// Waits until the GPU has done everything queued, so that the time includes the drawing itself.
void Sync(SDL_Renderer* r) {
  SDL_RenderFlush(r);
  using Finish = void (*)();
  static auto finish = reinterpret_cast<Finish>(SDL_GL_GetProcAddress("glFinish"));
  if (finish) finish();
}

struct Spot {
  float x, y, angle, spin;
  engine::Color tint;
};

std::vector<Spot> Spots(int n) {
  std::vector<Spot> s;
  std::uint32_t seed = 12345;
  auto rnd = [&] {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<float>(seed >> 8) / 16777216.0f;
  };
  for (int i = 0; i < n; ++i)
    s.push_back({rnd() * 1280, rnd() * 720, rnd() * 360, 30 + rnd() * 90, {rnd(), rnd(), rnd(), 0.5f + rnd() * 0.5f}});
  return s;
}

std::shared_ptr<engine::Texture> Ball() {
  std::vector<std::uint8_t> px(64 * 64 * 4);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      const float d = std::hypot(x - 31.5f, y - 31.5f);
      std::uint8_t* p = &px[(y * 64 + x) * 4];
      p[0] = p[1] = p[2] = 255;
      p[3] = d < 30 ? 255 : d < 32 ? 128 : 0;
      if (x < 8) p[0] = 0;  // a mark so rotation shows
    }
  return engine::Texture::FromPixels(64, 64, px.data(), "ball");
}

// The engine's scene: N sprite renderers under a camera that shows 1280 x 720 pixels at 100 per unit.
struct EngineScene {
  std::vector<engine::SpriteRenderer*> renderers;
  std::vector<Spot> spots;
};

EngineScene BuildEngineScene(Harness& h, int n, const std::shared_ptr<engine::Texture>& ball) {
  auto* cam = h.Create("Main Camera");
  cam->SetTag("MainCamera");
  cam->transform().SetPosition({6.4f, 3.6f, -10});
  cam->AddComponent<engine::Camera>()->halfHeight = 3.6f;
  auto sprite = engine::Sprite::FromTexture(ball, 100);
  EngineScene scene;
  scene.spots = Spots(n);
  for (const Spot& s : scene.spots) {
    auto* r = h.Create("S")->AddComponent<engine::SpriteRenderer>();
    r->sprite = sprite;
    r->color = s.tint;
    r->transform().SetPosition({s.x / 100, s.y / 100, 0});
    scene.renderers.push_back(r);
  }
  return scene;
}

void PlainFrame(SDL_Renderer* sdl, SDL_Texture* target, SDL_Texture* tex, const std::vector<Spot>& spots, float t) {
  SDL_SetRenderTarget(sdl, target);
  SDL_SetRenderDrawColor(sdl, 0, 0, 0, 255);
  SDL_RenderClear(sdl);
  for (const Spot& s : spots) {
    SDL_SetTextureColorMod(tex, static_cast<Uint8>(s.tint.r * 255), static_cast<Uint8>(s.tint.g * 255),
                           static_cast<Uint8>(s.tint.b * 255));
    SDL_SetTextureAlphaMod(tex, static_cast<Uint8>(s.tint.a * 255));
    const SDL_FRect dst{s.x - 32, 720 - s.y - 32, 64, 64};
    SDL_RenderCopyExF(sdl, tex, nullptr, &dst, -(s.angle + s.spin * t), nullptr, SDL_FLIP_NONE);
  }
  SDL_SetRenderTarget(sdl, nullptr);
  Sync(sdl);
}

// Plain SDL drawing the same sprites as one SDL_RenderGeometry call with a colour a vertex, the way the
// engine submits them: the rasteriser's own cost of per-vertex colour, without any engine code.
void PlainGeometryFrame(SDL_Renderer* sdl, SDL_Texture* target, SDL_Texture* tex, const std::vector<Spot>& spots, float t,
                        std::vector<SDL_Vertex>& v, std::vector<int>& idx) {
  v.clear();
  idx.clear();
  for (const Spot& s : spots) {
    const float a = -(s.angle + s.spin * t) * static_cast<float>(M_PI) / 180, c = std::cos(a), sn = std::sin(a);
    const SDL_Color col{static_cast<Uint8>(s.tint.r * 255), static_cast<Uint8>(s.tint.g * 255),
                        static_cast<Uint8>(s.tint.b * 255), static_cast<Uint8>(s.tint.a * 255)};
    const float cx = s.x, cy = 720 - s.y;
    const int base = static_cast<int>(v.size());
    const float corner[4][4] = {{-32, -32, 0, 0}, {32, -32, 1, 0}, {32, 32, 1, 1}, {-32, 32, 0, 1}};
    for (const auto& k : corner)
      v.push_back({{cx + k[0] * c - k[1] * sn, cy + k[0] * sn + k[1] * c}, col, {k[2], k[3]}});
    for (int i : {0, 1, 2, 0, 2, 3}) idx.push_back(base + i);
  }
  SDL_SetRenderTarget(sdl, target);
  SDL_SetRenderDrawColor(sdl, 0, 0, 0, 255);
  SDL_RenderClear(sdl);
  SDL_RenderGeometry(sdl, tex, v.data(), static_cast<int>(v.size()), idx.data(), static_cast<int>(idx.size()));
  SDL_SetRenderTarget(sdl, nullptr);
  Sync(sdl);
}

// One engine frame and one plain frame per iteration, so that both see the same machine load.
void BM_EngineVsPlainSDL(benchmark::State& state) {
  using clock = std::chrono::steady_clock;
  const int n = static_cast<int>(state.range(0));
  Harness h;
  h.SetScreenSize(1280, 720);
  auto ball = Ball();
  EngineScene scene = BuildEngineScene(h, n, ball);
  SDL_Renderer* sdl = engine::RenderSystem::Get()->renderer();
  SDL_Texture* tex = ball->Handle();
  SDL_Texture* target = SDL_CreateTexture(sdl, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, 1280, 720);
  h.Step();
  PlainFrame(sdl, target, tex, scene.spots, 0);
  double engineSec = 0, plainSec = 0, geometrySec = 0;
  std::vector<SDL_Vertex> gv;
  std::vector<int> gi;
  float t = 0;
  for (auto _ : state) {
    t += 1.0f / 60;
    const auto t0 = clock::now();
    for (size_t i = 0; i < scene.renderers.size(); ++i)
      scene.renderers[i]->transform().SetRotation(scene.spots[i].angle + scene.spots[i].spin * t);
    h.Step();
    Sync(sdl);
    const auto t1 = clock::now();
    PlainFrame(sdl, target, tex, scene.spots, t);
    const auto t2 = clock::now();
    PlainGeometryFrame(sdl, target, tex, scene.spots, t, gv, gi);
    const auto t3 = clock::now();
    engineSec += std::chrono::duration<double>(t1 - t0).count();
    plainSec += std::chrono::duration<double>(t2 - t1).count();
    geometrySec += std::chrono::duration<double>(t3 - t2).count();
  }
  SDL_DestroyTexture(target);
  const double iters = static_cast<double>(state.iterations());
  state.counters["engine_ms"] = engineSec * 1000 / iters;
  state.counters["plain_ms"] = plainSec * 1000 / iters;
  // Speed of the engine against plain SDL: higher is better, 1 is as fast.
  state.counters["ratio"] = engineSec > 0 ? plainSec / engineSec : 0;
  state.counters["geometry_ms"] = geometrySec * 1000 / iters;
  state.SetLabel(engine::RenderSystem::Get()->backendName());
}

BENCHMARK(BM_EngineVsPlainSDL)->Arg(100)->Arg(1000)->Arg(5000)->Iterations(120)->Unit(benchmark::kMillisecond)->UseRealTime();

// Prints the table of ratios after the usual report.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      auto get = [&](const char* k) {
        auto it = r.counters.find(k);
        return it == r.counters.end() ? 0.0 : static_cast<double>(it->second);
      };
      rows_.push_back({std::atoi(r.run_name.args.c_str()), get("engine_ms"), get("plain_ms"), get("ratio"), get("geometry_ms")});
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    std::printf("\nsprite frames, engine vs plain SDL (headless GL, 1280x720, frames in turn; speed ratio, goal >= 0.95)\n");
    for (const Row& r : rows_)
      std::printf("N=%-5d engine %8.3f ms   plain %8.3f ms   speed %5.2f\n", r.n, r.engine, r.plain, r.ratio);
    for (const Row& r : rows_)
      bench::TableRow("sprites N=" + std::to_string(r.n) + " (frame, vs plain SDL_Renderer)", bench::Figure(r.engine, "ms"),
                      bench::Figure(r.plain, "ms"), r.ratio, ">= 0.95");
    // The same sprites as one plain SDL_RenderGeometry call: what per-vertex colour costs the rasteriser.
    for (const Row& r : rows_)
      bench::TableRow("sprites N=" + std::to_string(r.n) + " (frame, vs plain SDL one geometry call)",
                      bench::Figure(r.engine, "ms"), bench::Figure(r.geometry, "ms"), r.geometry / r.engine, "info");
  }

 private:
  struct Row {
    int n;
    double engine, plain, ratio, geometry;
  };
  std::vector<Row> rows_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
