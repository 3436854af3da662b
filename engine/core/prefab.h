#pragma once
// Templates: object trees described in content/prefabs/NAME.json, instantiated into the active scene.
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/asset.h"
#include "engine/core/math.h"
#include "engine/core/serialization.h"

namespace engine {

class SceneObject;
class Transform;

class Prefab : public Asset {
 public:
  // The template's root object description.
  Json root;
  std::string file;
};

template <>
struct AssetTraits<Prefab> {
  static constexpr const char* folder = "prefabs";
  static std::vector<std::string> extensions() { return {".json"}; }
  static std::shared_ptr<Prefab> Load(const std::filesystem::path& file);
};

// The four ways to make an object from a template or a live object. The copy's Awakes run after the
// whole copy exists and before these return. References inside the original point into the copy.
SceneObject* Instantiate(const Prefab& prefab);
// At a world position with no rotation (or the given one).
SceneObject* Instantiate(const Prefab& prefab, Vec3 position, float rotation = 0);
// As a child; the template's local position, rotation and scale are kept unless worldPositionStays.
SceneObject* Instantiate(const Prefab& prefab, Transform* parent, bool worldPositionStays = false);
// A copy of a live object in its current state (its registered fields).
SceneObject* Instantiate(SceneObject& original);
SceneObject* Instantiate(SceneObject& original, Vec3 position, float rotation = 0);
SceneObject* Instantiate(SceneObject& original, Transform* parent, bool worldPositionStays = false);

}  // namespace engine
