// Every game played by the auto-player, as a child plays it: from its button on the main menu through
// its opening to its closing scene, which speaks the game's conclusion, and back to the menu through
// "Continuă". Each game is played twice: answering right every time (skipping the opening), and making a
// wrong choice first at every question (after the whole opening). One product boots per chapter and
// plays the chapter's games one after the other.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <iostream>
#include <string>
#include <vector>

#include "product/shell/auto_player.h"
#include "tests/product/games/question_games_support.h"

namespace {

// The frames a game may take from the menu button to its conclusion (the longest, the hedgehog's run
// with a hit, takes about 3300).
constexpr int kMaxFrames = 12000;

void PlayEach(const std::vector<std::string>& games) {
  engine::Harness h(qgames::WholeProduct());
  ASSERT_TRUE(qgames::ReachMenu(h));
  std::uint32_t seed = 1;
  for (const std::string& game : games) {
    for (const bool wrongFirst : {false, true}) {
      SCOPED_TRACE(game + (wrongFirst ? ", a wrong choice first" : ", right every time"));
      h.ClearLogs();
      AutoPlayer::Options options;
      options.wrongFirst = wrongFirst;
      options.continueAfter = true;
      // The first time the child taps the opening's arrow, the second it listens to the end.
      options.skipIntro = !wrongFirst;
      options.maxFrames = kMaxFrames;
      options.seed = seed++;
      const engine::Ref<AutoPlayer> player(AutoPlayer::Play(game, options));
      h.StepUntil([&] { return !player || !player->playing(); }, kMaxFrames + 10);
      ASSERT_TRUE(player) << "the player went away";
      const AutoPlayer::Report& r = player->report();
      std::cout << player->Summary() << (wrongFirst ? " [wrong first]" : " [right]") << "\n";
      ASSERT_EQ(player->state(), AutoPlayer::State::Done) << r.failure;
      EXPECT_TRUE(r.conclusionHeard);
      EXPECT_THAT(r.errors, ::testing::IsEmpty());
      EXPECT_GT(r.questions, 0);
      if (wrongFirst) {
        EXPECT_GE(r.wrongChoicesTaken, r.questions - r.questionsWithoutWrongChoice)
            << "a question went by without its wrong choice";
      } else {
        EXPECT_EQ(r.wrongChoicesTaken, 0);
      }
      ASSERT_TRUE(scenetest::Settle(h, "Interface"));
    }
  }
}

TEST(AutoPlay, ChapterOneGamesEndRightAndAfterWrongChoices) {
  PlayEach({"cap1game1", "cap1game2", "cap1game3", "cap1game4", "cap1game5"});
}

TEST(AutoPlay, ChapterTwoGamesEndRightAndAfterWrongChoices) {
  PlayEach({"cap2game1", "cap2game2", "cap2game3", "cap2game4", "cap2game5"});
}

TEST(AutoPlay, ChapterThreeGamesEndRightAndAfterWrongChoices) {
  PlayEach({"cap3game1", "cap3game2", "cap3game3", "cap3game4", "cap3game5", "cap3game6"});
}

// A game reached from a chapter's page: the difficulty choice first, the game without its opening, and
// "Continuă" back to the chapter's page.
TEST(AutoPlay, AChapterGameAfterItsDifficultyChoiceGoesBackToTheChapter) {
  engine::Harness h(qgames::WholeProduct());
  ASSERT_TRUE(qgames::ReachMenu(h));
  scenetest::Tap(h, "cap2");
  ASSERT_TRUE(scenetest::Settle(h, "Interface_Capitol"));
  h.Step();
  scenetest::Tap(h, "Capitol2/game1");
  h.Step();
  scenetest::Tap(h, "PlayButton");
  AutoPlayer::Options options;
  options.wrongFirst = true;
  options.continueAfter = true;
  options.maxFrames = kMaxFrames;
  options.seed = 5;
  const engine::Ref<AutoPlayer> player(AutoPlayer::Play("cap2game1", options));
  h.StepUntil([&] { return !player->playing(); }, kMaxFrames + 10);
  ASSERT_EQ(player->state(), AutoPlayer::State::Done) << player->report().failure;
  EXPECT_TRUE(player->report().conclusionHeard);
  EXPECT_THAT(player->report().errors, ::testing::IsEmpty());
  EXPECT_GT(player->report().wrongChoicesTaken, 0);
  EXPECT_TRUE(scenetest::Settle(h, "Interface_Capitol"));
  KivUtils::Interface::InterfacePlayList::ActionList::chapters.clear();
  KivUtils::Interface::InterfacePlayList::ActionList::currentChapterIndex = -1;
  GameSettings::Reset();
}

// A game that does not come to its end fails with the game, the frame and the question it stood at.
TEST(AutoPlay, AGameThatDoesNotEndInTimeFailsNamingTheGameTheFrameAndTheQuestion) {
  engine::Harness h(qgames::WholeProduct());
  ASSERT_TRUE(qgames::ReachMenu(h));
  AutoPlayer::Options options;
  options.maxFrames = 400;  // the first question of the emotions game, not its end
  options.seed = 1;
  const engine::Ref<AutoPlayer> player(AutoPlayer::Play("cap1game1", options));
  h.StepUntil([&] { return !player->playing(); }, 500);
  ASSERT_EQ(player->state(), AutoPlayer::State::Failed);
  const std::string failure = player->report().failure;
  EXPECT_THAT(failure, ::testing::StartsWith("cap1game1: no conclusion of the closing scene within 400 frames"));
  EXPECT_THAT(failure, ::testing::HasSubstr("frame 401"));
  EXPECT_THAT(failure, ::testing::HasSubstr("scene cap1game1"));
  EXPECT_THAT(failure, ::testing::ContainsRegex("last question: question [0-9]+: (kemi|dumo)_[1-4]"));
}

}  // namespace
