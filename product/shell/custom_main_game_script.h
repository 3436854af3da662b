#pragma once
// The base of every game controller of the product. A game ends with Die(), once: no further tap
// reaches it, the running game is recorded for the closing scene (which speaks of it and replays it),
// GameEnd::Ended is raised, and the shared closing scene "Outro" comes. A game also says what a child
// who knows the answers would do next (NextAutoPlayStep), read from its own state; whoever plays it
// (a test, a demonstration) acts on that through real input.
#include <string>

#include "engine/core/math.h"
#include "engine/core/registry.h"
#include "engine/input/key_code.h"

// One step of a child who knows the answers: wait, tap a point of the world, or press a key.
struct AutoPlayStep {
  enum class Kind { Wait, Tap, Key };
  Kind kind = Kind::Wait;
  engine::Vec2 where;
  engine::KeyCode key{};
  // What the step is for, in words (for messages when a game does not go on).
  std::string what;

  static AutoPlayStep Wait(std::string why = {});
  static AutoPlayStep TapAt(engine::Vec2 world, std::string what);
  // The middle of the object's collider when it has one (that is where it takes taps), else its place.
  static AutoPlayStep TapOn(const engine::SceneObject& object);
  static AutoPlayStep Press(engine::KeyCode key, std::string what);
};

class CustomMainGameScript : public engine::Component {
 public:
  // Ends the game (see above). A second call, or a call while a scene is loading, is not taken.
  virtual void Die();
  // True once Die() was taken.
  bool ended() const { return ended_; }

  // What a child who knows the answers does next; Wait when there is nothing to do now.
  virtual AutoPlayStep NextAutoPlayStep() const { return AutoPlayStep::Wait("the game gives no steps"); }

 private:
  bool ended_ = false;
};
ENGINE_COMPONENT(CustomMainGameScript, engine::Component)
