// The question cycle shared by the question-and-answer games, on a tiny game that names one of three
// pictures a question: played right, wrong then right, with taps while taps are not taken, and to its
// end through its own auto-player steps.
#include <gtest/gtest.h>

#include "engine/core/scene_manager.h"
#include "engine/testing/harness.h"
#include "framework/interface/game_end.h"
#include "product/games/common/question_game.h"
#include "product/shell/game_settings.h"
#include "tests/support/scene_support.h"

using namespace engine;
using KivUtils::Events::MouseEventType;
using KivUtils::Interface::GameEnd;
using scenetest::Playing;

namespace {

// Asks the pictures in turn by their names ("soare", "casuta", ...); a wrong picture is noted. It makes
// its pictures clickable again with every question, as games that redraw their pictures do.
class TinyNameGame : public QuestionGame {
 public:
  std::vector<Ref<SceneObject>> pictures;
  std::size_t rightIndex = 0;
  std::vector<std::string> marked;
  void Unclick(const std::string& name) {
    for (auto& p : pictures)
      if (p->name() == name) MakeUnclickable(p.get());
  }

  static void Describe(Fields<TinyNameGame>& f) { f.Field("pictures", &TinyNameGame::pictures); }

 protected:
  void SetUpGame() override {
    for (auto& p : pictures) MakeClickable(p.get());
  }
  void ShowQuestion() override {
    rightIndex = static_cast<std::size_t>(round - 1) % pictures.size();
    for (auto& p : pictures) MakeClickable(p.get());
  }
  bool IsRight(SceneObject* picture) const override { return picture == pictures[rightIndex].get(); }
  SceneObject* RightAnswer() const override { return pictures[rightIndex].get(); }
  std::string QuestionClip() const override { return pictures[rightIndex]->name(); }
  void MarkWrong(SceneObject* picture) override { marked.push_back(picture->name()); }
};
ENGINE_COMPONENT(TinyNameGame, QuestionGame)

Harness::Options GameContent() {
  Harness::Options o = Harness::ProductContent();
  o.overlays.push_back(Harness::SourceDir() / "tests" / "fixtures" / "games");
  return o;
}

class QuestionCycle : public ::testing::Test {
 public:
  void SetUp() override {
    GameEnd::Ended().Add([this](Component* g) { endedGames.push_back(g); });
    h.LoadScene("cap9game1");
    h.Step();
    game = scenetest::FindInScene<TinyNameGame>();
    ASSERT_NE(game, nullptr);
  }
  std::string State() const {
    return std::string("phase ") + QuestionGame::PhaseName(game->phase) + ", round " + std::to_string(game->round);
  }
  ::testing::AssertionResult UntilOpen(int round) {
    return scenetest::StepUntil(
        h, [&] { return game->canClick && game->round == round; }, "question " + std::to_string(round) + " open", 600,
        [&] { return State(); });
  }

  Harness h{GameContent()};
  TinyNameGame* game = nullptr;
  std::vector<Component*> endedGames;
};

TEST_F(QuestionCycle, PlayedRightTwoQuestionsThenTheEndAndOutro) {
  EXPECT_EQ(game->phase, QuestionGame::Phase::Open);
  EXPECT_TRUE(game->canClick);
  EXPECT_EQ(game->asked, 1);
  EXPECT_EQ(game->round, 1);
  EXPECT_EQ(Playing("VOICE"), std::vector<std::string>{"soare"});

  scenetest::Tap(h, "soare");
  EXPECT_FALSE(game->canClick);
  EXPECT_EQ(game->phase, QuestionGame::Phase::Celebrating);
  EXPECT_EQ(h.CountLogs("Good click!"), 1);
  EXPECT_EQ(Playing("SFX"), std::vector<std::string>{"good"});
  SceneObject* effect = scenetest::Find("TestSparkle(Clone)");  // the good effect, on the picture
  ASSERT_NE(effect, nullptr);
  EXPECT_EQ(effect->transform().position(), scenetest::Find("soare")->transform().position());

  ASSERT_TRUE(UntilOpen(2));
  EXPECT_EQ(game->asked, 2);
  EXPECT_EQ(Playing("VOICE"), std::vector<std::string>{"casuta"});
  scenetest::Tap(h, "casuta");
  ASSERT_TRUE(scenetest::StepUntil(
      h, [&] { return game->phase == QuestionGame::Phase::Ending; }, "the ending", 600, [&] { return State(); }));
  EXPECT_FALSE(game->canClick);
  EXPECT_EQ(Playing("SFX"), std::vector<std::string>{"beep"});  // the end sound
  // Heard through the ended signal: the game itself may be gone by the frame after it ends.
  ASSERT_TRUE(scenetest::StepUntil(h, [&] { return !endedGames.empty(); }, "the end", 600));
  EXPECT_EQ(h.CountLogs("END GAME GOOD!"), 1);
  EXPECT_EQ(endedGames, std::vector<Component*>{game});
  ASSERT_TRUE(scenetest::Settle(h, "Outro"));
  EXPECT_EQ(GameSettings::Game, "cap9game1");
  EXPECT_EQ(h.CountLogs("Loading:Outro"), 1);
}

TEST_F(QuestionCycle, AWrongPictureSoundsOnceStaysOutAndTheRightOneStillLeadsOn) {
  scenetest::Tap(h, "casuta");
  EXPECT_EQ(h.CountLogs("Bad click!"), 1);
  EXPECT_EQ(Playing("SFX"), std::vector<std::string>{"bad"});
  EXPECT_EQ(game->marked, std::vector<std::string>{"casuta"});
  EXPECT_TRUE(game->canClick);  // the question stays open
  ASSERT_EQ(game->alreadyClicked.size(), 1u);

  h.Advance(1);
  scenetest::Tap(h, "casuta");  // the same wrong picture again: nothing
  EXPECT_EQ(h.CountLogs("Bad click!"), 1);
  EXPECT_TRUE(Playing("SFX").empty());
  scenetest::Tap(h, "ursulet");  // another wrong one counts
  EXPECT_EQ(h.CountLogs("Bad click!"), 2);
  EXPECT_EQ(game->marked, (std::vector<std::string>{"casuta", "ursulet"}));

  scenetest::Tap(h, "soare");
  EXPECT_EQ(h.CountLogs("Good click!"), 1);
  ASSERT_TRUE(UntilOpen(2));
  EXPECT_TRUE(game->alreadyClicked.empty());  // a new question forgets the wrong pictures
  scenetest::Tap(h, "ursulet");                // wrong in question 2, and heard once
  EXPECT_EQ(h.CountLogs("Bad click!"), 3);
  EXPECT_EQ(game->marked.size(), 3u);
  // Made clickable with each question, a picture still has one handler.
  auto* events = scenetest::Find<KivUtils::Events::MouseEventSystem>("soare");
  ASSERT_NE(events, nullptr);
  EXPECT_EQ(events->MouseEvent.count(), 1u);

  // A picture made unclickable no longer answers.
  game->Unclick("soare");
  EXPECT_EQ(events->MouseEvent.count(), 0u);
  scenetest::Tap(h, "soare");
  EXPECT_EQ(h.CountLogs("Bad click!"), 3);
  EXPECT_FALSE(game->IsClickable(scenetest::Find("soare")));
}

TEST_F(QuestionCycle, TapsAndRelistenWhileTapsAreNotTakenDoNothing) {
  // Relisten while the question is open plays it again from its start.
  auto voice = [] { return KivUtils::Sound::SoundManager::getInstance()->getAudibleSoundsByLayer("VOICE"); };
  h.Advance(0.4);
  ASSERT_EQ(voice().size(), 1u);
  EXPECT_GT(voice()[0]->Position(), 0.3f);
  scenetest::Tap(h, "Relisten");
  ASSERT_EQ(voice().size(), 1u);
  EXPECT_EQ(voice()[0]->Name(), "soare");
  EXPECT_LT(voice()[0]->Position(), 0.1f);

  // Events other than CLICK never answer.
  for (MouseEventType t : {MouseEventType::DOWN, MouseEventType::UP, MouseEventType::OVER, MouseEventType::DOUBLE_CLICK})
    game->Tapped(scenetest::Find("soare"), t);
  EXPECT_EQ(h.CountLogs("Good click!"), 0);

  scenetest::Tap(h, "soare");
  ASSERT_FALSE(game->canClick);
  const auto question = voice();
  for (const char* p : {"soare", "casuta", "ursulet", "Relisten"}) scenetest::Tap(h, p);
  EXPECT_EQ(h.CountLogs("Good click!"), 1);
  EXPECT_EQ(h.CountLogs("Bad click!"), 0);
  EXPECT_EQ(voice(), question);  // the question was not played again
  EXPECT_EQ(game->round, 1);
  ASSERT_TRUE(UntilOpen(2));
  EXPECT_EQ(Playing("VOICE"), std::vector<std::string>{"casuta"});

  // Once the game has ended nothing is taken: neither a tap nor a second end.
  GameEnd::Ended().Add([&](Component*) {
    game->Tapped(scenetest::Find("casuta"), MouseEventType::CLICK);
    game->Die();
  });
  scenetest::Tap(h, "casuta");
  ASSERT_TRUE(scenetest::Settle(h, "Outro"));
  EXPECT_EQ(h.CountLogs("Good click!"), 2);
  EXPECT_EQ(h.CountLogs("Loading:Outro"), 1);
  EXPECT_EQ(endedGames.size(), 1u);
}

TEST_F(QuestionCycle, ItsAutoPlayerPlaysItToTheEnd) {
  EXPECT_EQ(game->NextAutoPlayStep().what, "soare");
  ASSERT_TRUE(scenetest::PlayToEnd(h));
  EXPECT_EQ(h.CountLogs("Good click!"), 2);
  EXPECT_EQ(h.CountLogs("Bad click!"), 0);
  ASSERT_TRUE(scenetest::Settle(h, "Outro"));
}

}  // namespace
