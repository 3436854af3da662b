#pragma once
// A keyframe player: named states of sprite frames and transform keys, played by name, with events that
// call a method by name on the components of the object (the methods a component registers).
//
//   {"type": "AnimationPlayer", "defaultState": "walk", "states": [
//     {"name": "walk", "length": 0.4, "loop": true,
//      "frames": [{"time": 0, "sprite": "Hedgehog/walk0"}, {"time": 0.2, "sprite": "Hedgehog/walk1"}]},
//     {"name": "hit", "length": 0.5, "loop": false, "next": "walk",
//      "rotations": [{"time": 0, "value": 0}, {"time": 0.25, "value": 20}, {"time": 0.5, "value": 0}],
//      "events": [{"time": 0.5, "method": "dispatchEvent"}]}]}
//
// Sprite frames hold until the next frame's time; positions, rotations and scales (local values) and
// colours are linear between keys. A state that does not loop holds its last pose, or goes on to its
// `next` state. A state shows its start pose at once and moves from the next frame on, as tweens do.
// A disabled player holds its pose and resumes where it was when enabled again.
// Players advance in the engine's tween phase, after the tweens.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/registry.h"
#include "engine/fx/curves.h"
#include "engine/render/sprite.h"

namespace engine {

class SpriteRenderer;

struct SpriteKey {
  float time = 0;
  std::shared_ptr<Sprite> sprite;
  static void Describe(Fields<SpriteKey>& f) { f.Field("time", &SpriteKey::time).Field("sprite", &SpriteKey::sprite); }
};

struct Vec3Key {
  float time = 0;
  Vec3 value;
  static void Describe(Fields<Vec3Key>& f) { f.Field("time", &Vec3Key::time).Field("value", &Vec3Key::value); }
};

// Calls `method` on the object's components; the argument that matches the method's parameter is passed.
struct AnimationEvent {
  float time = 0;
  std::string method;
  float floatArg = 0;
  int intArg = 0;
  std::string stringArg;
  static void Describe(Fields<AnimationEvent>& f) {
    f.Field("time", &AnimationEvent::time)
        .Field("method", &AnimationEvent::method)
        .Field("float", &AnimationEvent::floatArg)
        .Field("int", &AnimationEvent::intArg)
        .Field("string", &AnimationEvent::stringArg);
  }
};

struct AnimationState {
  std::string name;
  // Seconds; 0 takes the time of the last key or event.
  float length = 0;
  bool loop = true;
  float speed = 1;
  // Where a state that does not loop goes when it ends (empty: it holds its last pose).
  std::string next;
  std::vector<SpriteKey> frames;
  std::vector<Vec3Key> positions;
  std::vector<FloatKey> rotations;
  std::vector<Vec3Key> scales;
  std::vector<ColorKey> colors;
  std::vector<AnimationEvent> events;

  float Length() const;
  static void Describe(Fields<AnimationState>& f);
};

class AnimationPlayer : public Component {
 public:
  std::vector<AnimationState> states;
  // Played when the player starts; empty: nothing until Play.
  std::string defaultState;
  float speed = 1;
  bool useUnscaledTime = false;

  // Plays the state from its start; a state already playing goes on (unless restart).
  void Play(const std::string& name, bool restart = false);
  // Plays the state from a fraction of its length.
  void PlayAt(const std::string& name, float normalizedTime);
  void Stop();
  bool IsPlaying() const { return current_ >= 0 && playing_; }
  bool IsPlaying(const std::string& name) const;
  // The state playing or last played; empty when none.
  std::string currentState() const;
  // Time in the current state as a fraction of its length (grows past 1 for loops).
  float normalizedTime() const;
  bool HasState(const std::string& name) const;

  // Moves the current state on by dt seconds (the engine calls it each frame).
  void Advance(float dt);

  // For scene-file bindings: plays the named state.
  void PlayState(const std::string& name) { Play(name); }

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;

  static void Describe(Fields<AnimationPlayer>& f);

 private:
  int Find(const std::string& name) const;
  void Enter(int index, float time);
  void ApplyPose(const AnimationState& s, float t);
  // Fires the events of the current state between two times of its timeline; false when an event
  // changed the state or destroyed the player.
  bool FireEvents(float from, float to, bool includeFrom);
  void CallMethod(const AnimationEvent& e);

  int current_ = -1;
  // Time in the current loop, and the loops done.
  float time_ = 0;
  int loopsDone_ = 0;
  bool playing_ = false;
  // Events at the state's start time fire on the first advance.
  bool fresh_ = false;
  std::uint64_t generation_ = 0;
  // The frame a state was entered in: it shows its start pose and moves from the next frame on.
  std::int64_t enteredFrame_ = -1;
  bool registered_ = false;
  std::vector<std::string> warned_;
};

}  // namespace engine

namespace engine {
ENGINE_COMPONENT(AnimationPlayer, engine::Component)
}
