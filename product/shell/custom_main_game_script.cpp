/*
 * Ends a game: stores the active scene as the current choice if its name fits the game pattern,
 * turns pointer capture off and loads "Outro".
 */
#include "product/shell/custom_main_game_script.h"

#include "engine/core/scene_manager.h"
#include "framework/input/mouse_event_proccessor.h"
#include "framework/interface/navigation/navigator.h"
#include "product/shell/game_settings.h"

namespace {
// "cap" + X + "game" + Y, with X and Y decimal numbers.
bool IsGameSceneName(const std::string& name) {
  // An empty range fails, so "capgame1" is refused. For "cap2game10" the ranges checked are 3 to 4
  // and 8 to 10.
  auto digits = [&](std::size_t from, std::size_t to) {
    if (from >= to) return false;
    for (std::size_t i = from; i < to; ++i)
      if (name[i] < '0' || name[i] > '9') return false;
    return true;
  };
  if (name.rfind("cap", 0) != 0) return false;
  const std::size_t game = name.find("game", 3);
  return game != std::string::npos && digits(3, game) && digits(game + 4, name.size());
}
}  // namespace

void CustomMainGameScript::Die() {
  const std::string scene = engine::SceneManager::activeSceneName();
  if (IsGameSceneName(scene)) {
    const auto numbers = GameSettings::GetIntsFromString(scene);
    // A number too large for 32 bits passes the name check but is missing here; the earlier choice
    // then stays.
    if (numbers.size() == 2) {
      GameSettings::Game = scene;
      GameSettings::Intro = "c" + std::to_string(numbers[0]) + "i" + std::to_string(numbers[1]);
    }
  }
  // Capture stays off until Outro::Start turns it on again.
  KivUtils::Events::MouseEventProccessor::Instance()->setCaptureEvents(false);
  KivUtils::Interface::Navigation::Navigator::getInstance()->LoadLevel("Outro");
}
