/*
 * Forwards small 2D helpers to the engine's transform and paints a sprite renderer together with
 * those below it. The look-at functions meet in GetLookRotaion2D, which turns the offset to a
 * point into an angle about z that LookAt2D then applies.
 */
#include "framework/common/extensions.h"

#include <cmath>

namespace TransformExtension {
using engine::Vec3;

Vec3 GetLookRotaion2D(const engine::Transform& transform, Vec3 point) {
  const Vec3 d = point - transform.position();
  // Zero degrees points along +x: a point straight above gives 90, one straight below gives -90,
  // normalised to 270. The z difference plays no part, and a point at the transform's own position
  // gives 0.
  return {0, 0, engine::mathf::NormalizeAngle(std::atan2(d.y, d.x) * engine::mathf::kRad2Deg)};
}
Vec3 GetLookRotaion2D(const engine::Transform& transform, const engine::Transform& target) {
  return GetLookRotaion2D(transform, target.position());
}
void LookAt2D(engine::Transform& transform, Vec3 point) { transform.SetRotation(GetLookRotaion2D(transform, point).z); }
void LookAt2D(engine::Transform& transform, const engine::Transform& target) { LookAt2D(transform, target.position()); }
void set2DRotation(engine::Transform& transform, float z) { transform.SetRotation(z); }
void setLocal2DRotation(engine::Transform& transform, float z) { transform.SetLocalRotation(z); }
float get2DRotation(const engine::Transform& transform) { return transform.rotation(); }
void setX(engine::Transform& transform, float x) { transform.SetX(x); }
void setY(engine::Transform& transform, float y) { transform.SetY(y); }
std::vector<engine::SceneObject*> GetChildrenAsSceneObjects(const engine::Transform& transform) {
  return transform.sceneObject().children();
}

}  // namespace TransformExtension

#include "engine/render/sprite_renderer.h"

namespace SpriteRendererExtension {

void SetColorWithChildren(engine::SpriteRenderer& spriteRenderer, engine::Color color) {
  for (engine::SpriteRenderer* r : spriteRenderer.sceneObject().GetComponentsInChildren<engine::SpriteRenderer>(true))
    r->color = color;
}

}  // namespace SpriteRendererExtension
