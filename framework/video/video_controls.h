#pragma once
// The film player's control bar: each part slides between an authored visible and hidden position;
// the manager hides them all after a while without pointer input and brings them back on input.
#include <vector>

#include "engine/core/math.h"
#include "engine/core/registry.h"
#include "engine/tween/tween.h"

namespace KivUtils::Video {

class VideoControlElement : public engine::Component {
 public:
  // World positions, or anchored positions (x, y) for a part on a canvas.
  engine::Vec3 visiblePosition;
  engine::Vec3 hiddenPosition;
  bool showing = true;

  // speed: seconds for the whole way between the two positions. Equal positions or a speed of 0
  // throw engine::ArgumentException "Distance and/or time cannot be 0".
  void Show(float speed);
  void Hide(float speed);
  engine::Vec3 currentPosition() const;

  void OnDestroy() override;
  static void Describe(engine::Fields<VideoControlElement>& f) {
    f.Field("visiblePosition", &VideoControlElement::visiblePosition)
        .Field("hiddenPosition", &VideoControlElement::hiddenPosition)
        .Field("showing", &VideoControlElement::showing);
  }

 private:
  void MoveTo(engine::Vec3 to, float speed);
  engine::Tween move_;
};
ENGINE_COMPONENT(VideoControlElement, engine::Component)

class VideoControlsManager : public engine::Component {
 public:
  std::vector<engine::Ref<VideoControlElement>> elements;
  float moveSpeed = 0.5f;
  float inputDelay = 4.0f;

  float lastInputTime() const { return lastInput_; }

  void Start() override;
  void Update() override;
  static void Describe(engine::Fields<VideoControlsManager>& f) {
    f.Field("elements", &VideoControlsManager::elements)
        .Field("moveSpeed", &VideoControlsManager::moveSpeed)
        .Field("inputDelay", &VideoControlsManager::inputDelay);
  }

 private:
  float lastInput_ = 0;
  engine::Vec3 lastPointer_;
};
ENGINE_COMPONENT(VideoControlsManager, engine::Component)

}  // namespace KivUtils::Video
