#include "product/video/film_then_scene.h"

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/ui/graphic.h"
#include "framework/interface/navigation/navigator.h"

void FilmThenScene::Start() {
  player_ = engine::Ref<engine::VideoPlayer>(sceneObject().GetComponent<engine::VideoPlayer>());
  if (!player_) {
    engine::Log::Warning("FilmThenScene needs a VideoPlayer on " + sceneObject().name());
    GoOn();
    return;
  }
  player_->events.Add(this, &FilmThenScene::OnFilm);
  player_->OpenMedia(film, true);
}

void FilmThenScene::OnDestroy() {
  if (player_) player_->events.Remove(this, &FilmThenScene::OnFilm);
}

void FilmThenScene::OnFilm(engine::VideoPlayer&, engine::VideoEvent e, engine::VideoErrorCode code) {
  // The surface is black without a film and shows the picture untinted with one.
  if (e == engine::VideoEvent::FirstFrameReady && player_ && player_->targetImage)
    player_->targetImage->color = engine::Color::White();
  if (e == engine::VideoEvent::Error) engine::Log::Warning(std::string("Error playing video:") + engine::VideoErrorName(code));
  if (e == engine::VideoEvent::FinishedPlaying || e == engine::VideoEvent::Error) GoOn();
}

void FilmThenScene::GoOn() {
  if (left_) return;
  left_ = true;
  StartRoutine(Leave());
}

engine::Routine FilmThenScene::Leave() {
  using KivUtils::Interface::Navigation::Navigator;
  // A film that cannot be played ends while the navigator is still uncovering this scene; it refuses
  // a new load until that one has finished, so the request waits for it.
  while (Navigator::getInstance()->isLoading()) co_yield engine::wait::NextFrame{};
  Navigator::getInstance()->LoadLevel(nextScene);
}
