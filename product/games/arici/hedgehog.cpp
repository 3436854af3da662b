/*
 * Moves the figure between three lanes and reacts to what it touches. Update turns presses and
 * keys into a lane and also watches the distance to the apple; OnTrigger handles the obstacles and
 * the apple themselves. Sighting the apple or being hit sets a flag that shuts off Update. Other
 * code follows the run through the events raised here and must call Init with the apple before it
 * can be sighted.
 */
#include "product/games/arici/hedgehog.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/scene_manager.h"
#include "engine/core/scene_object.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/tween/tweens.h"
#include "framework/common/kiv_cam.h"
#include "framework/interface/navigation/navigator.h"

using KivUtils::Events::ColliderEventSystem;

void Hedgehog::Describe(engine::Fields<Hedgehog>& f) {
  f.Field("hedgehogAnimator", &Hedgehog::hedgehogAnimator)
      .Field("hitStarsEffect", &Hedgehog::hitStarsEffect)
      .Field("offset", &Hedgehog::offset)
      .Field("moveTime", &Hedgehog::moveTime)
      .Field("minAppleDistance", &Hedgehog::minAppleDistance)
      .Field("restartDelay", &Hedgehog::restartDelay);
}

void Hedgehog::Start() {
  auto* events = sceneObject().GetOrAddComponent<ColliderEventSystem>();
  Listen(events->sceneObject(), events->TriggerEntered, &Hedgehog::OnTrigger);
}

void Hedgehog::Init(engine::SceneObject* appleObject) {
  // Until this is set, Update skips the distance test.
  apple = engine::Ref<engine::SceneObject>(appleObject);
  if (hedgehogAnimator) hedgehogAnimator->Play("walk");
  if (hitStarsEffect) hitStarsEffect->SetActive(false);
}

int Hedgehog::LaneForWorldY(float y) const {
  // The borders belong to the outer lanes: with offset 1.8, a press at 1.8 gives 1, at 1.7 gives 0
  // and at -1.8 gives -1.
  if (y <= -offset) return -1;
  if (y >= offset) return 1;
  return 0;
}

void Hedgehog::Update() {
  // Also skips the apple test below, so HedgehogAppleFound is raised only once per run.
  if (!TakesInput()) return;
  if (engine::Input::GetMouseButtonDown(0)) {
    KivUtils::Common::KIVCam* cam = KivUtils::Common::KIVCam::Instance();
    // The main camera stands in when there is no KIVCam or it has no camera attached.
    engine::Camera* camera = cam && cam->attachedCamera ? cam->attachedCamera.get() : engine::Camera::main();
    if (camera) {
      const engine::Vec3 screen = KivUtils::Common::KIVCam::mousePosition();
      sideIndex = LaneForWorldY(camera->ScreenToWorldPoint(screen).y);
      Move(sideIndex);
    }
  } else if (engine::Input::GetKeyDown(engine::KeyCode::UpArrow)) {
    ChangeSide(1);
  } else if (engine::Input::GetKeyDown(engine::KeyCode::DownArrow)) {
    ChangeSide(-1);
  }
  if (apple && engine::Vec3::Distance(transform().position(), apple->transform().position()) <= minAppleDistance) {
    appleFound = true;
    // A lane change still under way would pull y against the walk to the apple.
    moveTween.Kill();
    // HedgehogRunGame answers this by stopping the road, so the position read next remains the
    // apple's place during the walk.
    HedgehogAppleFound.Raise();
    engine::tween::Move(transform(), apple->transform().position(), 1.0f).SetEase(engine::Ease::Linear);
  }
}

void Hedgehog::Move(int side) {
  SideClick.Raise();
  // Two tweens on y would fight, so the old one ends first. Side 1 leads to y 3.5, side -1 to y
  // -3.5.
  moveTween.Kill();
  moveTween = engine::tween::MoveY(transform(), static_cast<float>(side) * kLaneStep, moveTime).SetEase(engine::Ease::OutExpo);
}

void Hedgehog::ChangeSide(int direction) {
  // Up from the top lane gives 2, clamped back to 1; Move still runs and raises SideClick.
  sideIndex = std::clamp(sideIndex + direction, -1, 1);
  Move(sideIndex);
}

void Hedgehog::OnTrigger(ColliderEventSystem*, engine::Collider2D* other) {
  if (appleCollected || !other) return;
  engine::SceneObject& thing = other->sceneObject();
  if (thing.CompareTag("Obstacle")) {
    engine::Log::Info("[Hedgehog] Hedgehog hit!");
    // Set before the event, so listeners already see TakesInput as false.
    hedgehogHit = true;
    if (hedgehogAnimator) hedgehogAnimator->Play("hit");
    if (hitStarsEffect) hitStarsEffect->SetActive(true);
    HedgehogHit.Raise(&thing.transform());
    // The run starts again from the beginning, without its opening scene.
    Invoke([] { KivUtils::Interface::Navigation::Navigator::getInstance()->LoadLevel(engine::SceneManager::activeSceneName()); },
           restartDelay);
  } else if (thing.CompareTag("Apple")) {
    engine::Log::Info("[Hedgehog] Apple collected!");
    if (hedgehogAnimator) hedgehogAnimator->Stop();
    // From here on, further contacts are ignored.
    appleCollected = true;
    HedgehogAppleCollect.Raise();
  }
  // Gone at the end of the frame, so that whoever heard of it still finds its place.
  engine::Destroy(&thing);
}
