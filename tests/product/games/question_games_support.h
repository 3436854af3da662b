#pragma once
// What the games' tests share: the product started to a still main menu, a game started from its menu
// button (through its opening) or from a chapter's element, the game played through its own auto-player
// steps with a look at the game before each tap, and the clip the closing scene speaks; a game scene
// opened on its own with a seed (GameSceneTest), and pictures of the games for a look by eye, written
// only when REVISTA_TEST_SHOTS names a folder.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "engine/core/random.h"
#include "engine/core/scene_manager.h"
#include "engine/testing/harness.h"
#include "framework/data/settings_factory.h"
#include "framework/interface/chapters/action_list.h"
#include "framework/interface/game_end.h"
#include "framework/interface/navigation/navigator.h"
#include "framework/sound/sound_manager.h"
#include "product/games/common/question_game.h"
#include "product/shell/game_settings.h"
#include "product/startup/services_init.h"
#include "tests/support/scene_support.h"

namespace qgames {

// Tests play thousands of frames: a small frame keeps drawing them cheap (taps go through the camera,
// whatever the size).
inline void Small(engine::Harness& h) { h.SetScreenSize(320, 180); }

// The whole product, from its first scene.
inline engine::Harness::Options WholeProduct() {
  engine::Harness::Options o = engine::Harness::ProductContent();
  o.loadFirstScene = true;
  o.beforeBoot = [] { AndroidInit::DisableAnalytcs(); };
  return o;
}

// Start-up through the logo to a still main menu (the introductory film counts as seen).
inline ::testing::AssertionResult ReachMenu(engine::Harness& h) {
  Small(h);
  auto settings = scenetest::StepUntil(
      h, [] { return KivUtils::Data::SettingsFactory::Settings() != nullptr; }, "the settings", 120);
  if (!settings) return settings;
  KivUtils::Data::SettingsFactory::Settings()->playedIntro(true);
  return scenetest::Settle(h, "Interface");
}

// Taps the main menu's button of the game and waits through the opening until the game stands.
inline ::testing::AssertionResult StartFromMenu(engine::Harness& h, const std::string& game) {
  engine::SceneObject* button = scenetest::Find(game);
  if (!button) return ::testing::AssertionFailure() << "the menu has no button " << game;
  scenetest::Tap(h, *button);
  if (auto r = scenetest::Settle(h, "Intro", 600); !r) return r;
  // The opening's voice ends by itself and the game comes.
  return scenetest::Settle(h, game, 1500);
}

// Loads a game scene on its own and waits until it stands.
inline ::testing::AssertionResult Open(engine::Harness& h, const std::string& scene) {
  Small(h);
  if (!KivUtils::Interface::Navigation::Navigator::getInstance()->LoadLevel(scene))
    return ::testing::AssertionFailure() << "the navigator did not take " << scene;
  return scenetest::Settle(h, scene, 600);
}

// Plays the game as a child who knows the answers: before each tap of its auto-player, beforeTap looks
// at the game (and may check it); atEnd looks at it as it ends (after that the game may be gone with its
// scene, so nobody reads it after this returns). Stops when the game has ended.
inline ::testing::AssertionResult PlayWith(engine::Harness& h, QuestionGame& game,
                                           const std::function<void(const AutoPlayStep&)>& beforeTap,
                                           const std::function<void()>& atEnd = {}, int maxFrames = 12000) {
  const engine::Ref<QuestionGame> g(&game);
  bool ended = false;
  const auto token = KivUtils::Interface::GameEnd::Ended().Add([&](engine::Component* c) {
    if (c != g.get() || ended) return;
    ended = true;
    if (atEnd) atEnd();
  });
  struct Unsubscribe {
    KivUtils::Interface::GameEnd::EndedEvent::Token token;
    ~Unsubscribe() { KivUtils::Interface::GameEnd::Ended().Remove(token); }
  } unsubscribe{token};
  std::string last = "nothing yet";
  for (int frame = 0; frame < maxFrames; ++frame) {
    if (ended || !g) {
      if (!ended) return ::testing::AssertionFailure() << "the game went without ending";
      return ::testing::AssertionSuccess();
    }
    const AutoPlayStep step = g->NextAutoPlayStep();
    last = step.what;
    if (step.kind != AutoPlayStep::Kind::Tap) {
      h.Step();
      continue;
    }
    if (beforeTap) beforeTap(step);
    if (::testing::Test::HasFatalFailure()) return ::testing::AssertionFailure() << "a check before a tap failed";
    h.Tap(step.where);
  }
  return ::testing::AssertionFailure() << "the game did not end within " << maxFrames << " frames; its last step: " << last;
}

// Steps until the game's question `round` takes taps.
inline ::testing::AssertionResult UntilOpen(engine::Harness& h, const QuestionGame& game, int round, int maxFrames = 900) {
  return scenetest::StepUntil(
      h, [&] { return game.canClick && game.round == round; }, "question " + std::to_string(round) + " open", maxFrames,
      [&] { return std::string("phase ") + QuestionGame::PhaseName(game.phase) + ", round " + std::to_string(game.round); });
}

// After the game: the closing scene stands and speaks the game's conclusion ("c1o1" ...).
inline ::testing::AssertionResult OutroSpeaks(engine::Harness& h, const std::string& clip) {
  if (auto r = scenetest::Settle(h, "Outro"); !r) return r;
  const auto voice = scenetest::Playing(KivUtils::Sound::SoundManager::VOICE);
  if (voice != std::vector<std::string>{clip}) {
    std::string got;
    for (const auto& v : voice) got += v + " ";
    return ::testing::AssertionFailure() << "the closing scene plays [" << got << "], not " << clip;
  }
  return ::testing::AssertionSuccess();
}

// How many sounds of that name are playing on the layer.
inline int PlayingCount(const std::string& layer, const std::string& name) {
  int n = 0;
  for (const auto& s : scenetest::Playing(layer)) n += s == name;
  return n;
}

// The folder that REVISTA_TEST_SHOTS names, or empty: pictures are not written.
inline std::filesystem::path ShotsFolder() {
  const char* dir = std::getenv("REVISTA_TEST_SHOTS");
  return dir && *dir ? std::filesystem::path(dir) : std::filesystem::path();
}

// A picture of the game as the child sees it (a 1280 x 720 frame for one step), as <name>.png in the
// REVISTA_TEST_SHOTS folder; the frame goes back to width x height. The step is taken either way, so a
// run with pictures plays the same as one without.
inline void Shoot(engine::Harness& h, const std::string& name, int width = 480, int height = 270) {
  const std::filesystem::path dir = ShotsFolder();
  if (dir.empty()) {
    h.Step();
    return;
  }
  std::filesystem::create_directories(dir);
  h.SetScreenSize(1280, 720);
  h.Step();
  h.Screenshot(dir / (name + ".png"));
  h.SetScreenSize(width, height);
}

// The same for the tests that play in the small frame.
inline void Picture(engine::Harness& h, const std::string& name) { Shoot(h, name, 320, 180); }

// A game scene of the product opened on its own (no opening, no menu) with a seed: `game` is its
// controller (null once its scene is gone), `ended` counts the games that ended since the test began.
template <class Game>
class GameSceneTest : public ::testing::Test {
 public:
  explicit GameSceneTest(std::string scene) : scene_(std::move(scene)) {}
  void SetUp() override {
    endedToken_ = KivUtils::Interface::GameEnd::Ended().Add([this](engine::Component*) { ++ended; });
  }
  void TearDown() override { KivUtils::Interface::GameEnd::Ended().Remove(endedToken_); }
  void Open(std::uint32_t seed) {
    engine::Random::Seed(seed);
    h.SetScreenSize(480, 270);  // a small frame: drawing is most of a frame's cost
    h.LoadScene(scene_);
    h.Step();  // the game has set up and asked
    game = scenetest::FindInScene<Game>();
    ASSERT_TRUE(game) << "no game in " << scene_;
  }

  engine::Harness h{engine::Harness::ProductContent()};
  engine::Ref<Game> game;
  int ended = 0;

 private:
  std::string scene_;
  KivUtils::Interface::GameEnd::EndedEvent::Token endedToken_{};
};

}  // namespace qgames
