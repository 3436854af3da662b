#pragma once
// The one way a game leaves for its closing scene, whichever base it stands on: one ending only (a
// second call, or one while a scene is loading, is refused), pointer capture off so that no late tap
// reaches the game, the product's own part (supplied once by the product when its code loads, as it
// supplies the scene names), an "ended" signal, then the closing scene.
#include <functional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/event.h"

namespace KivUtils::Interface {

class GameEnd {
 public:
  // Raised with the game when it has ended, after its closing scene was asked for.
  using EndedEvent = engine::Event<engine::Component*>;

  // The product's part of every ending (for the product: recording the running game, which the closing
  // scene speaks of and replays). Supplied once; empty: none.
  static void Supply(std::function<void(engine::Component& game)> productPart);

  // Whether a game may end now: not when it has already ended, nor while a scene is loading (the load
  // would be refused and the game would stay on screen). A refusal is logged.
  static bool MayEnd(bool alreadyEnded);
  // The ending itself, once MayEnd allowed it: capture off, the product's part, Ended, then the scene.
  static void Leave(engine::Component& game, const std::string& closingScene);

  static EndedEvent& Ended();
};

}  // namespace KivUtils::Interface
