#pragma once
// A black sheet over the scene that fades in (the view goes black), fades out (the view comes back) or
// both with a pause between, and reports each change of its state.
#include <string>

#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/core/registry.h"
#include "engine/render/sprite_renderer.h"
#include "engine/tween/tween.h"

namespace KivUtils::Visual::FadeScreen {

enum class FadeState : std::int32_t { VISIBLE = 0, INVISIBLE = 1, IN_TRANSITION = 2 };
const char* FadeStateName(FadeState s);

class FadeScreen;
using FadeDeleage = engine::Event<FadeScreen*, FadeState>;

class FadeScreen : public engine::Component {
 public:
  static constexpr const char* kKilledWarning =
      "Fade screen instance cannot be re-used after kill! Method call will be ignored!";
  static constexpr const char* kBusyWarning = "Cannot start new fade operation because one is already in progress!";

  FadeDeleage FadeEvent;
  engine::Ref<engine::SpriteRenderer> sRenderer;
  std::string layerName;
  engine::Color transparent{0, 0, 0, 0};
  bool Killed = false;

  // A new scene object "FadeScreen" with its sheet, in the given state, on the given sorting layer.
  static FadeScreen* CreateFadeScreen(FadeState initialState, const std::string& layerName);

  FadeState CurrentState() const { return currentState; }
  void Init();
  // speed: the seconds of game time one fade takes.
  void FadeIn(float speed);
  void FadeOut(float speed);
  void FadeInOut(float speed, float delay);
  // Ends every fade (a running one first completes and reports), leaves the sheet in the given state
  // and refuses fades from then on. IN_TRANSITION is no state to leave it in.
  void KillFade(FadeState stateAfterKill, bool triggerEvent);
  void dispatchStateChange();

  static void Describe(engine::Fields<FadeScreen>& f);

 private:
  // Whether a new fade may start; warns when not.
  bool CanStart() const;
  void StartFadeIn(float speed);
  void StartFadeOut(float speed);
  engine::Routine InOut(float speed, float delay);
  void SetColor(engine::Color c);

  FadeState currentState = FadeState::INVISIBLE;
  // A fade in and out runs, also during its pause while the sheet is black.
  bool inOutRunning_ = false;
};
ENGINE_COMPONENT(FadeScreen, engine::Component)

}  // namespace KivUtils::Visual::FadeScreen

ENGINE_ENUM(KivUtils::Visual::FadeScreen::FadeState,
            {"VISIBLE", KivUtils::Visual::FadeScreen::FadeState::VISIBLE},
            {"INVISIBLE", KivUtils::Visual::FadeScreen::FadeState::INVISIBLE},
            {"IN_TRANSITION", KivUtils::Visual::FadeScreen::FadeState::IN_TRANSITION})
