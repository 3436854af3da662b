#pragma once
// Scenes by name: load at the end of this frame or in the background, the active scene, templates.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/routine.h"

namespace engine {

class Scene;

// Done once the new scene is active and its objects exist and have run Awake.
class SceneLoadOperation : public AsyncOperation {
 public:
  explicit SceneLoadOperation(std::string scene) : sceneName_(std::move(scene)) {}
  bool isDone() const override { return done_; }
  // Done, but the scene could not be loaded (the old scene stays).
  bool failed() const { return failed_; }
  const std::string& sceneName() const { return sceneName_; }

 private:
  friend struct SceneSwitcher;
  std::string sceneName_;
  bool done_ = false;
  bool failed_ = false;
};

class SceneManager {
 public:
  // Switches to the scene between frames: code after this call still runs in the old scene.
  static void LoadScene(const std::string& name);
  // Reads the scene in the background; the switch happens between frames once it is read.
  static std::shared_ptr<SceneLoadOperation> LoadSceneAsync(const std::string& name);
  static Scene* GetActiveScene();
  static std::string activeSceneName();
  static bool SceneExists(const std::string& name);
  // Every scene of the content, by name.
  static std::vector<std::string> AllSceneNames();
  // Raised after a scene became active and was built, with its name.
  static Event<const std::string&>& sceneLoaded();
};

}  // namespace engine
