#pragma once
// 2D helpers for transforms and scene objects.
#include <vector>

#include "engine/core/math.h"
#include "engine/core/scene_object.h"

namespace TransformExtension {
// Turns the transform about z to face the target.
void LookAt2D(engine::Transform& transform, const engine::Transform& target);
void LookAt2D(engine::Transform& transform, engine::Vec3 point);
// The Euler angles (each in 0..360) that LookAt2D would set.
engine::Vec3 GetLookRotaion2D(const engine::Transform& transform, const engine::Transform& target);
engine::Vec3 GetLookRotaion2D(const engine::Transform& transform, engine::Vec3 point);
void set2DRotation(engine::Transform& transform, float z);
void setLocal2DRotation(engine::Transform& transform, float z);
float get2DRotation(const engine::Transform& transform);
void setX(engine::Transform& transform, float x);
void setY(engine::Transform& transform, float y);
std::vector<engine::SceneObject*> GetChildrenAsSceneObjects(const engine::Transform& transform);
}  // namespace TransformExtension

namespace SceneObjectExtension {
template <class T>
T* GetOrAddComponent(engine::SceneObject& target) {
  return target.GetOrAddComponent<T>();
}
}  // namespace SceneObjectExtension

namespace engine {
class SpriteRenderer;
}

namespace SpriteRendererExtension {
// Sets the colour of every sprite renderer on the renderer's object and below it, inactive ones included.
void SetColorWithChildren(engine::SpriteRenderer& spriteRenderer, engine::Color color);
}  // namespace SpriteRendererExtension
