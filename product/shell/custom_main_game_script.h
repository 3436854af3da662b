#pragma once
// The base of every game controller of the product. A game ends with Die(), once: no further tap
// reaches it, the running game is recorded for the closing scene (which speaks of it and replays it),
// GameEnd::Ended is raised, and the shared closing scene "Outro" comes. A game also says what a child
// who knows the answers would do next (NextAutoPlayStep), and what a wrong choice would be
// (WrongAutoPlayStep), read from its own state; whoever plays it (the auto-player of tests and
// demonstrations) acts on that through real input only.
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
  // Given by WrongAutoPlayStep: the current question offers no wrong choice (the player answers it).
  bool noWrongChoice = false;

  static AutoPlayStep Wait(std::string why = {});
  static AutoPlayStep TapAt(engine::Vec2 world, std::string what);
  // The middle of the object's collider when it has one (that is where it takes taps), else its place.
  static AutoPlayStep TapOn(const engine::SceneObject& object);
  static AutoPlayStep Press(engine::KeyCode key, std::string what);
  static AutoPlayStep NoWrongChoice(std::string why);
};

class CustomMainGameScript : public engine::Component {
 public:
  // Ends the game (see above). A second call, or a call while a scene is loading, is not taken.
  virtual void Die();
  // True once Die() was taken.
  bool ended() const { return ended_; }

  // What a child who knows the answers does next; Wait when there is nothing to do now.
  virtual AutoPlayStep NextAutoPlayStep() const { return AutoPlayStep::Wait("the game gives no steps"); }
  // A wrong choice a child could make at the current question (a picture that does not answer it):
  // Wait while none can be made at this moment, NoWrongChoice when the question has none.
  virtual AutoPlayStep WrongAutoPlayStep() const { return AutoPlayStep::NoWrongChoice("the game has no wrong choices"); }
  // The current question in words (what the child is asked); it differs from one question to the next.
  virtual std::string AutoPlayQuestion() const { return {}; }
  // The wrong choices the game has taken (judged and answered as wrong) so far.
  int wrongChoices() const { return wrongChoices_; }

 protected:
  // A game calls this where it answers a wrong choice.
  void CountWrongChoice() { ++wrongChoices_; }

 private:
  bool ended_ = false;
  int wrongChoices_ = 0;
};
ENGINE_COMPONENT(CustomMainGameScript, engine::Component)
