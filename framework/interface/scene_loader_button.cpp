/*
 * Listens for clicks on its object's mouse component and passes the chosen scene name to the
 * navigator.
 */
#include "framework/interface/scene_loader_button.h"

#include "engine/core/scene_object.h"
#include "framework/interface/navigation/navigator.h"

namespace KivUtils::Interface {

using KivUtils::Events::MouseEventSystem;
using KivUtils::Events::MouseEventType;

namespace {
// An empty string finds no character either, so it counts as blank along with one of spaces alone.
bool IsBlank(const std::string& s) { return s.find_first_not_of(" \t\r\n\f\v") == std::string::npos; }
}  // namespace

void SceneLoaderButton::Start() {
  if (IsBlank(sceneToLoad)) sceneToLoad = sceneObject().name();
  auto* events = sceneObject().GetOrAddComponent<MouseEventSystem>();
  events->MouseEvent.Add(this, &SceneLoaderButton::HandleMouseEvent);
  events_ = engine::Ref<MouseEventSystem>(events);
}

void SceneLoaderButton::OnDestroy() {
  // Start may never have run, and then there is no subscription to take back.
  if (events_) events_->MouseEvent.Remove(this, &SceneLoaderButton::HandleMouseEvent);
}

void SceneLoaderButton::HandleMouseEvent(engine::SceneObject*, MouseEventType type) {
  if (type == MouseEventType::CLICK) Load();
}

void SceneLoaderButton::Load() {
  // Repeated from Start because Load is bound to canvas buttons as well and must not depend on
  // Start having filled in the name.
  if (IsBlank(sceneToLoad)) sceneToLoad = sceneObject().name();
  Navigation::Navigator::getInstance()->LoadLevel(sceneToLoad);
}

}  // namespace KivUtils::Interface
