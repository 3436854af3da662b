/*
 * Runs scene changes one at a time behind a loading screen. LoadLevel stores the target in
 * sceneToLoad_, which doubles as the "loading" flag while it is not empty, and starts the fade-in.
 * HandleFadeDone with state 1 starts the background load and the fade-out; with state 0 it
 * announces completion or passes a failed load to LevelFailed. Requests sent as navigation events
 * enter through HandleNavigationEvent, which picks the scene name and calls LoadLevel.
 */
#include "framework/interface/navigation/navigator.h"

#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/core/scene_manager.h"
#include "engine/core/singletons.h"
#include "engine/input/input.h"
#include "framework/input/mouse_event_proccessor.h"
#include "framework/interface/navigation/scene_names.h"
#include "framework/net/connectivity_checker.h"

namespace KivUtils::Interface::Navigation {
namespace {
using Connectivity = Data::Connectivity::ConnectivityChecker;
using Data::Connectivity::ConnectivityStatus;
using Events::EventType;
using Events::NavigationTargetType;

std::unique_ptr<Navigator> g_navigator;
const bool kReset = [] {
  engine::Singletons::Register("KivUtils.Navigator", [] { g_navigator.reset(); });
  return true;
}();

// The handles hold components and ILoadingScreen is a separate interface, so it is reached by a
// run-time cast; a null pointer stays null.
ILoadingScreen* AsScreen(const engine::Ref<engine::Component>& c) { return dynamic_cast<ILoadingScreen*>(c.get()); }
}  // namespace

Navigator::Navigator() = default;

Navigator* Navigator::getInstance() {
  if (!g_navigator) {
    g_navigator.reset(new Navigator());
    engine::Log::Info("Created Navigator instance!");
  }
  g_navigator->BindToCurrentSystem();
  return g_navigator.get();
}

void Navigator::BindToCurrentSystem() {
  auto current = Events::NavigationEventSystem::getInstance();
  // Runs on each getInstance, since the current event system may have been replaced; the early
  // return avoids adding the handler again to the system it already listens to.
  if (navigationEventSystem_ == current) return;
  current->NavigationStartEvent.Add(this, &Navigator::HandleNavigationEvent);
  navigationEventSystem_ = std::move(current);
}

void Navigator::SetTemplate(std::shared_ptr<engine::Prefab> t, const engine::ComponentType& type) {
  engine::Log::Info("Loading screen template set.");
  template_ = std::move(t);
  componentType_ = &type;
}

std::string Navigator::currentScene() const { return engine::SceneManager::activeSceneName(); }
ILoadingScreen* Navigator::loadingScreen() const { return AsScreen(loadingScreen_); }
ILoadingScreen* Navigator::forcedLoadingScreen() const { return AsScreen(forcedLoadingScreen_); }

bool Navigator::canLoadInterface() const { return Connectivity::Status() != ConnectivityStatus::CHECKING; }

// The component must match the type given with the template and also implement ILoadingScreen.
// When none does, the new object is destroyed so that it does not linger in the scene.
engine::Component* Navigator::InstantiateScreen() {
  if (!template_) return nullptr;
  engine::SceneObject* obj = engine::Instantiate(*template_);
  if (!obj) return nullptr;
  for (const auto& c : obj->components())
    if (c->type().IsA(*componentType_) && dynamic_cast<ILoadingScreen*>(c.get())) return c.get();
  engine::Destroy(obj);
  return nullptr;
}

bool Navigator::LoadLevel(const std::string& levelName) {
  if (forcedLoadingScreen_) {
    engine::Destroy(&forcedLoadingScreen_->sceneObject());
    forcedLoadingScreen_.reset();
  }
  // Kept in a local until the request is accepted, so that a refused call does not overwrite what
  // the running load would restore.
  const std::string previous = previouseScene_;
  previouseScene_ = engine::SceneManager::activeSceneName();
  engine::Cursor::ResetToDefault();
  if (isLoading()) {
    engine::Log::Warning("Could not load level " + levelName + ", because level: " + sceneToLoad_ + " is already loading.");
    return false;
  }
  restorePrevious_ = previous;
  // A param still at START was stored by HandleNavigationEvent just before this call, so the
  // earlier state is in paramBeforeRequest_. On a direct call after a finished load,
  // currentNavParam_ is COMPLETE and is itself the earlier state.
  restoreParam_ = currentNavParam_ && currentNavParam_->type == EventType::START ? paramBeforeRequest_ : currentNavParam_;
  restoreCapture_ = !KivUtils::Events::MouseEventProccessor::HasInstance() || KivUtils::Events::MouseEventProccessor::Instance()->captureEvents();
  loadOp_.reset();
  engine::Log::Info("Loading:" + levelName);
  // With no screen there are no fade events to finish the navigation, so the param is completed
  // here and sceneToLoad_ stays empty.
  if (!template_) {
    if (currentNavParam_) currentNavParam_->type = EventType::COMPLETE;
    engine::SceneManager::LoadScene(levelName);
    engine::Log::Warning("No loading screen template was found, " + levelName + " is loaded without one.");
    return true;
  }
  sceneToLoad_ = levelName;
  engine::Component* screen = InstantiateScreen();
  if (!screen) {
    engine::Log::Warning("Could not create loading screen!");
    // Emptied again because no fade will do it; otherwise isLoading would stay true and later
    // loads would be refused.
    sceneToLoad_.clear();
    engine::SceneManager::LoadScene(levelName);
    return true;
  }
  loadingScreen_ = engine::Ref<engine::Component>(screen);
  ILoadingScreen* ls = AsScreen(loadingScreen_);
  // Subscribed before the fade starts, so that a fade which finishes at once is still heard.
  ls->FadeDone().Add(this, &Navigator::HandleFadeDone);
  ls->startFadeIn();
  return true;
}

void Navigator::HandleNavigationEvent(Events::NavigationEventParamsPtr param) {
  if (!param || param->type != EventType::START) return;
  // The old param is saved before it is replaced, and both are set before LoadLevel, which reads
  // them to decide what a failure restores. GAME takes its scene name from the event, while MAIN
  // only records the request.
  paramBeforeRequest_ = currentNavParam_;
  currentNavParam_ = param;
  switch (param->targetType) {
    case NavigationTargetType::CAPITOL: LoadLevel(SceneNames::Get().chapter); break;
    case NavigationTargetType::GAME: LoadLevel(param->navigationTarget); break;
    case NavigationTargetType::GAME_DIFICULTY: LoadLevel(SceneNames::Get().difficultySelector); break;
    case NavigationTargetType::MOVIE: LoadLevel(SceneNames::Get().videoPlayer); break;
    case NavigationTargetType::MAIN: break;
  }
}

// Returns null when a forced screen is already up. This screen is not tied to HandleFadeDone and
// leaves sceneToLoad_ alone, so it does not count as loading; the next LoadLevel destroys it.
ILoadingScreen* Navigator::ShowLoadingScreenTillNextScene(bool showLoadingText, bool forceVisible) {
  if (forcedLoadingScreen_) return nullptr;
  engine::Component* screen = InstantiateScreen();
  if (!screen) {
    engine::Log::Warning("Could not create loading screen!");
    return nullptr;
  }
  forcedLoadingScreen_ = engine::Ref<engine::Component>(screen);
  screen->sceneObject().SetName("FORCED_LOADING_SCREEN");
  ILoadingScreen* ls = AsScreen(forcedLoadingScreen_);
  if (showLoadingText) ls->ShowLoadingText();
  if (forceVisible) ls->forceVisible(true);
  else ls->startFadeIn();
  return ls;
}

// Marks the level as loading and covers the view, but does not subscribe HandleFadeDone to the
// screen. The load begins when that method is called with state 1, and LoadLevel refuses other
// requests until sceneToLoad_ is cleared.
ILoadingScreen* Navigator::LoadScemeDelayed(const std::string& levelName) {
  if (!template_) throw engine::InvalidOperationException("LoadScemeDelayed cannot be used while no loading screen template is set.");
  const std::string previous = sceneToLoad_;
  sceneToLoad_ = levelName;
  engine::Component* screen = InstantiateScreen();
  if (!screen) {
    // The navigator is put back as it was first, so that later loads are not refused as "already loading".
    sceneToLoad_ = previous;
    throw engine::InvalidOperationException("The loading screen template has no loading screen component.");
  }
  loadingScreen_ = engine::Ref<engine::Component>(screen);
  ILoadingScreen* ls = AsScreen(loadingScreen_);
  ls->startFadeIn();
  return ls;
}

void Navigator::HandleFadeDone(ILoadingScreen* screen, int fState) {
  if (fState == 1) {
    // Only the main interface waits for the connectivity check; other scenes load at once, even
    // while the status is CHECKING.
    if (Connectivity::Status() != ConnectivityStatus::CHECKING || sceneToLoad_ != SceneNames::Get().mainInterface) {
      auto op = engine::SceneManager::LoadSceneAsync(sceneToLoad_);
      loadOp_ = op;
      if (screen) screen->startFadeOut(op);
    } else if (Events::NavigationEventManager* host = Events::NavigationEventSystem::getInstance()->manager.get()) {
      // The navigator is not a component, so the event system's manager hosts the routine.
      host->StartRoutine(WaitForConnectivityCheck());
    }
    return;
  }
  if (fState != 0) return;
  if (screen) screen->FadeDone().Remove(this, &Navigator::HandleFadeDone);
  // Tested before anything is marked COMPLETE, so that a failed load sends no completion event.
  if (loadOp_ && loadOp_->failed()) {
    LevelFailed(screen);
    return;
  }
  loadOp_.reset();
  // A load started without an event may have no param; one is made so that listeners receive a
  // param in that case too.
  if (currentNavParam_) currentNavParam_->type = EventType::COMPLETE;
  else currentNavParam_ = Events::NavigationEventParams::Create(EventType::COMPLETE, NavigationTargetType::MAIN, "");
  engine::CrashReporter::SetUserMetadata("LOADED_SCENE", sceneToLoad_);
  sceneToLoad_.clear();
  // The system the navigator last listened to was emptied at the scene change; the completion goes
  // to the current one, where the new scene's listeners are.
  BindToCurrentSystem();
  navigationEventSystem_->dispatchNavivigationCompleteEvent(currentNavParam_);
}

void Navigator::LevelFailed(ILoadingScreen* screen) {
  engine::Log::Error("Level " + sceneToLoad_ + " could not be loaded; staying on " +
                     engine::SceneManager::activeSceneName() + ".");
  // Cleared only after the log line has used the name; from here on LoadLevel accepts requests
  // again.
  sceneToLoad_.clear();
  previouseScene_ = restorePrevious_;
  currentNavParam_ = restoreParam_;
  loadOp_.reset();
  loadingScreen_.reset();
  // The screen uncovered the scene it covered; it goes, whether or not it takes itself away.
  if (auto* c = dynamic_cast<engine::Component*>(screen)) engine::Destroy(&c->sceneObject());
  if (auto* p = KivUtils::Events::MouseEventProccessor::Instance()) p->setCaptureEvents(restoreCapture_);
}

engine::Routine Navigator::WaitForConnectivityCheck() {
  for (;;) {
    co_yield engine::wait::EndOfFrame{};
    if (Connectivity::Status() != ConnectivityStatus::CHECKING) {
      // Repeats the fade-in step; with the check over, it now takes the loading branch. The screen
      // is looked up at this moment rather than kept as a raw pointer across frames.
      HandleFadeDone(loadingScreen(), 1);
      co_return;
    }
  }
}

}  // namespace KivUtils::Interface::Navigation
