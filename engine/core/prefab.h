#pragma once
// Templates: object trees described in content/prefabs/NAME.json, instantiated into the active scene.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>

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

// Reading a template without placing it: its objects are built aside, in a scene of their own that is
// never shown nor stepped (no Awake, Start or frame runs for them), handed to `read` as the root, and
// removed before this returns. `read` looks (components, fields, children) and keeps values (a colour,
// a count, a sprite), never the objects. False, with the problems logged, when the file is refused.
//
//   auto colours = engine::ReadTemplate(*juiceEffect, [](SceneObject& root) {
//     std::vector<Color> out;
//     for (auto* p : root.GetComponentsInChildren<ParticleSystem>(true)) out.push_back(p->startColor);
//     return out;
//   });   // std::optional<std::vector<Color>>
bool ReadTemplate(const Prefab& prefab, const std::function<void(SceneObject& root)>& read);
// The value `read` returns; none when the file is refused.
template <class F>
  requires(!std::is_void_v<std::invoke_result_t<F&, SceneObject&>>)
auto ReadTemplate(const Prefab& prefab, F&& read) -> std::optional<std::invoke_result_t<F&, SceneObject&>> {
  std::optional<std::invoke_result_t<F&, SceneObject&>> out;
  ReadTemplate(prefab, std::function<void(SceneObject&)>([&](SceneObject& root) { out.emplace(read(root)); }));
  return out;
}

}  // namespace engine
