/*
 * Keeps one current event system for navigation requests and completions and replaces it when its
 * manager object is destroyed. getInstance creates the system and its manager on demand. The
 * manager's OnDestroy calls reset, which empties the old system and installs a new one, and the
 * next getInstance call gives that one a manager.
 */
#include "framework/interface/events/navigation_events.h"

#include "engine/core/singletons.h"
#include "framework/interface/navigation/navigator.h"

namespace KivUtils::Interface::Events {
namespace {
std::shared_ptr<NavigationEventSystem> g_instance;
engine::Ref<NavigationEventManager> g_manager;
const bool kReset = [] {
  engine::Singletons::Register("KivUtils.NavigationEventSystem", [] {
    g_instance.reset();
    g_manager.reset();
  });
  return true;
}();
}  // namespace

std::shared_ptr<NavigationEventSystem> NavigationEventSystem::getInstance() {
  if (!g_instance) g_instance = std::make_shared<NavigationEventSystem>();
  g_instance->checkOrCreateManager();
  return g_instance;
}

void NavigationEventSystem::reset() {
  // Someone may still hold the old system; emptying its events keeps a late dispatch from reaching
  // former listeners.
  if (g_instance) {
    g_instance->NavigationStartEvent.RemoveAll();
    g_instance->NavigationCompleteEvent.RemoveAll();
    g_instance->manager.reset();
  }
  // No manager is created here, because this runs while the old one is being destroyed.
  g_instance = std::make_shared<NavigationEventSystem>();
}

void NavigationEventSystem::checkOrCreateManager() {
  if (manager) return;
  engine::SceneObject* host = engine::SceneObject::Create("NAVIGATION_EVENT_MANAGER");
  manager = engine::Ref<NavigationEventManager>(host->AddComponent<NavigationEventManager>());
}

void NavigationEventSystem::dispatchNavivigationStartEvent(NavigationEventParamsPtr param) {
  // Obtaining the navigator makes sure it exists and listens to this system.
  Navigation::Navigator::getInstance();
  NavigationStartEvent.Raise(param);
}

void NavigationEventSystem::dispatchNavivigationCompleteEvent(NavigationEventParamsPtr param) {
  NavigationCompleteEvent.Raise(param);
}

NavigationEventManager* NavigationEventManager::Instance() { return g_manager.get(); }

void NavigationEventManager::Awake() { g_manager = engine::Ref<NavigationEventManager>(this); }

void NavigationEventManager::OnDestroy() { NavigationEventSystem::reset(); }

}  // namespace KivUtils::Interface::Events
