#include "framework/interface/loading_screen.h"

#include "engine/core/log.h"
#include "engine/core/scene_manager.h"
#include "engine/core/scene_object.h"
#include "engine/core/start_trace.h"
#include "engine/render/camera.h"
#include "engine/tween/tweens.h"
#include "framework/data/settings_factory.h"
#include "framework/input/mouse_event_proccessor.h"
#include "framework/interface/navigation/loading_screen_text_config.h"
#include "framework/interface/navigation/scene_init_monitor.h"
#include "framework/interface/navigation/scene_names.h"

namespace KivUtils::Interface {

// Null when there is no animated object or it has no sprite renderer, so callers test the result.
engine::SpriteRenderer* LoadingScreen::animRenderer() const {
  return animObject ? animObject->GetComponent<engine::SpriteRenderer>() : nullptr;
}

// Empty references are skipped, so the pointers are non-null, but they are raw and meant for use
// at once. The text mesh is not among them; callers deal with it separately.
std::vector<engine::SpriteRenderer*> LoadingScreen::Faded() const {
  std::vector<engine::SpriteRenderer*> out;
  for (const auto& c : characters)
    if (c) out.push_back(c.get());
  if (auto* a = animRenderer()) out.push_back(a);
  if (bg) out.push_back(bg.get());
  return out;
}

void LoadingScreen::Awake() {
  // White with alpha 0: the fade-in then changes only the alpha, not the tint.
  for (engine::SpriteRenderer* r : Faded()) r->color = engine::Color(1, 1, 1, 0);
  engine::DontDestroyOnLoad(&sceneObject());
}

void LoadingScreen::LateUpdate() {
  // Always over the view, wherever the camera went (there may be none for a frame mid-switch).
  if (engine::Camera* cam = engine::Camera::main()) {
    const engine::Vec3 p = cam->transform().position();
    transform().SetPosition({p.x, p.y, 0});
  }
}

// The completion callbacks capture this as a raw pointer, so they must not outlive the component.
void LoadingScreen::OnDestroy() { CleanupTweens(); }

void LoadingScreen::startFadeIn() {
  Events::MouseEventProccessor::Instance()->setCaptureEvents(false);
  SetColor(1, 1, 1, 1);
}

void LoadingScreen::SetColor(float r, float g, float b, float a) {
  const engine::Color target(r, g, b, a);
  const float d = (r - 1) * (r - 1) + (g - 1) * (g - 1) + (b - 1) * (b - 1) + (a - 1) * (a - 1);
  const bool opaque = d < 1e-10f;
  engine::TraceStart("loading_screen", opaque ? "fade_in" : "fade_out");
  auto fade = [&](engine::SpriteRenderer* sr) {
    engine::Ref<engine::SpriteRenderer> ref(sr);
    return engine::tween::To([ref] { return ref ? ref->color : engine::Color(); },
                             [ref](engine::Color c) {
                               if (ref) ref->color = c;
                             },
                             target, duration, sr)
        .SetEase(engine::Ease::Linear);
  };
  for (const auto& c : characters)
    if (c) fade(c.get());
  if (_textMesh) {
    // The text takes only the alpha: it keeps its own colour.
    engine::Ref<engine::TextMesh> text = _textMesh;
    engine::tween::To([text] { return text ? text->color.a : 0.0f; },
                      [text](float v) {
                        if (text) text->color.a = v;
                      },
                      a, duration, text.get())
        .SetEase(engine::Ease::Linear);
  }
  if (auto* anim = animRenderer()) fade(anim);
  if (bg) {
    fade(bg.get()).OnComplete([this, opaque] { FadeComplete(opaque); });
  } else {
    // Without a background the fade still takes its time and reports its end.
    engine::tween::Call(duration, [this, opaque] { FadeComplete(opaque); }, this);
  }
}

void LoadingScreen::FadeComplete(bool toOpaqueWhite) {
  engine::TraceStart("loading_screen", toOpaqueWhite ? "shown" : "gone");
  if (toOpaqueWhite) {
    fadeDone_.Raise(this, 1);
    return;
  }
  auto* settings = KivUtils::Data::SettingsFactory::Settings();
  const bool offlineVideoStorage = settings && settings->OfflineVideoStorage();
  if (engine::SceneManager::activeSceneName() != Navigation::SceneNames::Get().mainInterface && !offlineVideoStorage)
    Events::MouseEventProccessor::Instance()->setCaptureEvents(true);
  fadeDone_.Raise(this, 0);
  engine::Destroy(&sceneObject());
}

void LoadingScreen::startFadeOut(std::shared_ptr<engine::AsyncOperation> op) { StartRoutine(FadeOut(std::move(op))); }

engine::Routine LoadingScreen::FadeOut(std::shared_ptr<engine::AsyncOperation> op) {
  // A scene load completes between frames, after the routines of a frame's end. So when it is first seen
  // done at a frame's end, the new scene has already had that whole frame (its first, drawn under this
  // screen): the frame to wait after the load is over. A load seen done at once, or a new scene whose
  // monitor is not ready yet, still gets one more frame before the monitor is asked.
  bool waited = false;
  while (op && !op->isDone()) {
    waited = true;
    co_yield engine::wait::EndOfFrame{};
  }
  auto notReady = [] {
    auto* monitor = Navigation::SceneInitMonitor::Instance();
    return monitor && !monitor->IsInitDone();
  };
  if (!waited || notReady()) co_yield engine::wait::EndOfFrame{};
  if (auto* monitor = Navigation::SceneInitMonitor::Instance(); monitor && !monitor->IsInitDone())
    co_yield monitor->WaitForInitDone(0);
  SetColor(1, 1, 1, 0);
}

// Call this before startFadeIn: the text starts with alpha 0, and SetColor makes a tween only for
// a text that exists at that moment.
void LoadingScreen::ShowLoadingText() {
  const LoadingScreenTextConfig config = LoadingScreenTextConfig::GetConfig();
  engine::SceneObject* o = engine::SceneObject::Create("LoadingText");
  o->transform().SetParent(&transform(), false);
  auto* text = o->AddComponent<engine::TextMesh>();
  // Sharing the background's layer makes SortingOrder count against the background itself.
  if (bg) text->sortingLayerName = bg->sortingLayerName;
  text->sortingOrder = config.SortingOrder;
  text->alignment = config.GetAlignment();
  text->color = config.TextColor.WithAlpha(0);
  text->text = config.Text;
  text->fontSize = config.FontSize;
  o->transform().SetLocalPosition(config.Position);
  text->rectSize = {config.Width, config.Height};
  _textMesh = engine::Ref<engine::TextMesh>(text);
}

// Shows things at once, without a tween; false does nothing and hides nothing. It reaches sprites
// outside the Faded list too, and it turns the text white, where a fade keeps the text's own
// colour.
void LoadingScreen::forceVisible(bool visible) {
  if (!visible) return;
  for (engine::SpriteRenderer* r : sceneObject().GetComponentsInChildren<engine::SpriteRenderer>(true))
    r->color = engine::Color::White();
  if (_textMesh) _textMesh->color = engine::Color::White();
}

void LoadingScreen::CleanupTweens() {
  engine::Log::Info("Cleaning up tweens");
  for (engine::SpriteRenderer* r : Faded()) engine::tween::Kill(*r, false);
  if (animObject) engine::tween::Kill(*animObject, false);
  if (_textMesh) engine::tween::Kill(*_textMesh, false);
  // The timer that stands in for a missing background is tied to the component itself, not to a
  // sprite.
  engine::tween::Kill(*this, false);
}

}  // namespace KivUtils::Interface
