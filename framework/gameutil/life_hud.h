#pragma once
// A row of hearts, one per life: losing a life stops drawing the last heart still drawn and tells the
// elements below the display.
#include <vector>

#include "engine/core/registry.h"
#include "engine/render/sprite_renderer.h"

namespace KivUtils::GameUtil {

// Something below a lives display that answers when a life is lost; the base does nothing.
class LifeHUDElement : public engine::Component {
 public:
  virtual void LostLife() {}
};
ENGINE_COMPONENT(LifeHUDElement, engine::Component)

class LifeHUD : public engine::Component {
 public:
  std::vector<engine::Ref<engine::SpriteRenderer>> hearts;
  int currentLifes = 5;
  std::vector<engine::Ref<LifeHUDElement>> lifeHUDElements;

  // Lives start as the number of hearts; the elements are those found below this object.
  void Awake() override;
  // One life less (never below 0); returns the lives left.
  int decreaseLifes();

  static void Describe(engine::Fields<LifeHUD>& f) {
    f.Field("hearts", &LifeHUD::hearts).Field("currentLifes", &LifeHUD::currentLifes);
  }
};
ENGINE_COMPONENT(LifeHUD, engine::Component)

}  // namespace KivUtils::GameUtil
