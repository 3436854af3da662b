/*
 * Schedules a navigator load of nextScene after delay; an empty name schedules nothing.
 */
#include "product/samples/scene_forwarder.h"

#include "framework/interface/navigation/navigator.h"

void SceneForwarder::Start() {
  if (nextScene.empty()) return;
  Invoke([next = nextScene] { KivUtils::Interface::Navigation::Navigator::getInstance()->LoadLevel(next); }, delay);
}
