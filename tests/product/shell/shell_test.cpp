// The game shell: the opening that shows a game's title card and plays its introduction, the game's
// close button, the closing scene with its conclusion and its two buttons, and the end of a game.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "engine/audio/audio_clip.h"
#include "engine/core/resources.h"
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "engine/render/text_mesh.h"
#include "engine/testing/harness.h"
#include "framework/data/settings_factory.h"
#include "framework/input/mouse_event_proccessor.h"
#include "framework/interface/chapters/action_list.h"
#include "framework/interface/dificulty_selector.h"
#include "framework/interface/loading_screen.h"
#include "framework/interface/navigation/navigator.h"
#include "framework/interface/stars_main_game_script.h"
#include "framework/interface/stars_score_helper.h"
#include "framework/sound/sound_manager.h"
#include "framework/visual/object_sequence.h"
#include "product/shell/custom_main_game_script.h"
#include "product/shell/game_settings.h"
#include "product/shell/intro.h"
#include "product/shell/outro.h"
#include "product/shell/placeholder_game.h"
#include "tests/support/scene_support.h"

using namespace engine;
using KivUtils::Events::MouseEventProccessor;
using KivUtils::Events::MouseEventType;
using KivUtils::Interface::DificultyLevel;
using KivUtils::Interface::InterfacePlayList::ActionList;
using KivUtils::Interface::InterfacePlayList::ActionSubType;
using KivUtils::Interface::InterfacePlayList::ActionType;
using KivUtils::Interface::InterfacePlayList::InterfaceAction;
using KivUtils::Interface::Navigation::Navigator;
using KivUtils::Sound::SoundManager;
using KivUtils::Visual::ObjectSequence;

namespace {

// A game that ends when the test says so.
class TestGame : public CustomMainGameScript {};

struct GameCase {
  int chapter, game;
  std::string scene() const { return "cap" + std::to_string(chapter) + "game" + std::to_string(game); }
  std::string intro() const { return "c" + std::to_string(chapter) + "i" + std::to_string(game); }
  std::string outro() const { return "c" + std::to_string(chapter) + "o" + std::to_string(game); }
};

std::vector<GameCase> AllGames() {
  std::vector<GameCase> out;
  for (int x : {1, 2, 3})
    for (int y = 1; y <= (x == 3 ? 6 : 5); ++y) out.push_back({x, y});
  return out;
}

class Shell : public ::testing::Test {
 public:
  void SetUp() override { ResetState(); }
  void TearDown() override { ResetState(); }
  static void ResetState() {
    GameSettings::Reset();
    ActionList::chapters.clear();
    ActionList::currentChapterIndex = -1;
    DificultyLevel::SelectedDifficulty = 0;
  }

  static SceneObject* Obj(const std::string& path) { return scenetest::Find(path); }
  template <class T>
  static T* Comp(const std::string& path) {
    return scenetest::Find<T>(path);
  }
  void TapObject(const std::string& path) { scenetest::Tap(h, path); }
  bool Reach(const std::string& scene, int frames = 600) { return scenetest::Settle(h, scene, frames); }
  static std::vector<std::string> Voice() { return scenetest::Playing(SoundManager::VOICE); }
  void UseLoadingScreen() {
    Navigator::getInstance()->setLoadingScreenTemplate<KivUtils::Interface::LoadingScreen>(
        Resources::Load<Prefab>("LoadingScreen"));
  }
  // The card the opening shows: chapter and game index, -1 when not exactly one is shown.
  static std::pair<int, int> ShownCard() {
    auto* chapters = Comp<ObjectSequence>("IntroCards");
    if (!chapters) return {-1, -1};
    int chapter = -1, game = -1, shownChapters = 0, shownCards = 0;
    for (std::size_t i = 0; i < chapters->children.size(); ++i) {
      SceneObject* c = chapters->children[i].get();
      if (!c->activeSelf()) continue;
      ++shownChapters;
      chapter = static_cast<int>(i);
      auto* cards = c->GetComponent<ObjectSequence>();
      for (std::size_t j = 0; j < cards->children.size(); ++j)
        if (cards->children[j]->activeSelf()) {
          ++shownCards;
          game = static_cast<int>(j);
        }
    }
    if (shownChapters != 1 || shownCards != 1) return {-1, -1};
    return {chapter, game};
  }
  static void Chapter2() {
    ActionList::chapters.clear();
    ActionList::AddCapitol({InterfaceAction(ActionType::GAME, "cap1game1", ActionSubType::NONE)});
    ActionList::AddCapitol({InterfaceAction(ActionType::GAME, "cap2game1", ActionSubType::GAME_DIFICULTY),
                            InterfaceAction(ActionType::GAME, "cap2game1", ActionSubType::NONE)});
    ActionList::currentChapterIndex = 1;
  }

  Harness h{Harness::ProductContent()};
};

TEST_F(Shell, WithTheDefaultsTheOpeningPlaysTheFirstGamesIntroductionAndStartsItAtItsEnd) {
  h.LoadScene("Intro");
  h.Step();
  EXPECT_EQ(ShownCard(), std::make_pair(0, 0));
  ASSERT_EQ(Voice(), std::vector<std::string>{"c1i1"});
  const float length = SoundManager::getInstance()->getAudibleSoundsByLayer(SoundManager::VOICE)[0]->Length();
  EXPECT_GT(length, 1.0f);
  const float start = Time::time();
  ASSERT_TRUE(Reach("cap1game1"));
  EXPECT_NEAR(Time::time() - start, length, 0.1f);  // the game came when the introduction ended
  EXPECT_EQ(h.CountLogs("Loading:cap1game1"), 1);

  h.LoadScene("Outro");
  h.Step();
  EXPECT_EQ(Voice(), std::vector<std::string>{"c1o1"});
}

TEST_F(Shell, SkipStopsTheIntroductionAndStartsTheGameOnce) {
  UseLoadingScreen();  // the opening stays on screen while the game loads
  GameSettings::Intro = "c3i2";
  GameSettings::Game = "cap3game2";
  h.LoadScene("Intro");
  h.Step();
  ASSERT_EQ(Voice(), std::vector<std::string>{"c3i2"});
  Ref<Intro> intro(Comp<Intro>("Intro"));
  TapObject("SkipButton");
  EXPECT_TRUE(Voice().empty());  // stopped
  ASSERT_TRUE(intro);
  EXPECT_FALSE(intro->canClick);
  ASSERT_TRUE(Reach("cap3game2"));
  EXPECT_EQ(h.CountLogs("Loading:"), 1);
}

TEST_F(Shell, TwoEndingsOfTheOpeningInOneFrameLoadOnce) {
  // The introduction's end, skip and back, two of them in one frame: the first one wins.
  enum Ending { END, SKIP, BACK };
  struct Case {
    Ending first, second;
    const char* scene;
  } cases[] = {{SKIP, END, "cap1game1"}, {END, SKIP, "cap1game1"}, {SKIP, SKIP, "cap1game1"},
               {SKIP, BACK, "cap1game1"}, {BACK, END, "Interface"}};
  for (const auto& c : cases) {
    h.ClearLogs();
    h.LoadScene("Intro");
    h.Step();
    auto* intro = Comp<Intro>("Intro");
    auto sound = SoundManager::getInstance()->getAudibleSoundsByLayer(SoundManager::VOICE).at(0);
    for (Ending e : {c.first, c.second}) {
      if (e == END) intro->OnIntroSoundComplete(sound.get());
      if (e == SKIP) intro->Skip(nullptr, MouseEventType::CLICK);
      if (e == BACK) intro->DoBack(nullptr, MouseEventType::CLICK);
    }
    ASSERT_TRUE(Reach(c.scene)) << c.first << c.second;
    h.Advance(1);
    EXPECT_EQ(h.CountLogs("Loading:"), 1) << c.first << c.second;
    EXPECT_EQ(SceneManager::activeSceneName(), c.scene);
  }
}

TEST_F(Shell, WithoutItsClipTheOpeningWaitsForAButton) {
  struct Case {
    std::string intro;
    const char* error;
    std::pair<int, int> card;
  } cases[] = {
      {"c3i9", "Failed to load audio clip from Resources.", {2, 5}},  // beyond the last card: the last
      {"intro", "Invalid 'intro' string format. Expected 'cXiY' where X and Y are integers.", {0, 0}},
      {"c2", "Invalid 'intro' string format. Expected 'cXiY' where X and Y are integers.", {0, 0}},
  };
  for (const auto& c : cases) {
    h.ClearLogs();
    GameSettings::Intro = c.intro;
    GameSettings::Game = "cap2game4";
    h.LoadScene("Intro");
    h.Step();
    EXPECT_EQ(h.CountLogs(c.error, static_cast<int>(LogType::Error)), 1) << c.intro;
    EXPECT_EQ(ShownCard(), c.card) << c.intro;
    EXPECT_TRUE(Voice().empty());
    h.Advance(8);
    EXPECT_EQ(SceneManager::activeSceneName(), "Intro") << c.intro;  // nothing moves by itself
    TapObject("SkipButton");
    ASSERT_TRUE(Reach("cap2game4")) << c.intro;
  }
  // The house goes back to the main menu.
  GameSettings::Intro = "bad";
  h.LoadScene("Intro");
  h.Step();
  TapObject("BackButton");
  ASSERT_TRUE(Reach("Interface"));
}

TEST_F(Shell, AMalformedGameKeyLeavesTheClosingSceneSilentWithWorkingButtons) {
  GameSettings::Game = "game";
  h.LoadScene("Outro");
  h.Step();
  EXPECT_EQ(h.CountLogs("Invalid 'outro' string format. Expected 'cXoY' where X and Y are integers.",
                        static_cast<int>(LogType::Error)),
            1);
  // No conclusion: at most the screen's own guidance speaks.
  for (const std::string& clip : Voice()) EXPECT_EQ(clip, "ghid_final");
  TapObject("ContinuaButton");
  ASSERT_TRUE(Reach("Interface"));

  GameSettings::Game = "cap7game7";  // a well-formed key without a clip
  h.LoadScene("Outro");
  h.Step();
  EXPECT_EQ(h.CountLogs("Failed to load audio clip from Resources."), 1);
  TapObject("ReplayButton");
  EXPECT_EQ(h.CountLogs("Loading:cap7game7"), 1);
}

TEST_F(Shell, EscapeOnAGameLeavesForTheMainMenuOnce) {
  UseLoadingScreen();
  h.LoadScene("cap2game5");
  h.Step();
  h.PressKey(KeyCode::Escape);
  EXPECT_TRUE(Navigator::getInstance()->isLoading());
  EXPECT_EQ(Navigator::getInstance()->sceneToLoad(), "Interface");
  h.PressKey(KeyCode::Escape);  // during the load
  TapObject("CloseButton");
  ASSERT_TRUE(Reach("Interface"));
  EXPECT_EQ(h.CountLogs("Loading:"), 1);
  EXPECT_EQ(h.CountLogs("is already loading"), 0);  // the button did not even ask
}

TEST_F(Shell, ACloseRequestWhileLoadingIsIgnoredAndCanComeAgain) {
  UseLoadingScreen();
  h.LoadScene("cap1game3");
  h.Step();
  Navigator::getInstance()->LoadLevel("cap1game3");  // something else is loading: the scene again
  h.Step();
  h.PressKey(KeyCode::Escape);
  EXPECT_EQ(h.CountLogs("Loading:Interface"), 0);
  ASSERT_TRUE(Reach("cap1game3"));
  h.PressKey(KeyCode::Escape);
  ASSERT_TRUE(Reach("Interface"));
}

// Each game played to its end by its own auto-player steps (a placeholder's: "Gata").
TEST_F(Shell, TheCloseButtonAndTheEndOfEveryGame) {
  h.SetScreenSize(320, 180);  // small frames: only taps and sounds matter here
  for (const auto& g : AllGames()) {
    h.LoadScene(g.scene());
    h.Step();
    TapObject("CloseButton");
    ASSERT_TRUE(Reach("Interface")) << g.scene();
    h.LoadScene(g.scene());
    h.Step();
    ASSERT_TRUE(scenetest::PlayToEnd(h)) << g.scene();
    ASSERT_TRUE(Reach("Outro")) << g.scene();
    // The game ended through Die(): the closing scene speaks of this game.
    EXPECT_EQ(GameSettings::Game, g.scene());
    EXPECT_EQ(GameSettings::Intro, g.intro());
    h.Step();
    EXPECT_EQ(Voice(), std::vector<std::string>{g.outro()}) << g.scene();
  }
}

TEST_F(Shell, AGameOfAChapterEndsWithItsOwnConclusionAndReplaysItself) {
  // The last game button pressed was cap1game2; then chapter 2 starts its game directly.
  GameSettings::Intro = "c1i2";
  GameSettings::Game = "cap1game2";
  Chapter2();
  ActionList::currentChapter()->currentIndex = 1;
  ActionList::currentChapter()->ProccessAction(false);
  ASSERT_TRUE(Reach("cap2game1"));
  auto* game = h.Create("Game")->AddComponent<TestGame>();
  game->Die();
  EXPECT_FALSE(MouseEventProccessor::Instance()->captureEvents());
  EXPECT_EQ(GameSettings::Game, "cap2game1");
  EXPECT_EQ(GameSettings::Intro, "c2i1");
  ASSERT_TRUE(Reach("Outro"));
  h.Step();
  EXPECT_TRUE(MouseEventProccessor::Instance()->captureEvents());
  EXPECT_EQ(Voice(), std::vector<std::string>{"c2o1"});
  TapObject("ReplayButton");
  ASSERT_TRUE(Reach("cap2game1"));
}

// A game on the framework's scoring base ends as every game does: capture off, the running game
// recorded (the chapter passed no game button), one ending only.
TEST_F(Shell, AScoringGameStartedFromAChapterEndsWithItsOwnConclusion) {
  class ScoringGame : public KivUtils::Interface::StarsMainGameScript<int> {};
  ActionList::chapters.clear();
  ActionList::AddCapitol({InterfaceAction(ActionType::GAME, "cap1game1", ActionSubType::NONE),
                          InterfaceAction(ActionType::GAME, "cap1game2", ActionSubType::NONE)});
  ActionList::currentChapterIndex = 0;
  ActionList::currentChapter()->currentIndex = 1;
  ActionList::currentChapter()->ProccessAction(false);
  ASSERT_TRUE(Reach("cap1game2"));
  auto* game = h.Create("Game")->AddComponent<ScoringGame>();
  game->RegisterQuestion();
  game->RegisterAnswer(0, true);
  game->die();
  game->die();  // a second end is not taken
  EXPECT_FALSE(MouseEventProccessor::Instance()->captureEvents());
  EXPECT_EQ(GameSettings::Game, "cap1game2");
  EXPECT_EQ(GameSettings::Intro, "c1i2");
  ASSERT_TRUE(Reach("Outro"));
  h.Step();
  EXPECT_EQ(Voice(), std::vector<std::string>{"c1o2"});
  EXPECT_EQ(KivUtils::Interface::StarsScoreHelper::LastScore(), 100);
  EXPECT_EQ(h.CountLogs("Loading:Outro"), 1);
  EXPECT_EQ(h.CountLogs("GAME DONE WITH SCORE"), 1);
}

TEST_F(Shell, APlaceholderEndsOnceEvenWhenGataIsPressedTwice) {
  UseLoadingScreen();
  h.LoadScene("PointerSample");
  auto* game = h.Create("Game")->AddComponent<PlaceholderGame>();
  game->OnGata(nullptr, MouseEventType::CLICK);
  game->OnGata(nullptr, MouseEventType::CLICK);  // a second press while "Outro" loads
  ASSERT_TRUE(Reach("Outro"));
  EXPECT_EQ(h.CountLogs("Loading:"), 1);
  EXPECT_EQ(h.CountLogs("is already loading"), 0);
}

TEST_F(Shell, DieOutsideAGameSceneKeepsTheKeys) {
  GameSettings::Intro = "c3i4";
  GameSettings::Game = "cap3game4";
  for (const char* scene : {"Interface", "PointerSample"}) {
    h.LoadScene(scene);
    h.Create("Game")->AddComponent<TestGame>()->Die();
    ASSERT_TRUE(Reach("Outro")) << scene;
    EXPECT_EQ(GameSettings::Game, "cap3game4");
    EXPECT_EQ(GameSettings::Intro, "c3i4");
  }
}

TEST_F(Shell, OneDifficultyChoiceGoesOnWithTheChapter) {
  struct Case {
    const char* button;
    int level;
  } cases[] = {{"MedieButton", 0}, {"MareButton", 1}};
  UseLoadingScreen();
  for (const auto& c : cases) {
    h.ClearLogs();
    Chapter2();
    DificultyLevel::SelectedDifficulty = 1 - c.level;
    ActionList::currentChapter()->ProccessAction(false);
    ASSERT_TRUE(Reach("DifficultySelector")) << c.button;
    h.Step();
    auto* selector = Comp<KivUtils::Interface::DificultySelector>("Selector");
    TapObject(c.button);
    selector->Select(Obj(c.level == 0 ? "MareButton" : "MedieButton"), MouseEventType::CLICK);  // a second is not taken
    EXPECT_EQ(DificultyLevel::SelectedDifficulty, c.level);
    EXPECT_EQ(ActionList::currentChapter()->currentIndex, 1);
    ASSERT_TRUE(Reach("cap2game1")) << c.button;
    EXPECT_EQ(h.CountLogs("Loading:cap2game1"), 1);
  }
}

}  // namespace

namespace {

// What the child sees: the pictures of each shell screen are drawn where their objects are (and a copy
// of each frame goes to REVISTA_TEST_SHOTS when that folder is given).
TEST_F(Shell, TheShellScreensDrawTheirPictures) {
  struct Case {
    const char* scene;
    const char* intro;
    std::vector<std::string> drawn;
  } cases[] = {{"Intro", "c2i3", {"IntroCards/cap2/c2i3", "SkipButton", "BackButton"}},
               {"Outro", "c1i1", {"Kemi", "Dumo", "ContinuaButton", "ReplayButton"}},
               {"DifficultySelector", "c1i1", {"MediumPicture", "LargePicture", "MedieButton", "MareButton"}}};
  for (const auto& c : cases) {
    GameSettings::Intro = c.intro;
    h.LoadScene(c.scene);
    h.Step(2);
    const Image frame = h.Capture();
    if (frame.empty()) GTEST_SKIP() << "nothing draws here";
    scenetest::Shot(h, std::string(c.scene) + ".png");
    // Each picture shows: the pixels at and below its object's place change when the object is hidden.
    for (const auto& path : c.drawn) {
      SceneObject* o = Obj(path);
      ASSERT_NE(o, nullptr) << path;
      const Vec3 p = o->transform().position();
      std::vector<Color32> shown, hidden;
      for (float dy : {0.0f, -0.6f}) shown.push_back(h.Capture().At(h.WorldToScreen({p.x, p.y + dy})));
      o->SetActive(false);
      h.Step();
      for (float dy : {0.0f, -0.6f}) hidden.push_back(h.Capture().At(h.WorldToScreen({p.x, p.y + dy})));
      o->SetActive(true);
      h.Step();
      int change = 0;
      for (std::size_t i = 0; i < shown.size(); ++i)
        change = std::max(change, std::abs(shown[i].r - hidden[i].r) + std::abs(shown[i].g - hidden[i].g) +
                                      std::abs(shown[i].b - hidden[i].b));
      EXPECT_GT(change, 60) << c.scene << " " << path;
    }
  }
}

// The closing scene's "Bravo!" reads clearly on its warm background: a good share of the pixels the
// title draws stand out from what is behind them by at least 3:1 (relative luminance, as for large text).
TEST_F(Shell, TheClosingScenesBravoStandsOutFromItsBackground) {
  GameSettings::Intro = "c1i1";
  h.LoadScene("Outro");
  h.Step(2);
  SceneObject* title = Obj("Title");
  ASSERT_NE(title, nullptr);
  auto* text = title->GetComponent<TextMesh>();
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->text, "Bravo!");
  const Image shown = h.Capture();
  if (shown.empty()) GTEST_SKIP() << "nothing draws here";
  const Bounds b = text->bounds();
  title->SetActive(false);
  h.Step();
  const Image behind = h.Capture();
  title->SetActive(true);
  h.Step();
  auto linear = [](int v) {
    const double c = v / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  };
  auto luminance = [&](Color32 c) { return 0.2126 * linear(c.r) + 0.7152 * linear(c.g) + 0.0722 * linear(c.b); };
  const Vec2 lo = h.WorldToScreen({b.min().x, b.min().y}), hi = h.WorldToScreen({b.max().x, b.max().y});
  int drawn = 0, standingOut = 0;
  for (int y = static_cast<int>(lo.y); y < static_cast<int>(hi.y); ++y)
    for (int x = static_cast<int>(lo.x); x < static_cast<int>(hi.x); ++x) {
      const Color32 s = shown.At(x, y), k = behind.At(x, y);
      if (std::abs(s.r - k.r) + std::abs(s.g - k.g) + std::abs(s.b - k.b) < 30) continue;
      ++drawn;
      const double a = luminance(s), c = luminance(k);
      if ((std::max(a, c) + 0.05) / (std::min(a, c) + 0.05) >= 3.0) ++standingOut;
    }
  ASSERT_GT(drawn, 200) << "the title draws almost nothing";
  EXPECT_GE(standingOut, drawn / 4) << standingOut << " of " << drawn << " pixels stand out";
}

}  // namespace

namespace {

// The product from its first scene: chapter 2's first game asks the difficulty before it starts, and
// ends with its own conclusion.
TEST(ShellProduct, ChapterTwosFirstGamePassesTheDifficultySelector) {
  Harness::Options o = Harness::ProductContent();
  o.loadFirstScene = true;
  Shell::ResetState();  // before the first scene registers the chapters
  Harness h(o);
  auto settle = [&](const std::string& scene) { return scenetest::Settle(h, scene); };
  ASSERT_TRUE(h.StepUntil([] { return SceneManager::activeSceneName() == "VideoPlayer"; }, 300));
  KivUtils::Data::SettingsFactory::Settings()->playedIntro(true);  // no introductory film on the way
  ASSERT_TRUE(settle("Interface"));
  ASSERT_EQ(ActionList::chapters.size(), 3u);
  ActionList::currentChapterIndex = 1;
  ActionList* chapter = ActionList::currentChapter();
  chapter->Reset();
  // The chapter's first film is over: it goes on with its next action.
  chapter->ProccessAction(true);
  ASSERT_TRUE(settle("DifficultySelector"));
  h.Step();
  auto* selector = Shell::Comp<KivUtils::Interface::DificultySelector>("Selector");
  ASSERT_NE(selector, nullptr);
  scenetest::Tap(h, *selector->mareButton);
  EXPECT_EQ(DificultyLevel::SelectedDifficulty, 1);
  ASSERT_TRUE(settle("cap2game1"));
  EXPECT_EQ(chapter->currentIndex, 2);
  h.Create("Game")->AddComponent<TestGame>()->Die();
  ASSERT_TRUE(settle("Outro"));
  EXPECT_EQ(Shell::Voice(), std::vector<std::string>{"c2o1"});
  scenetest::Tap(h, "ReplayButton");
  ASSERT_TRUE(settle("cap2game1"));
  Shell::ResetState();
}

}  // namespace

namespace {

// A game reached from chapter 2, after a different game was started from the menu: its end (for a
// placeholder "Gata") comes with its own conclusion and "Din nou" plays it again.
TEST(ShellProduct, AChapterGamesGataSpeaksOfItAndReplaysIt) {
  Harness::Options o = Harness::ProductContent();
  o.loadFirstScene = true;
  Shell::ResetState();
  Harness h(o);
  auto settle = [&](const std::string& scene) { return scenetest::Settle(h, scene); };
  auto tap = [&](const std::string& path) { scenetest::Tap(h, path); };
  ASSERT_TRUE(h.StepUntil([] { return SceneManager::activeSceneName() == "VideoPlayer"; }, 300));
  KivUtils::Data::SettingsFactory::Settings()->playedIntro(true);
  ASSERT_TRUE(settle("Interface"));
  // The last game button pressed on the menu was cap1game2.
  GameSettings::Intro = "c1i2";
  GameSettings::Game = "cap1game2";
  ASSERT_EQ(ActionList::chapters.size(), 3u);
  ActionList::currentChapterIndex = 1;
  ActionList* chapter = ActionList::currentChapter();
  chapter->Reset();
  // Chapter 2's magazine has closed: the chapter goes on with cap2game2.
  while (chapter->currentIndex < static_cast<int>(chapter->actions.size()) &&
         chapter->actions[chapter->currentIndex].target != "cap2game2")
    ++chapter->currentIndex;
  chapter->ProccessAction(false);
  ASSERT_TRUE(settle("cap2game2"));
  h.Step();
  ASSERT_TRUE(scenetest::PlayToEnd(h));
  ASSERT_TRUE(settle("Outro"));
  h.Step();
  const auto voice = SoundManager::getInstance()->getAudibleSoundsByLayer(SoundManager::VOICE);
  ASSERT_EQ(voice.size(), 1u);
  EXPECT_EQ(voice[0]->Name(), "c2o2");
  EXPECT_EQ(voice[0]->Sound()->Clip().get(), Resources::Load<AudioClip>("Sounds/Outros/c2o2").get());
  h.ClearLogs();
  tap("ReplayButton");
  ASSERT_TRUE(settle("cap2game2"));
  EXPECT_EQ(h.CountLogs("Loading:cap2game2"), 1);
  Shell::ResetState();
}

// Every game button of the main menu: its card, its introduction, its scene at the introduction's end,
// played to the closing scene with its conclusion, the replay button there (the game again without
// its opening), and the game's close button back to the menu for the next button.
TEST(ShellProduct, EveryGameButtonOfTheMenuThroughTheShell) {
  Harness::Options o = Harness::ProductContent();
  o.loadFirstScene = true;
  Shell::ResetState();
  Harness h(o);
  h.SetScreenSize(320, 180);  // small frames: only taps and sounds matter here
  auto settle = [&](const std::string& scene) { return scenetest::Settle(h, scene); };
  auto tap = [&](const std::string& path) { scenetest::Tap(h, path); };
  ASSERT_TRUE(h.StepUntil([] { return SceneManager::activeSceneName() == "VideoPlayer"; }, 300));
  KivUtils::Data::SettingsFactory::Settings()->playedIntro(true);  // no introductory film on the way
  ASSERT_TRUE(settle("Interface"));
  int played = 0;
  for (const auto& g : AllGames()) {
    SCOPED_TRACE(g.scene());
    h.Advance(0.5);  // the menu's buttons have come in
    tap(g.scene());
    ASSERT_TRUE(h.StepUntil([] { return SceneManager::activeSceneName() == "Intro"; }, 300));
    h.Step();
    EXPECT_EQ(Shell::ShownCard(), std::make_pair(g.chapter - 1, g.game - 1));
    const auto voice = SoundManager::getInstance()->getAudibleSoundsByLayer(SoundManager::VOICE);
    ASSERT_EQ(voice.size(), 1u);
    EXPECT_EQ(voice[0]->Name(), g.intro());
    const float length = voice[0]->Length();
    h.Advance(length - 0.25);
    EXPECT_EQ(SceneManager::activeSceneName(), "Intro");
    ASSERT_TRUE(settle(g.scene()));
    ASSERT_TRUE(scenetest::PlayToEnd(h));  // the game's own end ("Gata" for a placeholder)
    ASSERT_TRUE(settle("Outro"));
    EXPECT_EQ(Shell::Voice(), std::vector<std::string>{g.outro()});
    tap("ReplayButton");
    ASSERT_TRUE(settle(g.scene()));
    EXPECT_EQ(h.CountLogs("Loading:Intro"), ++played);  // the replay passes no opening
    // Played to its end once is enough (some games' runs are long): its close button leads back.
    h.Step();
    tap("CloseButton");
    ASSERT_TRUE(settle("Interface"));
  }
}

}  // namespace
