#pragma once
// Puts an object back where, as large and as turned (and as coloured) as it was when created.
#include "engine/core/math.h"
#include "engine/core/registry.h"

namespace KivUtils::GameUtil {

// Remembers position, scale, rotation (and the sprite's colour) when created; DoReset puts them back.
class ObjectResetter : public engine::Component {
 public:
  bool ResetColor = false;
  void Awake() override;
  void DoReset();
  static void Describe(engine::Fields<ObjectResetter>& f);

 private:
  engine::Vec3 position_, scale_;
  float rotation_ = 0;
  engine::Color color_;
};
ENGINE_COMPONENT(ObjectResetter, engine::Component)

}  // namespace KivUtils::GameUtil
