// The sprite workload through the engine, in a window: N sprite renderers with the peers' ball, places,
// tints and spins under a camera showing 1280 x 720 pixels, one engine frame a frame (update, sorting,
// recording, drawing, the copy to the window and the present), vsync off like the other peers.
// usage: peer_sprites_engine N FRAMES; prints "peer engine N <median ms a frame>".
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "engine/render/camera.h"
#include "engine/render/render_system.h"
#include "engine/render/sprite_renderer.h"
#include "engine/testing/harness.h"
#include "sprite_workload.h"

int main(int argc, char** argv) {
  const int n = argc > 1 ? std::atoi(argv[1]) : 1000;
  const int frames = argc > 2 ? std::atoi(argv[2]) : 120;
  SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
  engine::testing::Harness::Options o;
  o.window = true;
  engine::testing::Harness h(o);
  auto* render = engine::RenderSystem::Get();
  if (!render || render->headless()) {
    std::fprintf(stderr, "peer_sprites_engine: no window\n");
    return 1;
  }
  auto* cam = h.Create("Main Camera");
  cam->SetTag("MainCamera");
  cam->transform().SetPosition({6.4f, 3.6f, -10});
  cam->AddComponent<engine::Camera>()->halfHeight = 3.6f;
  const std::vector<unsigned char> px = peer::BallPixels();
  auto tex = engine::Texture::FromPixels(64, 64, px.data(), "ball");
  auto sprite = engine::Sprite::FromTexture(tex, 100);
  const auto spots = peer::Spots(n);
  std::vector<engine::SpriteRenderer*> rs;
  for (const peer::Spot& s : spots) {
    auto* r = h.Create("S")->AddComponent<engine::SpriteRenderer>();
    r->sprite = sprite;
    r->color = {s.r / 255.f, s.g / 255.f, s.b / 255.f, s.a / 255.f};
    // The peers place from the top-left; the engine's y goes up.
    r->transform().SetPosition({s.x / 100, (720 - s.y) / 100, 0});
    rs.push_back(r);
  }
  std::vector<double> ms;
  for (int f = 0; f < frames; ++f) {
    const auto t0 = std::chrono::steady_clock::now();
    const float t = f / 60.0f;
    for (std::size_t i = 0; i < rs.size(); ++i) rs[i]->transform().SetRotation(-(spots[i].angle + spots[i].spin * t));
    h.Step();
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
  }
  std::sort(ms.begin() + 10, ms.end());
  std::printf("peer engine %d %.3f\n", n, ms[10 + (ms.size() - 10) / 2]);
  return 0;
}
