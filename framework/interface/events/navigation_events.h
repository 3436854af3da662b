#pragma once
// Navigation requests by target type and the announcement that a navigation is complete.
#include <memory>
#include <string>

#include "engine/core/event.h"
#include "engine/core/registry.h"

namespace KivUtils::Interface::Events {

enum class EventType { START = 0, COMPLETE = 1 };
enum class NavigationTargetType { CAPITOL = 0, GAME = 1, GAME_DIFICULTY = 2, MOVIE = 3, MAIN = 4 };

// Shared by whoever holds it: the navigator marks the request of a finished navigation COMPLETE.
class NavigationEventParams {
 public:
  NavigationEventParams(EventType type_, NavigationTargetType targetType_, std::string navigationTarget_)
      : type(type_), targetType(targetType_), navigationTarget(std::move(navigationTarget_)) {}
  static std::shared_ptr<NavigationEventParams> Create(EventType t, NavigationTargetType tt, std::string target = "") {
    return std::make_shared<NavigationEventParams>(t, tt, std::move(target));
  }
  EventType type;
  NavigationTargetType targetType;
  std::string navigationTarget;
};
using NavigationEventParamsPtr = std::shared_ptr<NavigationEventParams>;
using NavigationEvent = engine::Event<NavigationEventParamsPtr>;

class NavigationEventManager;

// The current channel for navigation events. It lives until the next scene change, when its manager's
// object goes and a new system replaces it: listeners subscribe again from the new scene.
class NavigationEventSystem {
 public:
  static std::shared_ptr<NavigationEventSystem> getInstance();
  static void reset();

  NavigationEvent NavigationStartEvent;
  NavigationEvent NavigationCompleteEvent;
  engine::Ref<NavigationEventManager> manager;

  void dispatchNavivigationStartEvent(NavigationEventParamsPtr param);
  void dispatchNavivigationCompleteEvent(NavigationEventParamsPtr param);
  void checkOrCreateManager();
};

// Hosts the routines of navigation and marks the life of the current event system.
class NavigationEventManager : public engine::Component {
 public:
  static NavigationEventManager* Instance();
  void Awake() override;
  void OnDestroy() override;
};
ENGINE_COMPONENT(NavigationEventManager, engine::Component)

}  // namespace KivUtils::Interface::Events

ENGINE_ENUM(KivUtils::Interface::Events::EventType, {"START", KivUtils::Interface::Events::EventType::START},
            {"COMPLETE", KivUtils::Interface::Events::EventType::COMPLETE})
ENGINE_ENUM(KivUtils::Interface::Events::NavigationTargetType,
            {"CAPITOL", KivUtils::Interface::Events::NavigationTargetType::CAPITOL},
            {"GAME", KivUtils::Interface::Events::NavigationTargetType::GAME},
            {"GAME_DIFICULTY", KivUtils::Interface::Events::NavigationTargetType::GAME_DIFICULTY},
            {"MOVIE", KivUtils::Interface::Events::NavigationTargetType::MOVIE},
            {"MAIN", KivUtils::Interface::Events::NavigationTargetType::MAIN})
