#pragma once
// The flight samples' glue. SampleFlappy starts the bird and brings it back to the left edge when it
// flies out of the view (and to the middle when it falls out). SampleRocket makes the rocket jump on a
// tap (not on its arrows or the back button) or on Space, and counts the stars it collects.
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/registry.h"
#include "engine/render/text_mesh.h"
#include "framework/characters/flappy_char.h"
#include "framework/characters/rocket_char.h"

class SampleFlappy : public engine::Component {
 public:
  engine::Ref<KivUtils::Characters::FlappyChar> bird;
  // Half the width and height of the view the bird flies in.
  float halfWidth = 9.6f;
  float halfHeight = 5.4f;
  int wraps() const { return wraps_; }

  void Start() override;
  void LateUpdate() override;

  static void Describe(engine::Fields<SampleFlappy>& f) {
    f.Field("bird", &SampleFlappy::bird).Field("halfWidth", &SampleFlappy::halfWidth).Field("halfHeight", &SampleFlappy::halfHeight);
  }

 private:
  int wraps_ = 0;
};
ENGINE_COMPONENT(SampleFlappy, engine::Component)

class SampleRocket : public engine::Component {
 public:
  engine::Ref<KivUtils::Characters::RocketChar> rocket;
  engine::Ref<engine::TextMesh> counter;
  // Taps on objects whose names hold one of these do not make the rocket jump.
  std::vector<std::string> noJumpNames{"Arrow", "Back"};
  int collected() const { return collected_; }
  int jumps() const { return jumps_; }

  void Start() override;
  void Update() override;

  static void Describe(engine::Fields<SampleRocket>& f) {
    f.Field("rocket", &SampleRocket::rocket).Field("counter", &SampleRocket::counter).Field("noJumpNames", &SampleRocket::noJumpNames);
  }

 private:
  void Jump();
  int collected_ = 0;
  int jumps_ = 0;
};
ENGINE_COMPONENT(SampleRocket, engine::Component)
