// A chapter followed from its first element to its last with the chapter interface's play button and
// the closing scene's "Continuă": every film is skipped, the magazine and the song are closed, every
// game is played to its end by its own auto-player. After each return the chapter interface highlights the next element and
// marks the ones already played; the marks stay when the chapter is opened again from the main menu.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/core/scene_object.h"
#include "engine/testing/harness.h"
#include "framework/data/settings_factory.h"
#include "framework/interface/chapters/action_list.h"
#include "framework/interface/chapters/capitol_interface.h"
#include "framework/interface/navigation/navigator.h"
#include "framework/video/fullscreen_player.h"
#include "product/shell/game_settings.h"
#include "product/startup/services_init.h"
#include "tests/support/scene_support.h"

using namespace engine;
using KivUtils::Interface::CapitolInterface::CapitolInterface;
using KivUtils::Interface::InterfacePlayList::ActionList;
using KivUtils::Interface::Navigation::Navigator;
using KivUtils::Video::FullscreenPlayer;

namespace {

bool Settled(const std::string& scene) {
  return SceneManager::activeSceneName() == scene && !Navigator::getInstance()->isLoading();
}

bool Idle() { return !Navigator::getInstance()->isLoading(); }

SceneObject* Find(std::string_view path) {
  const auto slash = path.find('/');
  const std::string_view root = path.substr(0, slash);
  for (Transform* r : SceneManager::GetActiveScene()->roots()) {
    if (r->sceneObject().name() != root || r->sceneObject().destroyPending()) continue;
    if (slash == std::string_view::npos) return &r->sceneObject();
    if (Transform* t = r->Find(path.substr(slash + 1))) return &t->sceneObject();
  }
  return nullptr;
}

Vec2 At(SceneObject* o) { return o->transform().position().xy(); }

// The elements of the shown chapter that carry the played mark.
std::set<std::string> Marked(Harness& h) {
  std::set<std::string> out;
  auto* ui = h.engine().FindFirst<CapitolInterface>();
  if (!ui) return out;
  for (const auto& e : ui->currentCapitolElements())
    if (e && ui->isMarkedPlayed(e.get())) {
      out.insert(e->sceneObject().name());
      // The mark is a shown picture on the element.
      Transform* mark = e->sceneObject().transform().Find("PlayedMark");
      EXPECT_TRUE(mark && mark->sceneObject().activeInHierarchy()) << e->sceneObject().name();
    }
  return out;
}

std::string Highlighted(Harness& h) {
  auto* ui = h.engine().FindFirst<CapitolInterface>();
  return ui && ui->ActiveELement() ? ui->ActiveELement()->sceneObject().name() : "";
}

// The product from its first scene, with no chapter or game left over from an earlier test.
Harness::Options Product() {
  ActionList::chapters.clear();
  ActionList::currentChapterIndex = -1;
  GameSettings::Reset();
  Harness::Options o = Harness::ProductContent();
  o.loadFirstScene = true;
  o.beforeBoot = [] { AndroidInit::DisableAnalytcs(); };
  return o;
}

// A small frame, the intro marked as seen, and the main menu settled.
void ToMenu(Harness& h) {
  h.SetScreenSize(320, 180);
  ASSERT_TRUE(h.StepUntil([] { return KivUtils::Data::SettingsFactory::Settings() != nullptr; }, 120));
  KivUtils::Data::SettingsFactory::Settings()->playedIntro(true);
  ASSERT_TRUE(h.StepUntil([] { return Settled("Interface"); }, 1500));
}

TEST(ChapterWalk, ChapterOneFromItsFirstElementToItsLastWithPlayAndContinue) {
  Harness h(Product());
  ASSERT_NO_FATAL_FAILURE(ToMenu(h));
  h.Advance(0.5);
  h.Tap(At(Find("cap1")));
  ASSERT_TRUE(h.StepUntil([] { return Settled("Interface_Capitol"); }, 600));
  h.Step();
  EXPECT_EQ(Highlighted(h), "lesson1");
  EXPECT_TRUE(Marked(h).empty());

  // After each play, what the chapter interface highlights next and which elements were played on the
  // way (lesson 2's film leads straight into game 2); the magazine and the song have no element.
  struct Step {
    const char* highlightedAfter;  // "" when the chapter ends on the main menu
    std::vector<std::string> played;
  } steps[] = {{"game1", {"lesson1"}}, {"lesson2", {"game1"}}, {"game3", {"lesson2", "game2"}},
               {"lesson3", {"game3"}}, {"game4", {"lesson3"}}, {"game5", {"game4"}},
               {"lesson4", {"game5"}}, {"", {"lesson4"}}};
  std::set<std::string> played;
  for (const auto& s : steps) {
    SCOPED_TRACE("after " + s.played.back());
    const std::string from = Highlighted(h);
    h.Tap(At(Find("PlayButton")));
    // Through whatever the action leads to, until a chapter interface or the main menu settles.
    for (int guard = 0; guard < 12; ++guard) {
      ASSERT_TRUE(h.StepUntil(Idle, 900));
      h.Step(2);
      const std::string scene = SceneManager::activeSceneName();
      if (scene == "Interface_Capitol" || scene == "Interface") break;
      if (scene == "VideoPlayer") {
        ASSERT_TRUE(h.StepUntil([] { return FullscreenPlayer::Instance()->mediaPlayer() != nullptr; }, 300));
        h.PressKey(KeyCode::Escape);
      } else if (scene == "Cap1Revista") {
        h.Tap(At(Find("CloseButton")));
      } else if (scene == "Cantec") {
        h.Tap(At(Find("BackButton")));
      } else if (scene == "Outro") {
        h.Tap(At(Find("ContinuaButton")));
      } else if (scene.rfind("cap1game", 0) == 0) {
        ASSERT_TRUE(scenetest::PlayToEnd(h)) << scene;
        ASSERT_TRUE(h.StepUntil([] { return Settled("Outro"); }, 900));
      } else {
        FAIL() << "unexpected scene " << scene << " from " << from;
      }
      h.Step();
    }
    played.insert(s.played.begin(), s.played.end());
    if (*s.highlightedAfter) {
      ASSERT_EQ(SceneManager::activeSceneName(), "Interface_Capitol");
      EXPECT_EQ(ActionList::currentChapterIndex, 0);
      EXPECT_EQ(Highlighted(h), s.highlightedAfter);
      EXPECT_EQ(Marked(h), played);
      if (std::string(s.highlightedAfter) == "game3") scenetest::Shot(h, "ui_chapter_played_marks.png");
    } else {
      ASSERT_EQ(SceneManager::activeSceneName(), "Interface");
    }
  }

  // Opened again from the main menu: the chapter starts over at lesson 1, with everything marked.
  h.Advance(0.5);
  h.Tap(At(Find("cap1")));
  ASSERT_TRUE(h.StepUntil([] { return Settled("Interface_Capitol"); }, 600));
  h.Step();
  EXPECT_EQ(Highlighted(h), "lesson1");
  EXPECT_EQ(Marked(h), (std::set<std::string>{"lesson1", "game1", "lesson2", "game2", "game3", "lesson3", "game4",
                                               "game5", "lesson4"}));
  ActionList::chapters.clear();
  ActionList::currentChapterIndex = -1;
  GameSettings::Reset();
}

// A game reached from a chapter's difficulty choice goes on in its chapter too; a game started from a
// main-menu button goes back to the main menu even when a chapter was open before.
TEST(ChapterWalk, ContinueFollowsWhereTheGameCameFrom) {
  Harness h(Product());
  ASSERT_NO_FATAL_FAILURE(ToMenu(h));
  h.Advance(0.5);
  h.Tap(At(Find("cap2")));
  ASSERT_TRUE(h.StepUntil([] { return Settled("Interface_Capitol"); }, 600));
  h.Step();
  // Game 1 of chapter 2 starts with the difficulty choice.
  h.Tap(At(Find("Capitol2/game1")));
  h.Step();
  h.Tap(At(Find("PlayButton")));
  ASSERT_TRUE(h.StepUntil([] { return Settled("DifficultySelector"); }, 600));
  h.Step();
  h.Tap(At(Find("MedieButton")));
  ASSERT_TRUE(h.StepUntil([] { return Settled("cap2game1"); }, 600));
  h.Step();
  ASSERT_TRUE(scenetest::PlayToEnd(h));
  ASSERT_TRUE(h.StepUntil([] { return Settled("Outro"); }, 600));
  h.Step();
  h.Tap(At(Find("ContinuaButton")));
  ASSERT_TRUE(h.StepUntil([] { return Settled("Interface_Capitol"); }, 600));
  h.Step();
  EXPECT_EQ(Highlighted(h), "lesson2");
  EXPECT_EQ(Marked(h), std::set<std::string>{"game1"});

  // Back to the menu, then a game button of the menu: "Continuă" leads to the menu.
  h.Tap(At(Find("BackButton")));
  ASSERT_TRUE(h.StepUntil([] { return Settled("Interface"); }, 600));
  h.Advance(0.5);
  h.Tap(At(Find("cap2game2")));
  ASSERT_TRUE(h.StepUntil([] { return Settled("Intro"); }, 600));
  h.Step();
  h.Tap(At(Find("SkipButton")));
  ASSERT_TRUE(h.StepUntil([] { return Settled("cap2game2"); }, 600));
  h.Step();
  ASSERT_TRUE(scenetest::PlayToEnd(h));
  ASSERT_TRUE(h.StepUntil([] { return Settled("Outro"); }, 600));
  h.Step();
  h.Tap(At(Find("ContinuaButton")));
  ASSERT_TRUE(h.StepUntil([] { return Settled("Interface"); }, 600));
  ActionList::chapters.clear();
  ActionList::currentChapterIndex = -1;
  GameSettings::Reset();
}

// Every way out of a game, by where the game was started: from a chapter's page, the close button and
// the back key return to that page with the game still its current element, "Continuă" to the page
// with the next element current; from a main-menu button, each way leads to the main menu.
TEST(ChapterWalk, EveryWayOutOfAGameFollowsWhereItCameFrom) {
  Harness h(Product());
  ASSERT_NO_FATAL_FAILURE(ToMenu(h));
  enum class Way { Close, BackKey, Continue };
  struct Case {
    bool fromChapter;
    Way way;
    const char* lands;
    const char* highlighted;  // on the chapter's page
    bool markedPlayed;        // game 1 carries the played mark there
  } cases[] = {
      {true, Way::Close, "Interface_Capitol", "game1", false},
      {true, Way::BackKey, "Interface_Capitol", "game1", false},
      {true, Way::Continue, "Interface_Capitol", "lesson2", true},
      {false, Way::Close, "Interface", "", false},
      {false, Way::BackKey, "Interface", "", false},
      {false, Way::Continue, "Interface", "", false},
  };
  for (const Case& c : cases) {
    const char* way = c.way == Way::Close ? "close button" : c.way == Way::BackKey ? "back key" : "Continuă";
    SCOPED_TRACE(std::string(c.fromChapter ? "from the chapter, " : "from the menu, ") + way);
    ASSERT_TRUE(Settled("Interface"));
    h.Advance(0.5);
    if (c.fromChapter) {
      h.Tap(At(Find("cap1")));
      ASSERT_TRUE(h.StepUntil([] { return Settled("Interface_Capitol"); }, 600));
      h.Step();
      h.Tap(At(Find("Capitol1/game1")));
      h.Step();
      h.Tap(At(Find("PlayButton")));
    } else {
      // The chapter was open before: the menu's button still starts a game of the menu.
      h.Tap(At(Find("cap1game1")));
      ASSERT_TRUE(h.StepUntil([] { return Settled("Intro"); }, 600));
      h.Step();
      h.Tap(At(Find("SkipButton")));
    }
    ASSERT_TRUE(h.StepUntil([] { return Settled("cap1game1"); }, 600));
    h.Step(2);
    h.ClearLogs();
    switch (c.way) {
      case Way::Close: h.Tap(At(Find("CloseButton"))); break;
      case Way::BackKey: h.PressKey(KeyCode::Escape); break;
      case Way::Continue:
        ASSERT_TRUE(scenetest::PlayToEnd(h));
        ASSERT_TRUE(h.StepUntil([] { return Settled("Outro"); }, 900));
        h.Step();
        h.Tap(At(Find("ContinuaButton")));
        break;
    }
    ASSERT_TRUE(h.StepUntil([&] { return Settled(c.lands); }, 900));
    h.Step(2);
    if (*c.highlighted) {
      EXPECT_EQ(Highlighted(h), c.highlighted);
      EXPECT_EQ(Marked(h).count("game1"), c.markedPlayed ? 1u : 0u);
      h.Tap(At(Find("BackButton")));
      ASSERT_TRUE(h.StepUntil([] { return Settled("Interface"); }, 600));
    }
  }
  ActionList::chapters.clear();
  ActionList::currentChapterIndex = -1;
  GameSettings::Reset();
}

}  // namespace
