/*
 * Ends a game: works out its number from the scene name, names the closing film from chapter, game
 * and result, and passes on to the chapter's action list. die leaves early when the scene has no
 * game number or no chapter is selected; otherwise it stops the sound, sets up the film, announces
 * the navigation and only then lets the chapter proceed.
 */
#include "framework/interface/main_game_script.h"

#include <charconv>

#include "engine/core/scene_manager.h"
#include "framework/interface/chapters/action_list.h"
#include "framework/interface/events/navigation_events.h"
#include "framework/interface/navigation/navigator.h"
#include "framework/sound/sound_manager.h"
#include "framework/video/movie_config.h"

namespace KivUtils::Interface {

int MainGameScript::GameNumberOfScene(const std::string& sceneName) {
  std::string name = sceneName;
  // Searches from the start after each removal, so "cap" is gone wherever it stood: "cap2game3"
  // becomes "2game3" and "game3cap" becomes "game3".
  for (std::size_t at; (at = name.find("cap")) != std::string::npos;) name.erase(at, 3);
  const std::size_t at = name.find("game");
  if (at == std::string::npos) return -1;
  std::string rest = name.substr(at + 4);
  // Cuts at a second "game", so "game4game7" gives 4.
  if (const std::size_t next = rest.find("game"); next != std::string::npos) rest.resize(next);
  int game = -1;
  auto r = std::from_chars(rest.data(), rest.data() + rest.size(), game);
  // The whole rest must be a number: "game12b" stops at the b and gives -1, as does a bare "game".
  if (r.ec != std::errc() || r.ptr != rest.data() + rest.size()) return -1;
  return game;
}

std::string MainGameScript::ClosingFilmName(int chapterNumber, int gameNumber, std::int32_t state) {
  // Chapter 2, game 3 and state 1 give "c2o3g.mp4"; state 0 gives "c2o3b.mp4".
  return "c" + std::to_string(chapterNumber) + "o" + std::to_string(gameNumber) + (state == 1 ? "g" : "b") + ".mp4";
}

void MainGameScript::die(std::int32_t state) {
  if (gameIsDead) {
    engine::Log::Warning("Cannot call die more than 1 time!!!");
    return;
  }
  gameIsDead = true;
  const std::string scene = engine::SceneManager::activeSceneName();
  const int game = GameNumberOfScene(scene);
  if (game < 0) {
    engine::Log::Error("Cannot end " + scene + " with a closing film: its name has no game number!");
    return;
  }
  Sound::SoundManager::getInstance()->StopAll();
  using InterfacePlayList::ActionList;
  // The index counts from 0 and film names from 1. The main menu sets the index to -1, which would
  // name chapter 0 here.
  const std::string film = ClosingFilmName(ActionList::currentChapterIndex + 1, game, state);
  ActionList* chapter = ActionList::currentChapter();
  if (!chapter) {
    // Without a chapter there is no list to go on with and no film to hand over: back to the main
    // menu rather than a game that stays on screen.
    engine::Log::Warning("No chapter is selected, so " + film + " cannot follow a chapter; loading Interface.");
    Navigation::Navigator::getInstance()->LoadLevel("Interface");
    return;
  }
  Video::MovieConfig::Create(film, std::string("Interface_Capitol"), std::string(""), true, true, false, true, true,
                             Video::MovieType::NORMAL, false);
  auto events = Events::NavigationEventSystem::getInstance();
  // The event parameters are made only when someone listens.
  if (!events->NavigationStartEvent.empty())
    events->dispatchNavivigationStartEvent(
        Events::NavigationEventParams::Create(Events::EventType::START, Events::NavigationTargetType::MOVIE, ""));
  chapter->ProccessAction(true);
}

}  // namespace KivUtils::Interface
