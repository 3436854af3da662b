/*
 * Decides where the film player goes when a film ends, fails, is skipped, continued, restarted or
 * left. A film whose record follows the action list hands control to the selected chapter, mostly
 * through ProccessAction, whose argument tells whether to step on first. Other films load a scene
 * named by their record, with "Interface" as the fallback.
 */
#include "framework/interface/chapters/default_video_player_navigator.h"

#include "engine/core/log.h"
#include "engine/core/scene_manager.h"
#include "framework/interface/chapters/action_list.h"
#include "framework/interface/events/navigation_events.h"
#include "framework/interface/navigation/navigator.h"

namespace KivUtils::Video {
namespace {
using Interface::InterfacePlayList::ActionList;
using Interface::InterfacePlayList::ActionSubType;
using Interface::InterfacePlayList::ActionType;

// A missing record counts as not following the list, so callers may pass config unchecked.
bool FollowsList(const MovieConfigPtr& c) { return c && c->useActionListForNavigation; }
// Only blank names are replaced; any other name is returned untrimmed.
std::string OrInterface(const std::string& s) {
  return s.find_first_not_of(" \t\r\n") == std::string::npos ? std::string("Interface") : s;
}
}  // namespace

// JUMPER actions do not wait, only GAME ones. CurrentAction clamps, so a position past the end is
// judged by the last action.
bool DefaultVideoPlayerNavigator::waitsForContinueOrRestart() {
  if (!FollowsList(config)) return false;
  ActionList* chapter = ActionList::currentChapter();
  const auto* action = chapter ? chapter->CurrentAction() : nullptr;
  return action && action->type == ActionType::GAME && action->subType != ActionSubType::NONE_BLOCKING_OUTRO;
}

void DefaultVideoPlayerNavigator::filmFailed(const std::string& levelName) {
  // The position is not advanced and nothing is marked, so the film can be started again from the
  // chapter page.
  if (FollowsList(config) && ActionList::currentChapter()) {
    Interface::Events::NavigationEventSystem::getInstance()->dispatchNavivigationStartEvent(
        Interface::Events::NavigationEventParams::Create(Interface::Events::EventType::START,
                                                         Interface::Events::NavigationTargetType::CAPITOL, ""));
    return;
  }
  loadScene(levelName);
}

void DefaultVideoPlayerNavigator::videoDone() {
  // A game's ending film waits for continue or restart.
  if (waitsForContinueOrRestart()) return;
  if (FollowsList(config)) {
    if (ActionList* chapter = ActionList::currentChapter()) {
      chapter->ProccessAction(true);
      return;
    }
  }
  loadScene(config ? config->targetSceneOrEmpty() : "Interface");
}

void DefaultVideoPlayerNavigator::doContinue() {
  // The film that waits stands before the chapter's current action (the game after the one that
  // ended): continue goes on to it. Otherwise continue is the film's end.
  if (waitsForContinueOrRestart()) {
    // False, because the waiting game is already the current action. The chapter cannot be null
    // here, as waitsForContinueOrRestart has just found an action in it.
    ActionList::currentChapter()->ProccessAction(false);
    return;
  }
  videoDone();
}

void DefaultVideoPlayerNavigator::doSkip() {
  if (FollowsList(config)) {
    if (ActionList* chapter = ActionList::currentChapter()) {
      chapter->ProccessAction(true);
      return;
    }
  }
  // Goes straight to the Navigator, whereas videoDone uses loadScene, which heeds the record's
  // useLoadingScreen.
  Interface::Navigation::Navigator::getInstance()->LoadLevel(OrInterface(config ? config->targetSceneOrEmpty() : ""));
}

void DefaultVideoPlayerNavigator::doRestart() {
  const std::string prev = config ? config->prevSceneOrEmpty() : "";
  // A previous scene in the record takes precedence over the chapter. Without one the chapter
  // steps back and runs that action, index 3 becoming 2, while index 0 stays and runs again.
  if (prev.empty()) {
    if (ActionList* chapter = ActionList::currentChapter()) {
      if (chapter->currentIndex > 0) --chapter->currentIndex;
      chapter->ProccessAction(false);
      return;
    }
  }
  Interface::Navigation::Navigator::getInstance()->LoadLevel(OrInterface(prev));
}

void DefaultVideoPlayerNavigator::goBack() {
  if (!FollowsList(config)) {
    loadScene(config ? config->prevSceneOrEmpty() : "Interface");
    return;
  }
  using namespace Interface::Events;
  NavigationEventSystem::getInstance()->dispatchNavivigationStartEvent(
      NavigationEventParams::Create(EventType::START, NavigationTargetType::CAPITOL, ""));
}

void DefaultVideoPlayerNavigator::loadScene(const std::string& levelName) {
  // A record without a scene to go to leaves for the main interface rather than nowhere.
  const std::string scene = OrInterface(levelName);
  // A missing record takes the Navigator route too, so config is non-null when ToString is called
  // below.
  if (!config || config->useLoadingScreen) {
    Interface::Navigation::Navigator::getInstance()->LoadLevel(scene);
    return;
  }
  engine::Log::Info("Loading " + scene + " " + config->ToString());
  engine::SceneManager::LoadSceneAsync(scene);
}

}  // namespace KivUtils::Video
