#pragma once
// Every change of scene goes through the navigator: it covers the view with the loading screen, loads
// the scene in the background, waits for the new scene to be ready, uncovers the view and announces
// that the navigation is complete. It also turns requests by target type into scene names.
#include <memory>
#include <string>

#include "engine/core/prefab.h"
#include "engine/core/registry.h"
#include "engine/core/scene_manager.h"
#include "framework/interface/events/navigation_events.h"
#include "framework/interface/navigation/loading_screen_interface.h"

namespace KivUtils::Interface::Navigation {

class Navigator {
 public:
  // The one navigator; created on first use, and bound to the current navigation event system.
  static Navigator* getInstance();

  template <class T>
  void setLoadingScreenTemplate(std::shared_ptr<engine::Prefab> loadingTemplate) {
    SetTemplate(std::move(loadingTemplate), engine::TypeOf<T>());
  }
  // Starts a navigation; false when refused because another load runs.
  bool LoadLevel(const std::string& levelName);
  void HandleNavigationEvent(Events::NavigationEventParamsPtr param);
  ILoadingScreen* ShowLoadingScreenTillNextScene(bool showLoadingText, bool forceVisible);
  ILoadingScreen* LoadScemeDelayed(const std::string& levelName);
  void HandleFadeDone(ILoadingScreen* loadingScreen, int fState);
  bool canLoadInterface() const;

  const std::string& sceneToLoad() const { return sceneToLoad_; }
  std::string currentScene() const;
  bool isLoading() const { return !sceneToLoad_.empty(); }
  const std::string& previouseScene() const { return previouseScene_; }
  Events::NavigationEventParamsPtr currentNavParam() const { return currentNavParam_; }
  ILoadingScreen* loadingScreen() const;
  ILoadingScreen* forcedLoadingScreen() const;
  const std::shared_ptr<Events::NavigationEventSystem>& navigationEventSystem() const { return navigationEventSystem_; }
  const std::shared_ptr<engine::Prefab>& loadingScreenTemplate() const { return template_; }

 private:
  Navigator();
  void SetTemplate(std::shared_ptr<engine::Prefab> t, const engine::ComponentType& type);
  void BindToCurrentSystem();
  // A new loading screen from the template, or null (with the object destroyed) when it has none.
  engine::Component* InstantiateScreen();
  engine::Routine WaitForConnectivityCheck();
  // The level could not be loaded: the child stays where it was, on a screen that answers.
  void LevelFailed(ILoadingScreen* screen);

  std::string sceneToLoad_;
  std::string previouseScene_;
  std::shared_ptr<Events::NavigationEventSystem> navigationEventSystem_;
  std::shared_ptr<engine::Prefab> template_;
  const engine::ComponentType* componentType_ = nullptr;
  engine::Ref<engine::Component> loadingScreen_;
  engine::Ref<engine::Component> forcedLoadingScreen_;
  Events::NavigationEventParamsPtr currentNavParam_;
  // What a failed load puts back: the state before LoadLevel, and pointer capture as it was then.
  Events::NavigationEventParamsPtr paramBeforeRequest_;
  Events::NavigationEventParamsPtr restoreParam_;
  std::string restorePrevious_;
  bool restoreCapture_ = true;
  std::shared_ptr<engine::SceneLoadOperation> loadOp_;
};

}  // namespace KivUtils::Interface::Navigation
