/*
 * Connects the two buttons of a closing scene to the navigator. Awake subscribes to each button's
 * mouse events and OnDestroy removes the same handlers through the references kept in between.
 * Either click first marks the current navigation request as CAPITOL and then loads its scene. The
 * indices used by restart are static, so they outlast the component and can be set before this
 * scene exists.
 */
#include "framework/interface/game_control.h"

#include "engine/core/scene_object.h"
#include "engine/core/singletons.h"
#include "framework/interface/events/navigation_events.h"
#include "framework/interface/navigation/navigator.h"

namespace KivUtils::Interface {

namespace {
// After this reset restart would ask for "cap0game0", so the indices must be set again before it
// is used.
const bool kReset = [] {
  engine::Singletons::Register("KivUtils.GameControl", [] {
    GameControl::lastOutroCapIndex = 0;
    GameControl::lastOutroGameIndex = 0;
  });
  return true;
}();
}  // namespace

using KivUtils::Events::MouseEventSystem;
using KivUtils::Events::MouseEventType;

namespace {
// Changes the navigator's current request in place, so other holders of that shared object see the
// new target type. Without a current request nothing happens.
void MarkCapitol() {
  if (auto p = Navigation::Navigator::getInstance()->currentNavParam())
    p->targetType = Interface::Events::NavigationTargetType::CAPITOL;
}
}  // namespace

void GameControl::Awake() {
  // Either button may be left unset; its subscription is then skipped.
  if (continueButton) {
    auto* e = continueButton->GetOrAddComponent<MouseEventSystem>();
    e->MouseEvent.Add(this, &GameControl::doContinueClick);
    // Kept so that OnDestroy can unsubscribe from this same event system without going through the
    // button again.
    continueEvents_ = engine::Ref<MouseEventSystem>(e);
  }
  if (restartButton) {
    auto* e = restartButton->GetOrAddComponent<MouseEventSystem>();
    e->MouseEvent.Add(this, &GameControl::doRestartClick);
    restartEvents_ = engine::Ref<MouseEventSystem>(e);
  }
}

void GameControl::OnDestroy() {
  if (continueEvents_) continueEvents_->MouseEvent.Remove(this, &GameControl::doContinueClick);
  if (restartEvents_) restartEvents_->MouseEvent.Remove(this, &GameControl::doRestartClick);
}

void GameControl::doContinueClick(engine::SceneObject*, MouseEventType type) {
  if (type != MouseEventType::CLICK) return;
  MarkCapitol();
  Navigation::Navigator::getInstance()->LoadLevel("Interface_Capitol");
}

void GameControl::doRestartClick(engine::SceneObject*, MouseEventType type) {
  if (type != MouseEventType::CLICK) return;
  MarkCapitol();
  // The scene name is built from the indices: 2 and 3 give "cap2game3", so a scene of that name
  // has to exist.
  Navigation::Navigator::getInstance()->LoadLevel("cap" + std::to_string(lastOutroCapIndex) + "game" +
                                                  std::to_string(lastOutroGameIndex));
}

}  // namespace KivUtils::Interface
