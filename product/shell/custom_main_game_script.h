#pragma once
// The base of every game controller of the product. A game ends with Die(): no further tap reaches it,
// and the shared closing scene "Outro" comes.
#include "engine/core/registry.h"

class CustomMainGameScript : public engine::Component {
 public:
  // Also records the running game as the one the closing scene speaks of and replays, so that a game
  // started from a chapter (which passes no game button) does not take the last button's game.
  virtual void Die();
};
ENGINE_COMPONENT(CustomMainGameScript, engine::Component)
