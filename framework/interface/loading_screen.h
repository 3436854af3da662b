#pragma once
// The loading screen: a template instantiated for each navigation, kept across the scene change,
// faded in and out, and destroyed at the end of its fade-out.
#include <memory>

#include <vector>

#include "engine/core/registry.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/text_mesh.h"
#include "framework/interface/navigation/loading_screen_interface.h"

namespace KivUtils::Interface {

class LoadingScreen : public engine::Component, public ILoadingScreen {
 public:
  float duration = 0.5f;
  // The full-screen background, the figures drawn over it, and an optional animated figure.
  engine::Ref<engine::SpriteRenderer> bg;
  std::vector<engine::Ref<engine::SpriteRenderer>> characters;
  engine::Ref<engine::SceneObject> animObject;
  // The loading text, made by ShowLoadingText.
  engine::Ref<engine::TextMesh> _textMesh;

  FadeDoneEvent& FadeDone() override { return fadeDone_; }
  void startFadeIn() override;
  void startFadeOut(std::shared_ptr<engine::AsyncOperation> op) override;
  void ShowLoadingText() override;
  float getDuration() override { return duration; }
  void forceVisible(bool visible) override;
  void CleanupTweens() override;

  void Awake() override;
  void LateUpdate() override;
  void OnDestroy() override;
  // Fades everything to the colour over `duration`; the end of the fade reports as FadeDone.
  void SetColor(float r, float g, float b, float a);

  static void Describe(engine::Fields<LoadingScreen>& f) {
    f.Field("duration", &LoadingScreen::duration)
        .Field("bg", &LoadingScreen::bg)
        .Field("characters", &LoadingScreen::characters)
        .Field("animObject", &LoadingScreen::animObject);
  }

 private:
  engine::Routine FadeOut(std::shared_ptr<engine::AsyncOperation> op);
  void FadeComplete(bool toOpaqueWhite);
  engine::SpriteRenderer* animRenderer() const;
  // Every renderer that fades: the figures, the animated figure, and the background last.
  std::vector<engine::SpriteRenderer*> Faded() const;
  FadeDoneEvent fadeDone_;
};
ENGINE_COMPONENT(LoadingScreen, engine::Component)

}  // namespace KivUtils::Interface
