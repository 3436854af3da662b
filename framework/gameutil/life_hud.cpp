/*
 * Counts lives down, hiding one heart and notifying the child elements on each loss.
 */
#include "framework/gameutil/life_hud.h"

#include "engine/core/log.h"
#include "engine/core/scene_object.h"

namespace KivUtils::GameUtil {

void LifeHUD::Awake() {
  currentLifes = static_cast<int>(hearts.size());
  lifeHUDElements.clear();
  for (LifeHUDElement* e : sceneObject().GetComponentsInChildren<LifeHUDElement>(true))
    lifeHUDElements.emplace_back(e);
}

int LifeHUD::decreaseLifes() {
  // The reduced count is the index of the heart to hide: with 3 hearts, the first loss gives 2 and
  // hides hearts[2]. A call at 0 still notifies the elements.
  --currentLifes;
  if (currentLifes < 0) {
    currentLifes = 0;
    engine::Log::Error("Lives tryed to diip below 0. Bug?");
  }
  // A display without a heart at that place hides none.
  if (currentLifes < static_cast<int>(hearts.size()))
    if (auto& heart = hearts[static_cast<std::size_t>(currentLifes)]) heart->SetEnabled(false);
  for (auto& e : lifeHUDElements)
    if (e) e->LostLife();
  return currentLifes;
}

}  // namespace KivUtils::GameUtil
