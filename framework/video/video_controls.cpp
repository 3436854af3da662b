/*
 * Slides the parts of the film's control bar in and out. The manager's Update restarts a countdown
 * on pointer input or while the film is not playing, then compares it with inputDelay. Parts whose
 * showing flag disagrees get Show or Hide, and both end in MoveTo, which replaces the running
 * slide.
 */
#include "framework/video/video_controls.h"

#include "engine/core/exceptions.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/tween/render_tweens.h"
#include "engine/tween/tweens.h"
#include "engine/ui/rect_transform.h"
#include "framework/common/kiv_cam.h"
#include "framework/video/fullscreen_player.h"

namespace KivUtils::Video {

engine::Vec3 VideoControlElement::currentPosition() const {
  if (auto* rect = sceneObject().GetComponent<engine::ui::RectTransform>())
    return {rect->anchoredPosition.x, rect->anchoredPosition.y, 0};
  return sceneObject().transform().position();
}

void VideoControlElement::Show(float speed) {
  showing = true;
  MoveTo(visiblePosition, speed);
}

void VideoControlElement::Hide(float speed) {
  showing = false;
  MoveTo(hiddenPosition, speed);
}

void VideoControlElement::MoveTo(engine::Vec3 to, float speed) {
  auto* rect = sceneObject().GetComponent<engine::ui::RectTransform>();
  const engine::Vec3 a = rect ? engine::Vec3{visiblePosition.x, visiblePosition.y, 0} : visiblePosition;
  const engine::Vec3 b = rect ? engine::Vec3{hiddenPosition.x, hiddenPosition.y, 0} : hiddenPosition;
  const float whole = engine::Vec3::Distance(a, b);
  // Checked before the old tween is killed, so a refused call leaves a running slide untouched.
  if (whole <= 0 || speed <= 0) throw engine::ArgumentException("Distance and/or time cannot be 0");
  move_.Kill(false);  // stops where it stands
  const engine::Vec3 target = rect ? engine::Vec3{to.x, to.y, 0} : to;
  const float remaining = engine::Vec3::Distance(currentPosition(), target);
  // Scales the time to the way left, so a reversed slide keeps its pace: with 200 between the
  // positions, 50 left and speed 0.5, it takes 0.125 seconds.
  const float duration = remaining * speed / whole;
  if (rect)
    move_ = engine::tween::AnchoredMove(*rect, {to.x, to.y}, duration).SetEase(engine::Ease::Linear);
  else
    move_ = engine::tween::Move(sceneObject().transform(), to, duration).SetEase(engine::Ease::Linear);
}

void VideoControlElement::OnDestroy() { move_.Kill(false); }

void VideoControlsManager::Start() {
  lastInput_ = engine::Time::time();
  lastPointer_ = Common::KIVCam::mousePosition();
}

void VideoControlsManager::Update() {
  const engine::Vec3 pointer = Common::KIVCam::mousePosition();
  const bool held = engine::Input::GetMouseButton(0) || engine::Input::GetMouseButton(1) || engine::Input::GetMouseButton(2);
  // A paused or stopped film keeps its controls on screen until it plays again.
  const FullscreenPlayer* player = FullscreenPlayer::Instance();
  // Counting a paused film as input also means the full delay starts over once it plays again.
  const bool still = player && player->mediaPlayer() && !player->mediaPlayer()->isPlaying();
  if (held || still || engine::Vec3::Distance(pointer, lastPointer_) > 0) {
    lastInput_ = engine::Time::time();
    lastPointer_ = pointer;
  }
  const bool show = engine::Time::time() - lastInput_ <= inputDelay;
  for (auto& e : elements) {
    if (!e) continue;
    // Caught per part, so one with equal positions does not keep the rest from moving. Its showing
    // flag has already flipped, so it is not retried every frame.
    try {
      if (show && !e->showing) e->Show(moveSpeed);
      else if (!show && e->showing) e->Hide(moveSpeed);
    } catch (const std::exception& ex) {
      engine::Log::Exception(ex);
    }
  }
}

}  // namespace KivUtils::Video
