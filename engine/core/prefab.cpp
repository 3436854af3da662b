/*
 * Turns a template file into a tree of live objects, or copies a live object. Load parses the JSON
 * and derives the template's name for messages; the Instantiate overloads go through BuildPrefab
 * or SceneLoader::Clone, with a callback where a position or a kept world position is wanted.
 * ReadTemplate instead builds in a temporary scene without activating it and destroys the result
 * once the caller has looked.
 */
#include "engine/core/prefab.h"

#include <fstream>

#include "engine/core/engine.h"
#include "engine/core/engine_internal.h"
#include "engine/core/json_file.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/scene_loader.h"

namespace engine {

std::shared_ptr<Prefab> AssetTraits<Prefab>::Load(const std::filesystem::path& file) {
  if (!std::filesystem::is_regular_file(file)) return nullptr;
  std::string error;
  std::optional<Json> parsed = ReadJsonFile(file, error);
  if (!parsed || !parsed->is_object()) {
    Log::Error("Template file is not valid JSON: " + file.string() + (parsed ? "" : " (" + error + ")"));
    return nullptr;
  }
  Json doc = std::move(*parsed);
  auto p = std::make_shared<Prefab>();
  // Three shapes are accepted: an "objects" list with exactly one entry, a "root" member, or the
  // document itself as the object.
  if (doc.contains("objects") && doc["objects"].is_array() && doc["objects"].size() == 1) p->root = doc["objects"][0];
  else if (doc.contains("root")) p->root = doc["root"];
  else p->root = doc;
  p->file = file.filename().string();
  // Rebuilds the path below the prefabs folder: /c/prefabs/ui/button.json gives "button.json",
  // then "ui/button.json", and finally "prefabs/ui/button.json". The comparison with parent_path
  // ends the walk at the file system root, which is its own parent.
  for (auto dir = file.parent_path(); !dir.empty() && dir.filename() != "prefabs" && dir != dir.parent_path();
       dir = dir.parent_path())
    p->file = dir.filename().string() + "/" + p->file;
  p->file = "prefabs/" + p->file;
  return p;
}

namespace {

SceneObject* BuildPrefab(const Prefab& prefab, Transform* parent, const std::function<void(SceneObject&)>& place) {
  std::vector<ContentProblem> problems;
  SceneLoader::Options o;
  o.scene = parent ? parent->sceneObject().scene() : Engine::Get().activeScene();
  o.parent = parent;
  o.rootSuffix = "(Clone)";
  o.beforeActivate = place;
  auto roots = SceneLoader::Build(prefab.root, prefab.file, o, problems);
  for (const auto& p : problems) Log::Error(p.ToString());
  return roots.empty() ? nullptr : roots.front();
}

}  // namespace

SceneObject* Instantiate(const Prefab& prefab) { return BuildPrefab(prefab, nullptr, {}); }

bool ReadTemplate(const Prefab& prefab, const std::function<void(SceneObject&)>& read) {
  Scene aside("template:" + prefab.file);
  std::vector<ContentProblem> problems;
  SceneLoader::Options o;
  o.scene = &aside;
  o.activate = false;
  const auto roots = SceneLoader::Build(prefab.root, prefab.file, o, problems);
  for (const auto& p : problems) Log::Error(p.ToString());
  if (roots.empty()) return false;
  // Removed however `read` ends, so nothing of the template outlives the scene it was built in.
  struct Remove {
    // Declared after the scene and the root list, so it is destroyed before them: the references
    // are still valid here, also when read throws.
    const std::vector<SceneObject*>& roots;
    ~Remove() {
      for (SceneObject* r : roots) detail::EngineAccess::DestroyNow(*r);
    }
  } remove{roots};
  read(*roots.front());
  return true;
}

SceneObject* Instantiate(const Prefab& prefab, Vec3 position, float rotation) {
  return BuildPrefab(prefab, nullptr, [&](SceneObject& o) {
    o.transform().SetPosition(position);
    o.transform().SetRotation(rotation);
  });
}

SceneObject* Instantiate(const Prefab& prefab, Transform* parent, bool worldPositionStays) {
  // Without a parent there is no world position to preserve, so the plain build serves both cases.
  // Otherwise the object is built unparented first and then attached. With an unrotated, unscaled
  // parent at x = 10, a template at x = 5 ends at world x = 5 this way, and at 15 when built as a
  // child.
  if (!worldPositionStays || !parent) return BuildPrefab(prefab, parent, {});
  return BuildPrefab(prefab, nullptr, [&](SceneObject& o) { o.transform().SetParent(parent, true); });
}

SceneObject* Instantiate(SceneObject& original) {
  return SceneLoader::Clone(original, Engine::Get().activeScene(), nullptr);
}

SceneObject* Instantiate(SceneObject& original, Vec3 position, float rotation) {
  return SceneLoader::Clone(original, Engine::Get().activeScene(), nullptr, [&](SceneObject& o) {
    o.transform().SetPosition(position);
    o.transform().SetRotation(rotation);
  });
}

SceneObject* Instantiate(SceneObject& original, Transform* parent, bool worldPositionStays) {
  if (!worldPositionStays || !parent) return SceneLoader::Clone(original, Engine::Get().activeScene(), parent);
  return SceneLoader::Clone(original, Engine::Get().activeScene(), nullptr,
                            [&](SceneObject& o) { o.transform().SetParent(parent, true); });
}

}  // namespace engine
