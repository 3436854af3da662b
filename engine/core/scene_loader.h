#pragma once
// Builds scene objects from scene and template files, and copies live objects.
//
// A scene file is {"objects": [ ... ]}; a template file is one object. An object is
//   {"name", "tag", "active", "pos": [x, y, z], "rot": degrees, "scale": [x, y, z],
//    "parent": "Path/Of/Parent" (objects listed flat), "children": [ ... ],
//    "components": [{"type": "Name", "enabled": true, "field": value, ...}]}
// or a template instance {"prefab": "Name", "name", "pos", ...} with the same transform keys.
// References are "@Root/Child" (an object) and "@Root/Child#Type" (its first component of that type),
// and name objects of the same file. Unknown types and fields and broken references are problems,
// reported with file, object and field, never dropped silently.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/serialization.h"

namespace engine {

class Scene;
class SceneObject;
class Transform;

struct ContentProblem {
  std::string file;
  std::string object;
  std::string component;
  std::string field;
  std::string message;
  // A value of the wrong JSON type: a run refuses the file (nothing of it is built).
  bool refuses = false;
  std::string ToString() const;
};

class SceneLoader {
 public:
  struct Options {
    Scene* scene = nullptr;
    Transform* parent = nullptr;
    // Look up assets without loading them and run no hooks; the objects are destroyed afterwards.
    bool checkOnly = false;
    // Run Awake/OnEnable for the built objects (false while they are part of a larger build).
    bool activate = true;
    // Appended to the root's name (templates instantiated at run time get "(Clone)").
    std::string rootSuffix;
    // Runs on each root after it is built and before its Awakes (to place it first).
    std::function<void(SceneObject&)> beforeActivate;
  };

  // Builds every object of `objects` (an array, or one object); returns the roots built. A file with a
  // value of the wrong JSON type is refused: its problems are listed and nothing is built.
  static std::vector<SceneObject*> Build(const Json& objects, const std::string& file, const Options& options,
                                         std::vector<ContentProblem>& problems);
  // Reads only the values' types of `objects` (and of the templates they use), building, loading and
  // opening nothing: the problems of values of the wrong type, each refusing the file. A scene switch
  // makes this pass before the old scene goes, so that a refused file leaves the current scene be.
  static void ReadTypes(const Json& objects, const std::string& file, std::vector<ContentProblem>& problems);
  // Whether any of the problems refuses its file.
  static bool Refused(const std::vector<ContentProblem>& problems);
  // A copy of a live object tree with references inside it pointing into the copy.
  static SceneObject* Clone(SceneObject& original, Scene* scene, Transform* parent,
                            const std::function<void(SceneObject&)>& beforeActivate = {});

  // Reads a scene file of the content by name; null with a problem when it is missing or not JSON.
  static Json ReadSceneFile(const std::string& sceneName, std::vector<ContentProblem>& problems);
  // Checks every scene and template of the content; returns the problems found.
  static std::vector<ContentProblem> CheckContent();
  // A check CheckContent also runs, for what code names rather than content (a film or a font the
  // code opens by name); added once, when the layer that names them loads.
  static void AddContentCheck(std::function<void(std::vector<ContentProblem>&)> check);
};

}  // namespace engine
