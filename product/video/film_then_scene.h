#pragma once
// Stand-in for the full-screen film player until it is built: plays one film on its object's video
// player and, when the film ends (or cannot be played), goes on to the next scene through the navigator.
#include <string>

#include "engine/core/registry.h"
#include "engine/video/video_player.h"

class FilmThenScene : public engine::Component {
 public:
  std::string film = "logo.mp4";
  std::string nextScene = "Interface";
  void Start() override;
  void OnDestroy() override;
  static void Describe(engine::Fields<FilmThenScene>& f) {
    f.Field("film", &FilmThenScene::film).Field("nextScene", &FilmThenScene::nextScene);
  }

 private:
  void OnFilm(engine::VideoPlayer& player, engine::VideoEvent e, engine::VideoErrorCode code);
  void GoOn();
  engine::Routine Leave();
  bool left_ = false;
  engine::Ref<engine::VideoPlayer> player_;
};
ENGINE_COMPONENT(FilmThenScene, engine::Component)
