// The game bases: answer bookkeeping, the score and its levels, the ends of a game.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <variant>

#include "engine/core/scene_manager.h"
#include "framework/interface/chapters/action_list.h"
#include "framework/interface/events/navigation_events.h"
#include "framework/video/movie_config.h"
#include "engine/testing/harness.h"
#include "framework/interface/main_game_script.h"
#include "framework/interface/navigation/navigator.h"
#include "framework/interface/stars_main_game_script.h"
#include "framework/interface/stars_score_helper.h"

using namespace engine;
using namespace KivUtils::Interface;
using KivUtils::Interface::Navigation::Navigator;
namespace fs = std::filesystem;

namespace gamescript {

using Stars = StarsMainGameScript<int>;

// Scenes a game can end into, laid over the fixture content.
struct GameScenes {
  // A directory of its own per process and test, so that test processes running side by side
  // neither share scene files nor delete each other's.
  fs::path root;
  GameScenes() {
    // current_test_info() is null outside a running test, so this struct may only be built from a
    // fixture or a test body, not as a global.
    root = fs::temp_directory_path() / ("revista-games-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(root / "scenes");
    // An object list with nothing in it is enough here: the tests look at which scene becomes
    // active, not at what it holds.
    for (const char* name : {"cap2game3", "Outro", "Interface_Capitol", "VideoPlayer", "Interface", "mysteryScene"})
      std::ofstream(root / "scenes" / (std::string(name) + ".json")) << R"({"objects": []})";
  }
  ~GameScenes() {
    std::error_code ec;
    // The error_code overload reports a failed removal instead of throwing, and a throw out of a
    // destructor would end the whole test program.
    fs::remove_all(root, ec);
  }
  Harness::Options Options() const {
    Harness::Options o;
    o.overlays.push_back(root);
    return o;
  }
};

class GameScript : public ::testing::Test {
 protected:
  // Declared before the harness on purpose. The harness takes its overlay path from here while it
  // is constructed, and since members are destroyed in reverse order it is gone before the scene
  // files are deleted.
  GameScenes scenes;
  Harness h{scenes.Options()};
  int Warnings(const std::string& text) const { return h.CountLogs(text, static_cast<int>(LogType::Warning)); }
  int Errors(const std::string& text) const { return h.CountLogs(text, static_cast<int>(LogType::Error)); }
};

struct Question {};
// One scripted call of RegisterAnswer: the value given, whether it counts as right, and the result
// the call must return.
struct Answer {
  int value;
  bool good;
  bool expected;
};
using Step = std::variant<Question, Answer>;

// Replays each case's steps on a new game component and compares the totals at the end. The return
// value tells whether an answer was registered, which is not the same as whether it was right: a
// first wrong answer returns true, a right one that comes too late returns false.
TEST_F(GameScript, AnswerBookkeeping) {
  struct Case {
    const char* name;
    // Decides whether the wrong answers survive the next RegisterQuestion. With false, a 3 given
    // on the first question is gone after the second is asked and may be registered again; with
    // true it stays in the list and a second 3 is refused.
    bool keepBadAnswers;
    std::vector<Step> steps;
    int good, total;
    std::vector<int> bad;
    // Null when the case must pass without the warning about a second good answer.
    const char* warning;
  };
  const char* kSecondGood = "Did not register good answer, since one was already registered for this question!";
  const std::vector<Case> cases = {
      {"first answer good", false, {Question{}, Answer{1, true, true}, Answer{2, true, false}}, 1, 1, {}, kSecondGood},
      {"wrong then right", false, {Question{}, Answer{3, false, true}, Answer{1, true, false}}, 0, 1, {3}, kSecondGood},
      {"same wrong twice", false, {Question{}, Answer{3, false, true}, Answer{3, false, false}}, 0, 1, {3}, nullptr},
      {"two wrongs, then a good one on the next question", false,
       {Question{}, Answer{3, false, true}, Answer{4, false, true}, Question{}, Answer{3, false, true},
        Answer{1, true, false}},
       0, 2, {3}, kSecondGood},
      {"a good first answer on the second question", false,
       {Question{}, Answer{3, false, true}, Question{}, Answer{1, true, true}}, 1, 2, {}, nullptr},
      {"keepBadAnswers refuses an old wrong answer, which still answers the question", true,
       {Question{}, Answer{3, false, true}, Question{}, Answer{3, false, false}, Answer{1, true, false}}, 0, 2, {3},
       kSecondGood},
      {"keepBadAnswers keeps collecting new wrong answers", true,
       {Question{}, Answer{3, false, true}, Question{}, Answer{5, false, true}, Answer{5, false, false}}, 0, 2, {3, 5},
       nullptr},
  };
  // Example, the case with two wrong answers: 3 and 4 are collected, the second question empties
  // the list, 3 is accepted again as new, and the right answer 1 is refused because that question
  // was already answered. The result is 0 good of 2 asked, with {3} left.
  for (const Case& c : cases) {
    // The warnings are counted per case, so the log must not carry over from the case before.
    h.ClearLogs();
    auto* game = h.Create(c.name)->AddComponent<Stars>();
    game->keepBadAnswers = c.keepBadAnswers;
    int step = 0;
    for (const Step& s : c.steps) {
      ++step;
      // Asking a question opens it again: answered drops to false, whatever was answered before.
      if (std::holds_alternative<Question>(s)) {
        game->RegisterQuestion();
        EXPECT_FALSE(game->answered) << c.name;
      } else {
        const Answer& a = std::get<Answer>(s);
        EXPECT_EQ(game->RegisterAnswer(a.value, a.good), a.expected) << c.name << ", step " << step;
        // Holds for refused answers too. A repeated wrong answer returns false and still marks the
        // question as answered, which is why a right answer after it comes too late.
        EXPECT_TRUE(game->answered) << c.name << ", step " << step;
      }
    }
    EXPECT_EQ(game->goodAnswerCount, c.good) << c.name;
    EXPECT_EQ(game->totalAskedQuestions, c.total) << c.name;
    // The list does not exist until the game has created it, so its presence is asserted before it
    // is dereferenced below.
    ASSERT_TRUE(game->badAnswers) << c.name;
    EXPECT_EQ(*game->badAnswers, c.bad) << c.name;
    EXPECT_EQ(Warnings(kSecondGood), c.warning ? 1 : 0) << c.name;
  }
}

// Without an open question both kinds of answer return false, log an error and change nothing. The
// wrong answer does not even create the list, so the uniqueness check that follows still finds
// none, warns and returns false.
TEST_F(GameScript, AnswersBeforeAnyQuestionAreRefused) {
  auto* game = h.Create("G")->AddComponent<Stars>();
  EXPECT_FALSE(game->RegisterAnswer(1, true));
  EXPECT_FALSE(game->RegisterAnswer(2, false));
  EXPECT_EQ(Errors("Call RegisterQuestion first!"), 2);
  EXPECT_FALSE(game->IsUniqueBadAnswer(2));
  EXPECT_EQ(Warnings("Call RegisterBadAnswer or ResetBadAnswers first!"), 1);
  EXPECT_EQ(game->goodAnswerCount, 0);
  EXPECT_FALSE(game->answered);
}

TEST_F(GameScript, GenericGameRemembersDistinctWrongAnswers) {
  auto* game = h.Create("G")->AddComponent<GenericMainGameScript<std::string>>();
  // False here means that there is no list to look in, not that the answer was given before; the
  // warning is what tells the two apart.
  EXPECT_FALSE(game->IsUniqueBadAnswer("cat"));
  EXPECT_EQ(Warnings("Call RegisterBadAnswer or ResetBadAnswers first!"), 1);
  // The first registration creates the list, so no ResetBadAnswers is needed beforehand.
  EXPECT_TRUE(game->RegisterBadAnswer("cat"));
  EXPECT_TRUE(game->RegisterBadAnswer("dog"));
  EXPECT_FALSE(game->RegisterBadAnswer("cat"));
  EXPECT_EQ(*game->badAnswers, (std::vector<std::string>{"cat", "dog"}));
  // A reset leaves an empty list rather than none. The next uniqueness check can therefore answer
  // true, where it refused at the start of the test.
  game->ResetBadAnswers();
  EXPECT_TRUE(game->badAnswers->empty());
  EXPECT_TRUE(game->IsUniqueBadAnswer("cat"));
}

// Follows a score from counts to percentage to level. With 3 of 8, 37.5 is rounded to 38 and 38
// falls into level 50; with 5 of 6, 83.3 becomes 83, the lowest percentage of level 100. A game in
// which nothing was asked scores 0 instead of dividing by zero.
TEST_F(GameScript, DieTurnsCountsIntoAPercentageAndALevelAndLoadsOutro) {
  struct Case {
    int good, total, percent, level;
  };
  // Halves go to the even neighbour: 37.5 -> 38, 12.5 -> 12, 62.5 -> 62, 87.5 -> 88.
  const Case cases[] = {{0, 0, 0, 0}, {3, 8, 38, 50}, {1, 8, 12, 0}, {5, 8, 62, 75}, {7, 8, 88, 100},
                        {1, 6, 17, 50}, {5, 6, 83, 100}, {2, 4, 50, 75}, {4, 4, 100, 100}};
  for (const Case& c : cases) {
    h.ClearLogs();
    auto* game = h.Create("G")->AddComponent<Stars>();
    // The counts are set directly, so the cases need not play through the questions and die() is
    // tested on the arithmetic alone.
    game->totalAskedQuestions = c.total;
    game->goodAnswerCount = c.good;
    game->die();
    EXPECT_TRUE(game->gameIsDead);
    // LastScore is the rounded percentage that die() stored; GetScore maps that same number to a
    // level at the time of the call.
    EXPECT_EQ(StarsScoreHelper::LastScore(), c.percent) << c.good << " of " << c.total;
    EXPECT_EQ(StarsScoreHelper::GetScore(), c.level) << c.good << " of " << c.total;
    EXPECT_EQ(h.CountLogs("GAME DONE WITH SCORE: " + std::to_string(c.level) + " out of 100, should load outro screen"), 1);
    EXPECT_EQ(h.CountLogs("Loading:Outro"), 1);
    EXPECT_TRUE(h.StepUntil([] { return SceneManager::activeSceneName() == "Outro"; }));
    // Leaves Outro again. Otherwise the next case's wait for Outro would be satisfied at once by
    // the scene that is already active.
    h.LoadScene("mysteryScene");
  }
}

// The call goes through the base type and still ends in the stars game's own scoring. The state
// given is not used for the score: die(0) after one right answer of one gives 100.
TEST_F(GameScript, DieWithAStateWarnsAndScoresAsDie) {
  auto* game = h.Create("G")->AddComponent<Stars>();
  game->RegisterQuestion();
  game->RegisterAnswer(0, true);
  static_cast<MainGameScript*>(game)->die(0);
  EXPECT_EQ(Warnings("Use die() without int param isntead!"), 1);
  EXPECT_EQ(StarsScoreHelper::LastScore(), 100);
  EXPECT_EQ(h.CountLogs("Loading:Outro"), 1);
}

TEST_F(GameScript, ImpossibleCountsPublishNothingAndStayInTheGame) {
  // A value that neither a fresh start nor 3 of 2 would produce, so finding 42 afterwards shows
  // that die() left the stored score alone.
  StarsScoreHelper::setLastScore(42);
  auto* game = h.Create("G")->AddComponent<Stars>();
  game->totalAskedQuestions = 2;
  game->goodAnswerCount = 3;
  game->die();
  EXPECT_EQ(Errors("Something went wrong! Correct answer count cannot be bigger than the number of questions asked!"), 1);
  EXPECT_EQ(StarsScoreHelper::LastScore(), 42);
  EXPECT_EQ(h.CountLogs("Loading:"), 0);
}

// Checks the levels at both edges of each band: 0 to 16 gives 0, 17 to 49 gives 50, 50 to 82 gives
// 75, and 83 to 100 gives 100.
TEST_F(GameScript, ScoreLevelsAndAReplacedMapping) {
  const std::pair<int, int> levels[] = {{0, 0},   {16, 0},  {17, 50},  {49, 50},
                                        {50, 75}, {82, 75}, {83, 100}, {100, 100}};
  DefaultStarsScoreGeter d;
  for (auto [p, level] : levels) EXPECT_EQ(d.GetScore(p), level) << p;

  // A mapping whose results differ from the default levels: 88 gives 44, which no band yields, so
  // the result shows which mapping was asked.
  struct Halves : IStarsScoreGeter {
    int GetScore(int p) override { return p / 2; }
  };
  StarsScoreHelper::setLastScore(88);
  auto first = StarsScoreHelper::iGeter();
  // Repeated calls hand out the same object; a mapping is not built anew for each score.
  EXPECT_EQ(first, StarsScoreHelper::iGeter());
  EXPECT_EQ(StarsScoreHelper::GetScore(), 100);
  StarsScoreHelper::setIGeter(std::make_shared<Halves>());
  EXPECT_EQ(StarsScoreHelper::GetScore(), 44);
  // Only the mapping goes back to the default. The stored 88 is kept and maps to 100 again.
  StarsScoreHelper::ResetScoreGeter();
  EXPECT_EQ(StarsScoreHelper::GetScore(), 100);
  EXPECT_NE(dynamic_cast<DefaultStarsScoreGeter*>(StarsScoreHelper::iGeter().get()), nullptr);
}

// Plays the end of a chapter game. die(1) leaves a film configuration behind, requests the film,
// and then moves the chapter on, so that the game after the film is requested as well.
TEST_F(GameScript, MainGameScriptEndsWithTheClosingFilmAndGoesOnWithTheChapter) {
  using InterfacePlayList::ActionList;
  using InterfacePlayList::ActionSubType;
  using InterfacePlayList::ActionType;
  using InterfacePlayList::InterfaceAction;
  ActionList::AddCapitol({InterfaceAction(ActionType::GAME, "cap1game1", ActionSubType::NONE)});
  ActionList::AddCapitol({InterfaceAction(ActionType::GAME, "cap2game3", ActionSubType::NONE),
                          InterfaceAction(ActionType::NONE, "", ActionSubType::NONE),
                          InterfaceAction(ActionType::GAME, "cap2game4", ActionSubType::NONE)});
  // Chapter indexes start at 0 while film names count from 1, so index 1 gives the c2 in
  // c2o3g.mp4. The 3 comes from the scene name cap2game3, and the state 1 gives the g.
  ActionList::currentChapterIndex = 1;
  h.LoadScene("cap2game3");
  std::vector<std::string> navigations;
  // Subscribes after the scene load, because each new scene gets a fresh event system and a
  // listener added earlier would be dropped with the old one.
  Events::NavigationEventSystem::getInstance()->NavigationStartEvent.Add([&](Events::NavigationEventParamsPtr p) {
    navigations.push_back(std::string(engine::EnumName(p->targetType)) + ":" + p->navigationTarget);
  });
  auto* game = h.Create("Game")->AddComponent<MainGameScript>();
  game->die(1);
  EXPECT_TRUE(game->gameIsDead);
  // Consume also removes the configuration. That is what lets the check after the second die()
  // show that no new one was left.
  auto film = KivUtils::Video::MovieConfig::Consume();
  ASSERT_TRUE(film);
  EXPECT_EQ(film->targetMovie, "c2o3g.mp4");
  EXPECT_EQ(film->targetSceneOrEmpty(), "Interface_Capitol");
  EXPECT_EQ(film->prevSceneOrEmpty(), "");
  EXPECT_TRUE(film->skipable && film->useLoadingScreen && film->showRestartAndContinue && film->useActionListForNavigation);
  EXPECT_FALSE(film->showControlUI || film->hideBackButton);
  EXPECT_EQ(film->type, KivUtils::Video::MovieType::NORMAL);
  // The film's navigation, then the chapter's next action (stepping over NONE).
  EXPECT_EQ(navigations, (std::vector<std::string>{"MOVIE:", "GAME:cap2game4"}));
  // The chapter started at index 0, and the NONE action at index 1 is passed over.
  EXPECT_EQ(ActionList::chapters[1]->currentIndex, 2);

  // A second end of the same game only warns: no film, no navigation, and no further step in the
  // chapter. A step taken twice would make the child miss a game.
  game->die(0);
  EXPECT_EQ(Warnings("Cannot call die more than 1 time!!!"), 1);
  EXPECT_FALSE(KivUtils::Video::MovieConfig::Exists());
  EXPECT_EQ(navigations.size(), 2u);
}

// With no chapter selected the index is -1, so the film name works out as chapter 0, c0o3b.mp4,
// and serves only in the warning. No film configuration is left behind, and the main interface is
// loaded instead.
TEST_F(GameScript, MainGameScriptWithoutAChapterGoesBackToTheMenu) {
  h.LoadScene("cap2game3");
  auto* game = h.Create("Game")->AddComponent<MainGameScript>();
  game->die(0);
  EXPECT_FALSE(KivUtils::Video::MovieConfig::Exists());
  EXPECT_EQ(Warnings("No chapter is selected, so c0o3b.mp4 cannot follow a chapter; loading Interface."), 1);
  EXPECT_TRUE(h.StepUntil([] { return SceneManager::activeSceneName() == "Interface"; }));
}

TEST(GameSceneNames, GameNumberAndClosingFilm) {
  EXPECT_EQ(MainGameScript::GameNumberOfScene("cap2game3"), 3);
  // The number may have more than one digit; it is not just the last character of the name.
  EXPECT_EQ(MainGameScript::GameNumberOfScene("cap1game12"), 12);
  EXPECT_EQ(MainGameScript::GameNumberOfScene("Interface"), -1);
  // A scene named like a game but without a number after it gives -1, the same as a scene that is
  // no game at all.
  EXPECT_EQ(MainGameScript::GameNumberOfScene("cap2gamex"), -1);
  EXPECT_EQ(MainGameScript::ClosingFilmName(2, 3, 1), "c2o3g.mp4");
  EXPECT_EQ(MainGameScript::ClosingFilmName(1, 4, 0), "c1o4b.mp4");
  // State 1 selects the g film; 2 gives the b film just as 0 does.
  EXPECT_EQ(MainGameScript::ClosingFilmName(1, 4, 2), "c1o4b.mp4");
}

}  // namespace gamescript
