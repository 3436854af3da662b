#pragma once
// A particle emitter: particles born at a rate and in bursts, each with a lifetime, speed, size, rotation
// and colour (the start colour times a colour over its life), pulled by the project's gravity times a
// modifier, drawn as textured quads (the sprite, or a soft round dot) in its sorting layer.
//
// States: playing, paused (nothing moves), stopped (no more births; live particles play out unless
// cleared). A system that does not loop stops by itself once its duration is over and its last
// particle has died. It is alive while it emits or has live particles (IsAlive counts its children).
// Particles advance in the engine's tween phase by scaled game time.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/math.h"
#include "engine/fx/curves.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite.h"

namespace engine {

enum class ParticleSpace { Local, World };
// Where particles are born and which way they first fly: a point (any direction), a circle (outward),
// a cone (upwards within `angle` of the object's up, from a base `radius` wide), a box (upwards).
enum class EmitShape { Point, Circle, Cone, Box };
enum class StopBehavior { StopEmitting, StopEmittingAndClear };

struct Burst {
  float time = 0;
  int count = 10;
  static void Describe(Fields<Burst>& f) { f.Field("time", &Burst::time).Field("count", &Burst::count); }
};

struct Particle {
  Vec2 position;
  Vec2 velocity;
  float age = 0;
  float lifetime = 1;
  float startSize = 1;
  float rotation = 0;
  float angularVelocity = 0;
  Color startColor = Color::White();
  // After the curves, as last drawn.
  float size = 1;
  Color color = Color::White();
};

class ParticleSystem : public Renderer {
 public:
  // ---- main ----
  float duration = 5;
  bool looping = true;
  bool playOnAwake = true;
  float startDelay = 0;
  FloatRange startLifetime = 5;
  FloatRange startSpeed = 5;
  FloatRange startSize = 1;
  // Degrees.
  FloatRange startRotation = 0;
  FloatRange angularVelocity = 0;
  Color startColor = Color::White();
  float gravityModifier = 0;
  // Speed lost per second, as a fraction.
  float drag = 0;
  ParticleSpace simulationSpace = ParticleSpace::Local;
  bool useUnscaledTime = false;
  int maxParticles = 1000;
  // ---- emission ----
  float rateOverTime = 10;
  std::vector<Burst> bursts;
  // ---- shape ----
  EmitShape shape = EmitShape::Cone;
  float radius = 1;
  float angle = 25;
  Vec2 boxSize{1, 1};
  // ---- over the particle's life (0 birth, 1 death) ----
  std::vector<ColorKey> colorOverLifetime;
  std::vector<FloatKey> sizeOverLifetime;
  // ---- drawing ----
  // Null: a soft round dot.
  std::shared_ptr<Sprite> sprite;

  void Play(bool withChildren = true);
  void Pause(bool withChildren = true);
  void Stop(bool withChildren = true, StopBehavior behavior = StopBehavior::StopEmitting);
  void Clear(bool withChildren = true);
  // Births count particles at once (also while stopped).
  void Emit(int count);
  // Advances by dt seconds as a frame would (paused systems do not move).
  void Simulate(float dt);

  bool isPlaying() const { return state_ == State::Playing; }
  bool isPaused() const { return state_ == State::Paused; }
  bool isStopped() const { return state_ == State::Stopped; }
  // Playing and still within its emission time.
  bool isEmitting() const;
  // Emitting or with live particles; with children, any system below this object counts too.
  bool IsAlive(bool withChildren = true) const;
  int particleCount() const { return static_cast<int>(particles_.size()); }
  const std::vector<Particle>& particles() const { return particles_; }
  // Seconds since it was played (the start delay included).
  float time() const { return time_; }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  Bounds bounds() const override;
  void Draw(DrawContext& ctx) override;

  static void Describe(Fields<ParticleSystem>& f);

 private:
  enum class State { Stopped, Playing, Paused };
  void Spawn(int count);
  void Step(float dt);
  std::vector<ParticleSystem*> Tree(bool withChildren) const;

  State state_ = State::Stopped;
  float time_ = 0;
  float emitDebt_ = 0;
  std::size_t nextBurst_ = 0;
  bool registered_ = false;
  std::vector<Particle> particles_;
  std::vector<Vertex> vertices_;
  std::vector<int> indices_;
  friend class FxSystem;
};

}  // namespace engine

ENGINE_ENUM(engine::ParticleSpace, {"Local", engine::ParticleSpace::Local}, {"World", engine::ParticleSpace::World})
ENGINE_ENUM(engine::EmitShape, {"Point", engine::EmitShape::Point}, {"Circle", engine::EmitShape::Circle},
            {"Cone", engine::EmitShape::Cone}, {"Box", engine::EmitShape::Box})

namespace engine {
ENGINE_COMPONENT(ParticleSystem, engine::Renderer)
}
