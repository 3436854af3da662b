/*
 * Builds small scenes in a test harness and reads the drawn frame back in world units. A test
 * makes a camera and sprites, sets them up through the returned pointers, steps the harness and
 * captures an image. PixelAtWorld then picks the pixel and Near judges its colour, so a capture
 * taken before the step would not show the latest changes.
 */
#pragma once
// Helpers of the render tests: a camera, solid sprites, pixel checks with a tolerance.
#include <gtest/gtest.h>

#include <string>

#include "engine/render/camera.h"
#include "engine/render/image.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "engine/testing/harness.h"

namespace rtest {

// The default half height shows 10.8 units, which on a 1080 pixel high screen is 100 pixels per
// unit; tests with fixed pixel positions rely on it.
inline engine::Camera* MakeCamera(engine::testing::Harness& h, float halfHeight = 5.4f) {
  engine::SceneObject* o = h.Create("Main Camera");
  o->SetTag("MainCamera");
  o->transform().SetPosition({0, 0, -10});
  auto* c = o->AddComponent<engine::Camera>();
  c->halfHeight = halfHeight;
  c->backgroundColor = {0, 0, 0, 1};
  return c;
}

// A plain sprite of the given size in world units.
inline std::shared_ptr<engine::Sprite> SolidSprite(engine::Color c, float w = 1, float h = 1) {
  // Ten pixels per unit: a side of 2 units becomes 20 pixels, and a side under 0.1 would truncate
  // to 0.
  auto tex = engine::Texture::Solid(c, static_cast<int>(w * 10), static_cast<int>(h * 10));
  return engine::Sprite::FromTexture(tex, 10);
}

inline engine::SpriteRenderer* MakeSprite(engine::testing::Harness& h, const std::string& name, engine::Color c,
                                          engine::Vec3 pos, float size = 2, const std::string& layer = "Default",
                                          int order = 0) {
  engine::SceneObject* o = h.Create(name);
  o->transform().SetPosition(pos);
  auto* r = o->AddComponent<engine::SpriteRenderer>();
  r->sprite = SolidSprite(c, size, size);
  r->sortingLayerName = layer;
  r->sortingOrder = order;
  return r;
}

inline std::string Str(engine::Color32 c) {
  return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ", " + std::to_string(c.a) + ")";
}

// Whether two colours agree within `tol` per channel (alpha ignored: frames are opaque).
inline ::testing::AssertionResult Near(engine::Color32 got, engine::Color32 want, int tol = 6) {
  auto d = [](int a, int b) { return a > b ? a - b : b - a; };
  if (d(got.r, want.r) <= tol && d(got.g, want.g) <= tol && d(got.b, want.b) <= tol) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "expected " << Str(want) << ", got " << Str(got);
}

inline engine::Color32 PixelAtWorld(engine::testing::Harness& h, const engine::Image& img, engine::Vec2 world) {
  // Uses the current camera and screen size, so neither may change between the capture and this
  // call.
  const engine::Vec2 s = h.WorldToScreen(world);
  return img.At(static_cast<int>(s.x), static_cast<int>(s.y));
}

}  // namespace rtest
