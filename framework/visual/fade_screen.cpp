/*
 * Fades a black sprite by tweening its colour, and raises FadeEvent as the state moves through
 * IN_TRANSITION to VISIBLE or INVISIBLE. The public fades pass through CanStart, which allows one
 * operation at a time, and then use the private Start methods. FadeInOut chains both in a routine.
 * KillFade ends the instance's use for good, because nothing here clears Killed again.
 */
#include "framework/visual/fade_screen.h"

#include "engine/core/exceptions.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"
#include "engine/tween/render_tweens.h"
#include "engine/tween/tweens.h"

namespace KivUtils::Visual::FadeScreen {

namespace {
const engine::Color kBlack{0, 0, 0, 1};
}

const char* FadeStateName(FadeState s) {
  switch (s) {
    case FadeState::VISIBLE: return "VISIBLE";
    case FadeState::INVISIBLE: return "INVISIBLE";
    case FadeState::IN_TRANSITION: return "IN_TRANSITION";
  }
  return "?";
}

void FadeScreen::Describe(engine::Fields<FadeScreen>& f) {
  f.Field("layerName", &FadeScreen::layerName).Field("transparent", &FadeScreen::transparent);
}

FadeScreen* FadeScreen::CreateFadeScreen(FadeState initialState, const std::string& layerName) {
  engine::SceneObject* o = engine::SceneObject::Create("FadeScreen");
  auto* fs = o->AddComponent<FadeScreen>();
  fs->layerName = layerName;
  fs->currentState = initialState;
  // Init reads layerName and currentState, so both are assigned before it.
  fs->Init();
  return fs;
}

void FadeScreen::Init() {
  auto* r = sceneObject().GetOrAddComponent<engine::SpriteRenderer>();
  r->sprite = engine::Sprite::FromTexture(engine::Texture::Solid(kBlack), 100);
  r->sortingLayerName = layerName;
  sRenderer = engine::Ref<engine::SpriteRenderer>(r);
  // One pixel at 100 pixels per unit: 35.52 x 20 units around the sheet's position.
  transform().SetLocalScale({3552, 2000, 1});
  if (currentState == FadeState::INVISIBLE) {
    SetColor(transparent);
    sceneObject().SetActive(false);
  } else {
    // Any other starting state shows the sheet black: the view starts covered.
    SetColor(kBlack);
  }
}

void FadeScreen::SetColor(engine::Color c) {
  if (sRenderer) sRenderer->color = c;
}

bool FadeScreen::CanStart() const {
  if (Killed) {
    engine::Log::Warning(kKilledWarning);
    return false;
  }
  // The second test covers the black pause of a fade in and out, when the state is already VISIBLE
  // but the fade out is still to come.
  if (currentState == FadeState::IN_TRANSITION || inOutRunning_) {
    engine::Log::Warning(kBusyWarning);
    return false;
  }
  return true;
}

void FadeScreen::dispatchStateChange() { FadeEvent.Raise(this, currentState); }

void FadeScreen::FadeIn(float speed) {
  if (CanStart()) StartFadeIn(speed);
}

void FadeScreen::FadeOut(float speed) {
  if (CanStart()) StartFadeOut(speed);
}

void FadeScreen::StartFadeIn(float speed) {
  // The start colour is set before the object is activated, so the sheet does not appear with a
  // colour left from an earlier fade.
  SetColor(transparent);
  sceneObject().SetActive(true);
  currentState = FadeState::IN_TRANSITION;
  dispatchStateChange();
  if (!sRenderer) return;
  engine::tween::ColorTo(*sRenderer, kBlack, speed).SetEase(engine::Ease::Linear).OnComplete([this] {
    // The state is final before listeners run, so a listener may start the next fade from its
    // handler after a plain FadeIn.
    currentState = FadeState::VISIBLE;
    dispatchStateChange();
  });
}

void FadeScreen::StartFadeOut(float speed) {
  SetColor(kBlack);
  sceneObject().SetActive(true);
  currentState = FadeState::IN_TRANSITION;
  dispatchStateChange();
  if (!sRenderer) return;
  engine::tween::ColorTo(*sRenderer, transparent, speed).SetEase(engine::Ease::Linear).OnComplete([this] {
    currentState = FadeState::INVISIBLE;
    // Hidden before the event, so that a listener starting a new fade can activate the object
    // again without this line undoing it.
    sceneObject().SetActive(false);
    dispatchStateChange();
  });
}

void FadeScreen::FadeInOut(float speed, float delay) {
  if (!CanStart()) return;
  SetColor(transparent);
  sceneObject().SetActive(true);
  StartRoutine(InOut(speed, delay));
}

engine::Routine FadeScreen::InOut(float speed, float delay) {
  inOutRunning_ = true;
  // Calls StartFadeIn directly, because FadeIn would be refused by the flag just set.
  if (!Killed) StartFadeIn(speed);
  // Counts from the start of the fade in: speed 1 and delay 2 wait 3 seconds, one of fading and
  // two of black.
  co_yield engine::wait::Seconds{delay + speed};
  co_yield engine::wait::EndOfFrame{};
  inOutRunning_ = false;
  // A kill during the wait does not stop this routine, so Killed is tested again.
  if (!Killed) StartFadeOut(speed);
}

void FadeScreen::KillFade(FadeState stateAfterKill, bool triggerEvent) {
  if (stateAfterKill == FadeState::IN_TRANSITION) throw engine::ArgumentException("Invalid state for kill!");
  // Completing the tween sets its end colour and state, so the requested ones are written
  // afterwards.
  if (sRenderer) engine::tween::Kill(*sRenderer, true);
  SetColor(stateAfterKill == FadeState::VISIBLE ? kBlack : transparent);
  currentState = stateAfterKill;
  // Set before the event, so a fade started by a listener is refused.
  Killed = true;
  inOutRunning_ = false;
  if (triggerEvent) dispatchStateChange();
}

}  // namespace KivUtils::Visual::FadeScreen
