// The hedgehog run: lanes taken from presses and arrow keys, a road whose obstacles never repeat a lane
// or a picture in a row and whose apple always comes within reach, data that cannot end the road, a
// hit that starts the run again without its opening scene, and a run played to the closing scene.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/exceptions.h"
#include "engine/core/random.h"
#include "engine/core/resources.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "engine/testing/harness.h"
#include "framework/visual/object_sequence.h"
#include "product/games/arici/hedgehog_run_game.h"
#include "tests/support/scene_support.h"

using namespace engine;
using KivUtils::Visual::ObjectSequence;

namespace {

struct RoadFacts {
  std::vector<int> lanes;
  std::vector<int> pictures;
  std::vector<float> xs;
};

RoadFacts ReadRoad(const HedgehogRunGame& game) {
  RoadFacts f;
  for (const Transform* t : game.obstacles->transform().children()) {
    f.lanes.push_back(HedgehogRunGame::LaneOf(t->localPosition().y));
    f.pictures.push_back(static_cast<int>(t->sceneObject().GetComponent<ObjectSequence>()->CurrentChildIndex()));
    f.xs.push_back(t->localPosition().x);
  }
  return f;
}

// A road built by code from the product's templates, without road pieces.
HedgehogRunGame* RoadOnly(Harness& h) {
  SceneObject* figure = h.Create("Hedgehog");
  figure->transform().SetPosition({-6, 0, 0});
  auto* hedgehog = figure->AddComponent<Hedgehog>();
  auto* game = h.Create("Game")->AddComponent<HedgehogRunGame>();
  game->obstacle = Resources::Load<Prefab>("Arici/Obstacol");
  game->apple = Resources::Load<Prefab>("Arici/Mar");
  game->hedgehog = Ref<Hedgehog>(hedgehog);
  game->SetEnabled(false);  // the test builds the road, not the game's own start
  return game;
}

}  // namespace

TEST(HedgehogRun, RoadsOfManySeedsChangeLaneAndPictureEveryObstacleAndBringTheAppleWithinReach) {
  Harness h(Harness::ProductContent());
  h.SetScreenSize(480, 270);  // small frames: taps, sounds and states matter here
  for (std::uint32_t seed = 1; seed <= 40; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    Random::Seed(seed);
    HedgehogRunGame* game = RoadOnly(h);
    game->BuildRoad();
    const RoadFacts road = ReadRoad(*game);
    ASSERT_GE(road.xs.size(), 2u);
    for (std::size_t i = 1; i < road.xs.size(); ++i) {
      EXPECT_NE(road.lanes[i], road.lanes[i - 1]) << "obstacle " << i;
      EXPECT_NE(road.pictures[i], road.pictures[i - 1]) << "obstacle " << i;
      const float gap = road.xs[i] - road.xs[i - 1];
      EXPECT_GE(gap, game->obstacleMinDistance);
      EXPECT_LE(gap, game->obstacleMaxDistance);
    }
    EXPECT_GT(road.xs.back(), game->obstacleMaxSpawnPosition);
    EXPECT_LE(road.xs[road.xs.size() - 2], game->obstacleMaxSpawnPosition);
    // At the end of the scroll the apple stands within reach of the figure whatever their lanes.
    const Vec3 apple = game->spawnedApple->transform().localPosition();
    const float reachX = std::sqrt(game->hedgehog->minAppleDistance * game->hedgehog->minAppleDistance - 7.25f * 7.25f);
    EXPECT_LE(apple.x + HedgehogRunGame::kScrollEnd, -6 + reachX);
    EXPECT_GT(apple.x + 0, -6 + game->hedgehog->minAppleDistance);  // not seen at the start
    DestroyImmediate(game->road.get());
    DestroyImmediate(&game->hedgehog->sceneObject());
    DestroyImmediate(&game->sceneObject());
  }
}

TEST(HedgehogRun, DataThatCannotEndTheRoadIsAClearErrorNeverAHang) {
  Harness h(Harness::ProductContent());
  h.SetScreenSize(480, 270);  // small frames: taps, sounds and states matter here
  struct Case {
    const char* what;
    float min, max;
    bool onePicture;
    const char* message;
  };
  const Case cases[] = {
      {"no upper gap", 0, 0, false, "obstacleMaxDistance"},
      {"a negative upper gap", -3, -1, false, "obstacleMaxDistance"},
      {"gaps that shrink the road", -14, 0.001f, false, "did not reach obstacleMaxSpawnPosition"},
      {"one obstacle picture", 8, 14, true, "Randomizer cannot draw"},
  };
  auto one = std::make_shared<Prefab>();
  one->root = Json::parse(R"({"name": "One", "tag": "Obstacle", "components": [{"type": "ObjectSequence"},
      {"type": "BoxCollider2D", "size": [1, 1], "isTrigger": true}], "children": [{"name": "piatra"}]})");
  one->file = "one.json";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HedgehogRunGame* game = RoadOnly(h);
    game->obstacleMinDistance = c.min;
    game->obstacleMaxDistance = c.max;
    if (c.onePicture) game->obstacle = one;
    try {
      game->BuildRoad();
      ADD_FAILURE() << "the road was built";
    } catch (const InvalidOperationException& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
      if (!c.onePicture) {
        EXPECT_NE(std::string(e.what()).find("HedgehogRunGame"), std::string::npos) << e.what();
      }
    }
  }
}

TEST(HedgehogRun, PressesAndArrowsChooseLanesAndAHitStartsTheRunAgainWithoutItsOpening) {
  Harness h(Harness::ProductContent());
  h.SetScreenSize(480, 270);  // small frames: taps, sounds and states matter here
  Random::Seed(7);
  std::vector<std::string> loaded;
  float loadedAt = 0;
  const auto token = SceneManager::sceneLoaded().Add([&](const std::string& name) {
    loaded.push_back(name);
    loadedAt = Time::time();
  });
  h.LoadScene("cap3game6");
  ASSERT_TRUE(scenetest::Settle(h, "cap3game6"));
  h.Step();  // the game's first frame
  auto* game = scenetest::FindInScene<HedgehogRunGame>();
  ASSERT_NE(game, nullptr);
  Hedgehog* hedgehog = game->hedgehog.get();
  const Ref<SceneObject> firstRoad = game->road;

  // Presses: the band (-1.8, 1.8) is the middle lane; the arrows move one lane and stop at the edges.
  EXPECT_EQ(hedgehog->LaneForWorldY(1.79f), 0);
  EXPECT_EQ(hedgehog->LaneForWorldY(-1.79f), 0);
  EXPECT_EQ(hedgehog->LaneForWorldY(1.8f), 1);
  EXPECT_EQ(hedgehog->LaneForWorldY(-1.8f), -1);
  struct Input {
    const char* what;
    float pressY;  // NAN: a key
    KeyCode key;
    int lane;
  };
  const Input inputs[] = {
      {"a press at y 2.5", 2.5f, KeyCode::None, 1},   {"up from the top", NAN, KeyCode::UpArrow, 1},
      {"a press at y 1.5", 1.5f, KeyCode::None, 0},   {"a press at y -1.5", -1.5f, KeyCode::None, 0},
      {"a press at y -3", -3.0f, KeyCode::None, -1},  {"down from the bottom", NAN, KeyCode::DownArrow, -1},
      {"up from the bottom", NAN, KeyCode::UpArrow, 0},
  };
  for (const Input& in : inputs) {
    SCOPED_TRACE(in.what);
    if (std::isnan(in.pressY)) h.PressKey(in.key);
    else h.Tap({-2, in.pressY});
    EXPECT_EQ(hedgehog->sideIndex, in.lane);
  }
  h.Advance(0.6);
  EXPECT_NEAR(hedgehog->transform().position().y, 0, 0.05f);

  // Staying in the lane of the first obstacle ahead: the trigger meets the obstacle moved by the road.
  ASSERT_FALSE(game->obstacles->transform().children().empty());
  SceneObject* first = &game->obstacles->transform().children().front()->sceneObject();
  const int lane = HedgehogRunGame::LaneOf(first->transform().position().y);
  while (hedgehog->sideIndex != lane) h.PressKey(hedgehog->sideIndex < lane ? KeyCode::UpArrow : KeyCode::DownArrow);
  ASSERT_TRUE(scenetest::StepUntil(h, [&] { return hedgehog->hedgehogHit; }, "the hit", 600));
  const float hitAt = Time::time();
  const float roadX = game->road->transform().position().x;
  EXPECT_EQ(h.CountLogs("[Hedgehog] Hedgehog hit!"), 1);
  EXPECT_EQ(game->hedgehog->hedgehogAnimator->currentState(), "hit");
  EXPECT_TRUE(game->hedgehog->hitStarsEffect->activeSelf());
  h.Step(10);
  EXPECT_EQ(game->road->transform().position().x, roadX) << "the road stops in the frame of the hit";
  h.PressKey(KeyCode::UpArrow);
  EXPECT_EQ(hedgehog->sideIndex, lane) << "no input after a hit";

  // Two seconds of game time later the run's scene loads again, without "Intro".
  loaded.clear();
  ASSERT_TRUE(scenetest::StepUntil(h, [&] { return !loaded.empty(); }, "the restart", 300));
  ASSERT_TRUE(scenetest::Settle(h, "cap3game6"));
  SceneManager::sceneLoaded().Remove(token);
  EXPECT_EQ(loaded, std::vector<std::string>{"cap3game6"});
  EXPECT_GE(loadedAt - hitAt, 2.0f);
  EXPECT_LT(loadedAt - hitAt, 2.1f);
  EXPECT_EQ(h.CountLogs("[Hedgehog] Hedgehog hit!"), 1);
  h.Step();
  EXPECT_FALSE(firstRoad);
  game = scenetest::FindInScene<HedgehogRunGame>();
  ASSERT_NE(game, nullptr);
  ASSERT_TRUE(game->road);
  EXPECT_FALSE(game->hedgehog->hedgehogHit);
  EXPECT_GT(game->obstacles->transform().children().size(), 10u);
  h.PressKey(KeyCode::UpArrow);
  EXPECT_EQ(game->hedgehog->sideIndex, 1) << "the new run takes input";
}

TEST(HedgehogRun, AChildWhoDodgesReachesTheAppleAndTheClosingScene) {
  Harness h(Harness::ProductContent());
  h.SetScreenSize(480, 270);  // small frames: taps, sounds and states matter here
  Random::Seed(3);
  h.LoadScene("cap3game6");
  ASSERT_TRUE(scenetest::Settle(h, "cap3game6"));
  h.Step();  // the game's first frame
  auto* game = scenetest::FindInScene<HedgehogRunGame>();
  ASSERT_NE(game, nullptr);
  Hedgehog* hedgehog = game->hedgehog.get();
  int frames = 0;
  while (!hedgehog->appleFound && frames < 4000) {
    const AutoPlayStep step = game->NextAutoPlayStep();
    if (step.kind == AutoPlayStep::Kind::Key) {
      h.PressKey(step.key);
      frames += 2;
    } else {
      h.Step();
      ++frames;
    }
  }
  ASSERT_TRUE(hedgehog->appleFound) << "the apple was not spotted";
  EXPECT_FALSE(hedgehog->hedgehogHit);
  EXPECT_LE(Vec3::Distance(hedgehog->transform().position(), game->spawnedApple->transform().position()),
            hedgehog->minAppleDistance);
  // The road stops; within reach of the apple every input is ignored.
  const float roadX = game->road->transform().position().x;
  const int lane = hedgehog->sideIndex;
  h.PressKey(lane < 1 ? KeyCode::UpArrow : KeyCode::DownArrow);
  h.Tap({-2, lane < 1 ? 3.0f : -3.0f});
  EXPECT_EQ(hedgehog->sideIndex, lane);
  EXPECT_EQ(game->road->transform().position().x, roadX);
  ASSERT_TRUE(scenetest::PlayToEnd(h, *game, 600));
  EXPECT_EQ(h.CountLogs("[Hedgehog] Apple collected!"), 1);
  EXPECT_EQ(h.CountLogs("GAME DONE!"), 1);
  EXPECT_EQ(h.CountLogs("[Hedgehog] Hedgehog hit!"), 0);
  EXPECT_TRUE(scenetest::Settle(h, "Outro"));
}
