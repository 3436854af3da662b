/*
 * Keeps a list of the existing cameras, which main() and allCameras() search, and converts between
 * world, screen and viewport coordinates. The conversions rest on pixelRect() for the viewport in
 * pixels and pixelsPerUnit() for the scale, both worked out afresh on each call, so a resized
 * screen needs no extra step. The camera's position maps to the viewport's centre; its rotation
 * plays no part.
 */
#include "engine/render/camera.h"

#include <algorithm>

#include "engine/core/application.h"

namespace engine {
namespace {
std::vector<Camera*>& Cameras() {
  static std::vector<Camera*> all;
  return all;
}
bool Usable(const Camera* c) { return c->alive() && c->isActiveAndEnabled(); }
}  // namespace

Camera::Camera() { Cameras().push_back(this); }
Camera::~Camera() { std::erase(Cameras(), this); }

Camera* Camera::main() {
  Camera* flagged = nullptr;
  for (Camera* c : Cameras()) {
    if (!Usable(c)) continue;
    // A tagged camera wins at once; a flagged one must wait until the whole list has been searched
    // for a tag.
    if (c->sceneObject().CompareTag("MainCamera")) return c;
    if (c->mainCamera && !flagged) flagged = c;
  }
  return flagged;
}

std::vector<Camera*> Camera::allCameras() {
  std::vector<Camera*> out;
  for (Camera* c : Cameras())
    if (Usable(c)) out.push_back(c);
  // Cameras of equal depth keep the order in which they were created.
  std::stable_sort(out.begin(), out.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
  return out;
}

Rect Camera::pixelRect() const {
  const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
  // The edges are clamped, not the width: x -0.5 with width 1 covers 0 to 0.5 of the screen.
  const float x0 = mathf::Clamp01(rect.x), y0 = mathf::Clamp01(rect.y);
  const float x1 = mathf::Clamp01(rect.x + rect.width), y1 = mathf::Clamp01(rect.y + rect.height);
  return {x0 * w, y0 * h, (x1 - x0) * w, (y1 - y0) * h};
}

float Camera::aspect() const {
  const Rect r = pixelRect();
  return r.height > 0 ? r.width / r.height : 1.0f;
}

float Camera::pixelsPerUnit() const {
  const Rect r = pixelRect();
  return halfHeight > 0 ? r.height / (2 * halfHeight) : 1.0f;
}

Rect Camera::worldRect() const {
  const Vec3 p = transform().position();
  const float hw = halfWidth();
  return {p.x - hw, p.y - halfHeight, 2 * hw, 2 * halfHeight};
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
  const Rect r = pixelRect();
  const Vec3 p = transform().position();
  const float ppu = pixelsPerUnit();
  // At 100 pixels per unit in a full 1920 x 1080 viewport, a point 1 right of and 2 above the
  // camera lands on (1060, 740).
  return {r.x + r.width / 2 + (world.x - p.x) * ppu, r.y + r.height / 2 + (world.y - p.y) * ppu, world.z - p.z};
}

Vec3 Camera::ScreenToWorldPoint(Vec3 screen) const {
  const Rect r = pixelRect();
  const Vec3 p = transform().position();
  const float ppu = pixelsPerUnit();
  // A viewport without height gives scale 0; the camera's own x and y are returned instead of
  // dividing by zero.
  if (ppu <= 0) return {p.x, p.y, p.z + screen.z};
  return {p.x + (screen.x - r.x - r.width / 2) / ppu, p.y + (screen.y - r.y - r.height / 2) / ppu, p.z + screen.z};
}

Vec3 Camera::WorldToViewportPoint(Vec3 world) const {
  const Rect r = pixelRect();
  const Vec3 s = WorldToScreenPoint(world);
  return {r.width > 0 ? (s.x - r.x) / r.width : 0, r.height > 0 ? (s.y - r.y) / r.height : 0, s.z};
}

Vec3 Camera::ViewportToWorldPoint(Vec3 v) const {
  const Rect r = pixelRect();
  return ScreenToWorldPoint({r.x + v.x * r.width, r.y + v.y * r.height, v.z});
}

void Camera::Describe(Fields<Camera>& f) {
  f.Field("halfHeight", &Camera::halfHeight)
      .Field("orthographicSize", &Camera::halfHeight)
      .Field("rect", &Camera::rect)
      .Field("viewport", &Camera::rect)
      .Field("backgroundColor", &Camera::backgroundColor)
      .Field("clearFlags", &Camera::clearFlags)
      .Field("depth", &Camera::depth)
      .Field("mainCamera", &Camera::mainCamera);
}

}  // namespace engine
