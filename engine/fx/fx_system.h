#pragma once
// The subsystem that advances particle systems and animation players each frame, in the tween phase
// (after the tweens).
#include <vector>

#include "engine/core/subsystem.h"

namespace engine {

class ParticleSystem;
class AnimationPlayer;

class FxSystem final : public Subsystem {
 public:
  FxSystem();
  ~FxSystem() override;
  const char* name() const override { return "fx"; }
  void Boot(Engine& e) override;
  void Shutdown() override;
  void Tweens() override;

  static FxSystem* Get();
  void Add(ParticleSystem& p);
  void Remove(ParticleSystem& p);
  void Add(AnimationPlayer& a);
  void Remove(AnimationPlayer& a);

 private:
  std::vector<ParticleSystem*> particles_;
  std::vector<AnimationPlayer*> animations_;
};

}  // namespace engine
