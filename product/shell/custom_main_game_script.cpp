#include "product/shell/custom_main_game_script.h"

#include "engine/core/scene_manager.h"
#include "engine/core/scene_object.h"
#include "engine/physics/collider2d.h"
#include "framework/interface/game_end.h"
#include "product/shell/game_settings.h"

namespace {
// "cap" + X + "game" + Y, with X and Y decimal numbers.
bool IsGameSceneName(const std::string& name) {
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

// The product's part of every game's end, whichever base the game stands on: the running game becomes
// the one the closing scene speaks of and "Din nou" replays, so that a game started from a chapter
// (which passes no game button) does not take the last button's game. Outside a game scene the keys
// stay as they are.
void RecordRunningGame(engine::Component&) {
  const std::string scene = engine::SceneManager::activeSceneName();
  if (!IsGameSceneName(scene)) return;
  const auto numbers = GameSettings::GetIntsFromString(scene);
  if (numbers.size() != 2) return;
  GameSettings::Game = scene;
  GameSettings::Intro = "c" + std::to_string(numbers[0]) + "i" + std::to_string(numbers[1]);
}

const bool kSupplied = [] {
  KivUtils::Interface::GameEnd::Supply(&RecordRunningGame);
  return true;
}();
}  // namespace

AutoPlayStep AutoPlayStep::Wait(std::string why) {
  AutoPlayStep s;
  s.what = std::move(why);
  return s;
}

AutoPlayStep AutoPlayStep::TapAt(engine::Vec2 world, std::string what) {
  AutoPlayStep s;
  s.kind = Kind::Tap;
  s.where = world;
  s.what = std::move(what);
  return s;
}

AutoPlayStep AutoPlayStep::TapOn(const engine::SceneObject& object) {
  if (auto* c = object.GetComponent<engine::Collider2D>(); c && c->enabled())
    return TapAt(c->bounds().center(), object.name());
  return TapAt(object.transform().position().xy(), object.name());
}

AutoPlayStep AutoPlayStep::Press(engine::KeyCode key, std::string what) {
  AutoPlayStep s;
  s.kind = Kind::Key;
  s.key = key;
  s.what = std::move(what);
  return s;
}

AutoPlayStep AutoPlayStep::NoWrongChoice(std::string why) {
  AutoPlayStep s = Wait(std::move(why));
  s.noWrongChoice = true;
  return s;
}

void CustomMainGameScript::Die() {
  if (!KivUtils::Interface::GameEnd::MayEnd(ended_)) return;
  ended_ = true;
  KivUtils::Interface::GameEnd::Leave(*this, "Outro");
}
