// The chapter interface on the product's own content, reached through the main menu's chapter buttons:
// a click moves the marker, a double click starts the element, back and Escape return to the main menu
// (with or without a chapter), each chapter links to its magazine and to the song, and the song screen
// leads back to the chapter.
#include <gtest/gtest.h>

#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/core/scene_object.h"
#include "engine/testing/harness.h"
#include "framework/data/settings_factory.h"
#include "framework/interface/chapters/action_list.h"
#include "framework/interface/chapters/capitol_interface.h"
#include "framework/interface/navigation/navigator.h"
#include "product/startup/services_init.h"
#include "tests/support/scene_support.h"

using namespace engine;
using KivUtils::Interface::CapitolInterface::CapitolInterface;
using KivUtils::Interface::InterfacePlayList::ActionList;
using KivUtils::Interface::Navigation::Navigator;

namespace {

using scenetest::Settled;
using scenetest::Find;

Harness::Options Product() {
  Harness::Options o = Harness::ProductContent();
  o.loadFirstScene = true;
  o.beforeBoot = [] { AndroidInit::DisableAnalytcs(); };
  return o;
}

class ChapterInterface : public ::testing::Test {
 protected:
  // Start-up through the logo to a still main menu (the intro counts as seen).
  void SetUp() override {
    ASSERT_TRUE(h.StepUntil([] { return KivUtils::Data::SettingsFactory::Settings() != nullptr; }, 120));
    KivUtils::Data::SettingsFactory::Settings()->playedIntro(true);
    ASSERT_TRUE(scenetest::Settle(h, "Interface", 1500));
  }
  // Taps the main menu's chapter button and waits for the chapter interface.
  void OpenChapter(int number) {
    SceneObject* button = Find("cap" + std::to_string(number));
    ASSERT_NE(button, nullptr) << number;
    scenetest::Tap(h, *button);
    ASSERT_TRUE(scenetest::Settle(h, "Interface_Capitol", 600)) << number;
    ASSERT_EQ(ActionList::currentChapterIndex, number - 1);
  }
  CapitolInterface* Interface() { return h.engine().FindFirst<CapitolInterface>(); }
  void BackToMenu() {
    ASSERT_TRUE(Navigator::getInstance()->LoadLevel("Interface"));
    ASSERT_TRUE(scenetest::Settle(h, "Interface", 600));
  }

  Harness h{Product()};
};

TEST_F(ChapterInterface, AClickMovesTheMarkerAndADoubleClickStartsTheElement) {
  OpenChapter(1);
  SceneObject* game2 = Find("Capitol1/game2");
  ASSERT_NE(game2, nullptr);
  scenetest::Tap(h, *game2);
  h.Step();
  EXPECT_EQ(Interface()->ActiveELement()->sceneObject().name(), "game2");
  EXPECT_TRUE(Find("Indicator/GameMarker")->activeSelf());
  EXPECT_FALSE(Find("Indicator/LessonMarker")->activeSelf());
  EXPECT_FALSE(Navigator::getInstance()->isLoading());  // one click only highlights
  scenetest::Shot(h, "ui_chapter_game_marker.png");
  // A second click within the double-click delay starts game 2, the chapter's fifth action.
  scenetest::Tap(h, *game2);
  ASSERT_TRUE(scenetest::Settle(h, "cap1game2", 600));
  EXPECT_EQ(ActionList::currentChapter()->currentIndex, 4);
}

TEST_F(ChapterInterface, BackAndEscapeLoadTheMainInterfaceWithOrWithoutAChapter) {
  struct Case {
    int chapter;  // 0: none selected
    bool escape;
  } cases[] = {{2, false}, {2, true}, {0, false}, {0, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "chapter " << c.chapter << (c.escape ? " Escape" : " back"));
    if (c.chapter) {
      OpenChapter(c.chapter);
      EXPECT_TRUE(Find("Capitol" + std::to_string(c.chapter))->activeSelf());
    } else {
      ActionList::currentChapterIndex = -1;
      ASSERT_TRUE(Navigator::getInstance()->LoadLevel("Interface_Capitol"));
      ASSERT_TRUE(scenetest::Settle(h, "Interface_Capitol", 600));
      // Nothing is shown, and play does nothing.
      for (const char* name : {"Capitol1", "Capitol2", "Capitol3"}) EXPECT_FALSE(Find(name)->activeSelf()) << name;
      EXPECT_EQ(Interface()->ActiveELement(), nullptr);
      scenetest::Tap(h, "PlayButton");
      h.Step(2);
      EXPECT_FALSE(Navigator::getInstance()->isLoading());
    }
    h.ClearLogs();
    if (c.escape)
      h.PressKey(KeyCode::Escape);
    else
      scenetest::Tap(h, "BackButton");
    ASSERT_TRUE(scenetest::Settle(h, "Interface", 600));
    EXPECT_EQ(h.CountLogs("Loading:"), 1);
  }
}

TEST_F(ChapterInterface, EachChapterLinksToItsMagazineAndToTheSong) {
  for (int chapter = 1; chapter <= 3; ++chapter) {
    const std::string magazine = "Cap" + std::to_string(chapter) + "Revista";
    for (const std::string& target : {magazine, std::string("Cantec")}) {
      SCOPED_TRACE(magazine + " " + target);
      OpenChapter(chapter);
      SceneObject* button = Find("Capitol" + std::to_string(chapter) + "/" + target);
      ASSERT_NE(button, nullptr);
      EXPECT_TRUE(button->activeInHierarchy());
      if (chapter == 1 && target == "Cantec") scenetest::Shot(h, "ui_chapter_links.png");
      scenetest::Tap(h, *button);
      ASSERT_TRUE(h.StepUntil([&] { return Settled(target); }, 600));
      BackToMenu();
    }
  }
}

// The song screen's back button returns to the chapter interface, with the chapter still shown.
TEST_F(ChapterInterface, TheSongScreensBackButtonLeadsBackToTheChapter) {
  OpenChapter(2);
  scenetest::Tap(h, "Capitol2/Cantec");
  ASSERT_TRUE(scenetest::Settle(h, "Cantec", 600));
  SceneObject* back = Find("BackButton");
  ASSERT_NE(back, nullptr);
  scenetest::Tap(h, *back);
  ASSERT_TRUE(scenetest::Settle(h, "Interface_Capitol", 600));
  EXPECT_EQ(ActionList::currentChapterIndex, 1);
  EXPECT_TRUE(Find("Capitol2")->activeSelf());
}

// A chapter whose list ends on its song (an action without an element): the list plays the song after
// the last lesson, and back on the chapter page that lesson is highlighted, as at the end of any other
// chapter, and "Joacă" starts it. A picked element still takes the marker.
TEST_F(ChapterInterface, AChapterEndedOnItsSongHighlightsItsLastLessonAndPlayStartsIt) {
  OpenChapter(2);
  ActionList* chapter = ActionList::currentChapter();
  const int last = static_cast<int>(chapter->actions.size()) - 1;
  ASSERT_EQ(chapter->actions[last].target, "Cantec");
  ASSERT_EQ(chapter->actions[last - 1].target, "cap2part4");
  chapter->currentIndex = last - 1;
  chapter->ProccessAction(true);  // the last lesson's film ended
  ASSERT_TRUE(scenetest::Settle(h, "Cantec", 600));
  scenetest::Tap(h, "BackButton");
  ASSERT_TRUE(scenetest::Settle(h, "Interface_Capitol", 600));
  h.Step();
  ASSERT_NE(Interface()->ActiveELement(), nullptr);
  EXPECT_EQ(Interface()->ActiveELement()->sceneObject().name(), "lesson4");
  EXPECT_TRUE(Find("Indicator")->activeSelf());
  EXPECT_TRUE(Find("Indicator/LessonMarker")->activeSelf());
  EXPECT_NEAR(Find("Indicator")->transform().position().x, Find("Capitol2/lesson4")->transform().position().x, 1e-3);
  scenetest::Tap(h, "Capitol2/game2");
  h.Step();
  ASSERT_NE(Interface()->ActiveELement(), nullptr);
  EXPECT_EQ(Interface()->ActiveELement()->sceneObject().name(), "game2");
  scenetest::Tap(h, "Capitol2/lesson4");
  h.Step();
  scenetest::Tap(h, "PlayButton");
  ASSERT_TRUE(scenetest::Settle(h, "VideoPlayer", 600));
  EXPECT_EQ(chapter->currentIndex, last - 1);
}

}  // namespace
