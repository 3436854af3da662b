/*
 * Takes a game out to its closing scene in two steps: the caller asks MayEnd, then calls Leave,
 * which does not repeat the check. The product's callback and the listeners live in one shared
 * State, and a singleton reset clears only the listeners.
 */
#include "framework/interface/game_end.h"

#include "engine/core/log.h"
#include "engine/core/singletons.h"
#include "framework/input/mouse_event_proccessor.h"
#include "framework/interface/navigation/navigator.h"

namespace KivUtils::Interface {
namespace {
struct State {
  std::function<void(engine::Component&)> productPart;
  GameEnd::EndedEvent ended;
};
// A function-local static is built on first use, so Supply works even when called from another
// file's static initialiser.
State& Get() {
  static State s;
  return s;
}
// The product's part stays (it is supplied once, when the product's code loads); the listeners of a
// run do not.
const bool kRegistered = [] {
  engine::Singletons::Register("KivUtils.GameEnd", [] { Get().ended.RemoveAll(); });
  return true;
}();
}  // namespace

// A later call replaces the earlier callback.
void GameEnd::Supply(std::function<void(engine::Component& game)> productPart) { Get().productPart = std::move(productPart); }

// No ended flag is kept here; the game must remember its own ending and pass it in.
bool GameEnd::MayEnd(bool alreadyEnded) {
  if (alreadyEnded) {
    engine::Log::Warning("The game has already ended; a second end is not taken.");
    return false;
  }
  if (Navigation::Navigator::getInstance()->isLoading()) {
    engine::Log::Warning("A scene is loading; the game's end is not taken.");
    return false;
  }
  return true;
}

void GameEnd::Leave(engine::Component& game, const std::string& closingScene) {
  KivUtils::Events::MouseEventProccessor::Instance()->setCaptureEvents(false);
  // Runs before Ended is raised, so listeners find the product's part done; both come before the
  // scene load is requested.
  if (Get().productPart) Get().productPart(game);
  Get().ended.Raise(&game);
  Navigation::Navigator::getInstance()->LoadLevel(closingScene);
}

GameEnd::EndedEvent& GameEnd::Ended() { return Get().ended; }

}  // namespace KivUtils::Interface
