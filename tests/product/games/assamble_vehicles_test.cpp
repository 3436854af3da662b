// Joining the halves of vehicles (cap2game4): five vehicles played right to "Outro", then wrong pairs,
// second taps and half pairs before each right one; the question's draws; data on which the draws
// could never end.
#include <gtest/gtest.h>

#include <set>

#include "engine/core/random.h"
#include "engine/core/scene_manager.h"
#include "engine/testing/harness.h"
#include "framework/interface/game_end.h"
#include "product/games/assamble_vehicles/assamble_vehicles.h"
#include "tests/product/games/question_games_support.h"
#include "tests/support/scene_support.h"

using namespace engine;
using KivUtils::Interface::GameEnd;
using KivUtils::Visual::ObjectSequence;

namespace {

using qgames::Shoot;

class VehiclesGame : public qgames::GameSceneTest<AssambleVehicles> {
 public:
  VehiclesGame() : GameSceneTest("cap2game4") {}
  ::testing::AssertionResult UntilOpen(int asked) {
    return scenetest::StepUntil(
        h, [&] { return game->canClick && game->asked == asked; }, "vehicle " + std::to_string(asked), 900,
        [&] { return std::string("phase ") + QuestionGame::PhaseName(game->phase); });
  }
  static bool FrameShown(const Ref<ObjectSequence>& slot) {
    SceneObject* frame = AssambleVehicles::FrameOf(*slot);
    return frame && frame->activeSelf();
  }
  // The question as the child sees it: the halves shown a side, the correct ones and the whole one.
  void CheckQuestion() {
    const std::size_t n = game->leftVehicles.size();
    ASSERT_EQ(n, 3u);
    EXPECT_NE(game->leftCorrectIndex, game->rightCorrectIndex);
    EXPECT_FALSE(game->fullVehicle->sceneObject().activeSelf());
    const unsigned v = static_cast<unsigned>(game->vehicleIndex);
    EXPECT_EQ(game->fullVehicle->CurrentChildIndex(), v);
    for (const auto* side : {&game->leftVehicles, &game->rightVehicles}) {
      std::set<unsigned> shown;
      int showingAsked = 0;
      for (const auto& slot : *side) {
        EXPECT_TRUE(slot->sceneObject().activeSelf());
        EXPECT_FALSE(FrameShown(slot));
        shown.insert(slot->CurrentChildIndex());
        if (slot->CurrentChildIndex() == v) ++showingAsked;
      }
      EXPECT_EQ(shown.size(), n) << "a side shows each vehicle once";
      EXPECT_EQ(showingAsked, 1);
    }
    EXPECT_EQ(game->leftVehicles[static_cast<std::size_t>(game->leftCorrectIndex)]->CurrentChildIndex(), v);
    EXPECT_EQ(game->rightVehicles[static_cast<std::size_t>(game->rightCorrectIndex)]->CurrentChildIndex(), v);
  }
  SceneObject& Left(int i) { return game->leftVehicles[static_cast<std::size_t>(i)]->sceneObject(); }
  SceneObject& Right(int i) { return game->rightVehicles[static_cast<std::size_t>(i)]->sceneObject(); }
};

TEST_F(VehiclesGame, FiveVehiclesPlayedRightEndInOutro) {
  Open(11);
  std::vector<std::string> asked;
  for (int q = 1; q <= 5; ++q) {
    ASSERT_TRUE(UntilOpen(q));
    CheckQuestion();
    asked.push_back(game->fullVehicle->CurrentChild()->name());
    EXPECT_EQ(scenetest::Playing("VOICE"), std::vector<std::string>{asked.back()});
    // The auto-player's two taps: the left half, then the right one.
    for (int tap = 0; tap < 2; ++tap) {
      const AutoPlayStep step = game->NextAutoPlayStep();
      ASSERT_EQ(step.kind, AutoPlayStep::Kind::Tap) << step.what;
      h.Tap(step.where);
    }
    EXPECT_FALSE(game->canClick);
    EXPECT_EQ(h.CountLogs("Good click!"), q);
  }
  ASSERT_TRUE(scenetest::Settle(h, "Outro"));
  EXPECT_EQ(ended, 1);
  EXPECT_EQ(h.CountLogs("END GAME GOOD!"), 1);
  EXPECT_EQ(h.CountLogs("Bad click!"), 0);
  // Five draws of six vehicles without a repeat.
  EXPECT_EQ(std::set<std::string>(asked.begin(), asked.end()).size(), 5u);
}

TEST_F(VehiclesGame, SelectionsWaitForBothSidesAndAWrongPairClearsBoth) {
  Open(5);
  for (int q = 1; q <= 5; ++q) {
    ASSERT_TRUE(UntilOpen(q));
    CheckQuestion();
    const int l = game->leftCorrectIndex, r = game->rightCorrectIndex;
    const int wrongLeft = (l + 1) % 3;
    const int bad = h.CountLogs("Bad click!");

    // A second tap on the selected half takes it back; a tap on another half moves the selection.
    scenetest::Tap(h, Left(wrongLeft));
    EXPECT_EQ(game->leftVehicleClicked.get(), game->leftVehicles[static_cast<std::size_t>(wrongLeft)].get());
    EXPECT_TRUE(FrameShown(game->leftVehicles[static_cast<std::size_t>(wrongLeft)]));
    scenetest::Tap(h, Left(wrongLeft));
    EXPECT_FALSE(game->leftVehicleClicked);
    EXPECT_FALSE(FrameShown(game->leftVehicles[static_cast<std::size_t>(wrongLeft)]));
    scenetest::Tap(h, Left(l));
    scenetest::Tap(h, Left(wrongLeft));
    EXPECT_FALSE(FrameShown(game->leftVehicles[static_cast<std::size_t>(l)]));
    EXPECT_TRUE(FrameShown(game->leftVehicles[static_cast<std::size_t>(wrongLeft)]));
    EXPECT_EQ(h.CountLogs("Bad click!"), bad) << "one side alone is not judged";
    if (q == 1) Shoot(h, "cap2game4_a_half_selected");

    // The wrong left half with the right right half: bad, both let go, the question stays open.
    scenetest::Tap(h, Right(r));
    EXPECT_EQ(h.CountLogs("Bad click!"), bad + 1);
    EXPECT_EQ(scenetest::Playing("SFX"), std::vector<std::string>{"bad"});
    EXPECT_FALSE(game->leftVehicleClicked);
    EXPECT_FALSE(game->rightVehicleClicked);
    EXPECT_FALSE(FrameShown(game->leftVehicles[static_cast<std::size_t>(wrongLeft)]));
    EXPECT_FALSE(FrameShown(game->rightVehicles[static_cast<std::size_t>(r)]));
    EXPECT_TRUE(game->canClick);
    EXPECT_EQ(game->asked, q);

    // Right selected first, then left: judged right.
    scenetest::Tap(h, Right(r));
    scenetest::Tap(h, Left(l));
    EXPECT_FALSE(game->canClick);
    EXPECT_EQ(h.CountLogs("Good click!"), q);
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(Left(i).activeSelf(), i == l);
      EXPECT_EQ(Right(i).activeSelf(), i == r);
    }
    // Taps while the halves fly are not taken: the selection stays as it was.
    scenetest::Tap(h, Left(l));
    EXPECT_EQ(game->leftVehicleClicked.get(), game->leftVehicles[static_cast<std::size_t>(l)].get());
    EXPECT_TRUE(FrameShown(game->leftVehicles[static_cast<std::size_t>(l)]));
    EXPECT_EQ(h.CountLogs("Bad click!"), bad + 1);
  }
  ASSERT_TRUE(scenetest::Settle(h, "Outro"));
  EXPECT_EQ(ended, 1);
}

// Half slots and vehicles made in code, for data the scene never has.
struct Fixture {
  int vehicles, left, right;
  const char* error;
};

TEST_F(VehiclesGame, DataOnWhichTheDrawsNeverEndGivesAClearError) {
  const Fixture cases[] = {
      {6, 1, 1, "AssambleVehicles needs at least two half slots a side!"},
      {3, 3, 3, "AssambleVehicles needs more vehicles than half slots a side!"},
      {2, 2, 2, "AssambleVehicles needs more vehicles than half slots a side!"},
      {6, 3, 2, "AssambleVehicles needs as many right slots as left slots!"},
      {6, 2, 3, "AssambleVehicles needs as many right slots as left slots!"},
  };
  Random::Seed(3);
  for (const Fixture& c : cases) {
    auto sequence = [&](const std::string& name) {
      SceneObject* o = h.Create(name);
      auto* s = o->AddComponent<ObjectSequence>();
      for (int v = 0; v < c.vehicles; ++v) {
        SceneObject* half = h.Create(name + "_v" + std::to_string(v));
        half->transform().SetParent(&o->transform());
        SceneObject* frame = h.Create("Frame");
        frame->transform().SetParent(&half->transform());
        s->children.emplace_back(half);
      }
      return s;
    };
    SceneObject* holder = h.Create("Game");
    holder->SetActive(false);
    auto* g = holder->AddComponent<AssambleVehicles>();
    g->fullVehicle = Ref<ObjectSequence>(sequence("Full"));
    for (int i = 0; i < c.left; ++i) g->leftVehicles.emplace_back(sequence("L" + std::to_string(i)));
    for (int i = 0; i < c.right; ++i) g->rightVehicles.emplace_back(sequence("R" + std::to_string(i)));
    h.ClearLogs();
    holder->SetActive(true);
    h.Step(2);
    EXPECT_EQ(h.CountLogs(c.error), 1) << c.vehicles << " vehicles, " << c.left << " and " << c.right << " slots";
    EXPECT_FALSE(g->canClick);
    Destroy(holder);
    h.Step();
  }
}

}  // namespace
