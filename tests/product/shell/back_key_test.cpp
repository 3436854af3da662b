// The back key (Escape) on every screen a child reaches, on the product's own content: on the main menu
// it closes an open dialog before it quits; elsewhere it is the screen's own back or close button. The
// difficulty choice has a back button to the chapter it came from.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/core/scene_object.h"
#include "engine/testing/harness.h"
#include "framework/data/settings_factory.h"
#include "framework/interface/chapters/action_list.h"
#include "framework/interface/chapters/capitol_interface.h"
#include "framework/interface/main_interface.h"
#include "framework/interface/navigation/navigator.h"
#include "framework/magazine/virtual_revista.h"
#include "product/shell/game_settings.h"
#include "product/startup/services_init.h"
#include "tests/support/scene_support.h"

using namespace engine;
using KivUtils::Interface::MainInterface;
using KivUtils::Interface::CapitolInterface::CapitolInterface;
using KivUtils::Interface::InterfacePlayList::ActionList;
using KivUtils::Interface::Navigation::Navigator;
using KivUtils::Revista::VirtualRevista;

namespace {

// Drives the running product with the Escape key and checks where each press leads. The fixture
// boots from the first scene, marks the introduction as played and waits for the main menu, so
// every test starts there. Tests set the static chapter list and game settings first, then load a
// screen through the navigator, press the key or tap, and step until the expected scene is
// settled. Settled means that the scene is active and the navigator is no longer loading. Chapters
// and settings are static state shared by all tests, so the fixture clears them before boot and
// again at teardown.
bool Settled(const std::string& scene) {
  return SceneManager::activeSceneName() == scene && !Navigator::getInstance()->isLoading();
}

// Resolves the first path segment among the active scene's roots and passes the rest to that
// root's Transform::Find. For "Canvas/Content" the root is "Canvas" and the remainder "Content".
// When a root of that name lacks the child, the search goes on to the next root; null means
// nothing matched.
SceneObject* Find(std::string_view path) {
  const auto slash = path.find('/');
  const std::string_view root = path.substr(0, slash);
  for (Transform* r : SceneManager::GetActiveScene()->roots()) {
    // A root already marked for destruction may still be listed, so it is passed over.
    if (r->sceneObject().name() != root || r->sceneObject().destroyPending()) continue;
    if (slash == std::string_view::npos) return &r->sceneObject();
    if (Transform* t = r->Find(path.substr(slash + 1))) return &t->sceneObject();
  }
  return nullptr;
}

class BackKey : public ::testing::Test {
 protected:
  // Unlike TearDown, this keeps the registered chapters and resets each one, because the following
  // cases still need their action lists.
  static void ResetState() {
    GameSettings::Reset();
    ActionList::currentChapterIndex = -1;
    for (auto& c : ActionList::chapters) c->Reset();
  }
  void SetUp() override {
    ASSERT_TRUE(h.StepUntil([] { return KivUtils::Data::SettingsFactory::Settings() != nullptr; }, 120));
    // The flag can only be set once the settings exist, hence the wait before it.
    KivUtils::Data::SettingsFactory::Settings()->playedIntro(true);
    ASSERT_TRUE(h.StepUntil([] { return Settled("Interface"); }, 1500));
  }
  void TearDown() override {
    ActionList::chapters.clear();
    ActionList::currentChapterIndex = -1;
    GameSettings::Reset();
  }
  // Chapter `chapter` (from 1) selected, its place on the action whose target is `target`.
  static void Place(int chapter, const std::string& target) {
    // Chapters count from 1 here but are indexed from 0: chapter 2 becomes index 1.
    ActionList::currentChapterIndex = chapter - 1;
    ActionList* list = ActionList::currentChapter();
    ASSERT_NE(list, nullptr);
    list->Reset();
    // A target that is not in the list leaves currentIndex equal to the list's size, which the
    // assertion below reports.
    while (list->currentIndex < static_cast<int>(list->actions.size()) &&
           list->actions[static_cast<std::size_t>(list->currentIndex)].target != target)
      ++list->currentIndex;
    ASSERT_LT(list->currentIndex, static_cast<int>(list->actions.size())) << target;
  }
  void Open(const std::string& scene) {
    // A failed ASSERT leaves only this helper; the calling test carries on.
    ASSERT_TRUE(Navigator::getInstance()->LoadLevel(scene));
    ASSERT_TRUE(h.StepUntil([&] { return Settled(scene); }, 900)) << scene;
    h.Step(2);
  }
  // Gives an empty string when there is no chapter interface or it has no active element.
  std::string Highlighted() {
    auto* ui = h.engine().FindFirst<CapitolInterface>();
    return ui && ui->ActiveELement() ? ui->ActiveELement()->sceneObject().name() : "";
  }

  // The lambda runs while the harness member is being initialised, so the static state is cleared
  // before the first scene loads and before SetUp.
  Harness h{[] {
    Harness::Options o = Harness::ProductContent();
    o.loadFirstScene = true;
    o.beforeBoot = [] { AndroidInit::DisableAnalytcs(); };
    ActionList::chapters.clear();
    ActionList::currentChapterIndex = -1;
    GameSettings::Reset();
    return o;
  }()};
};

TEST_F(BackKey, OnEachScreenItIsTheScreensBackOrCloseButton) {
  struct Case {
    const char* screen;
    std::function<void()> before;  // the child's place when the screen comes
    const char* lands;             // where the key leads
    const char* highlighted;       // on the chapter interface: the element then highlighted
  } cases[] = {
      {"Cap1Revista", [] { Place(1, "Cap1Revista"); }, "Interface_Capitol", "game1"},
      {"Cantec", [] { Place(1, "Cantec"); }, "Interface_Capitol", "game4"},
      {"DifficultySelector", [] { Place(2, "cap2game1"); }, "Interface_Capitol", "game1"},
      {"Intro", [] { GameSettings::Intro = "c2i3"; GameSettings::Game = "cap2game3"; }, "Interface", ""},
      {"Outro", [] { GameSettings::Intro = "c1i2"; GameSettings::Game = "cap1game2"; }, "Interface", ""},
      {"Outro", [] { Place(1, "cap1game2"); GameSettings::Game = "cap1game2"; }, "Interface_Capitol", "game3"},
      {"PrivacyPolicy", [] {}, "Interface", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.screen) + " to " + c.lands);
    // Clears the previous case's place and game keys. The two Outro cases depend on this: with no
    // chapter selected the key leads to the menu, with chapter 1 placed it leads to the chapter.
    ResetState();
    c.before();
    Open(c.screen);
    // Cleared after the screen has opened, so the count below covers only the navigation caused by
    // the key.
    h.ClearLogs();
    h.PressKey(KeyCode::Escape);
    ASSERT_TRUE(h.StepUntil([&] { return Settled(c.lands); }, 900));
    EXPECT_EQ(h.CountLogs("Loading:"), 1);  // one navigation
    h.Step(2);
    // An empty name marks a case that does not land on the chapter interface, so there is no
    // highlight to check.
    if (*c.highlighted) {
      EXPECT_EQ(Highlighted(), c.highlighted);
    }
  }
}

TEST_F(BackKey, InTheMagazineItClosesAnOpenDetailFirst) {
  Place(1, "Cap1Revista");
  Open("Cap1Revista");
  auto* v = Find("Magazine")->GetComponent<VirtualRevista>();
  ASSERT_NE(v, nullptr);
  h.Tap(Find("NextButton")->transform().position().xy());
  h.Step();
  // The contents: the key closes them and the magazine stays.
  h.Tap(Find("ContentOpenButton")->transform().position().xy());
  h.Step();
  ASSERT_TRUE(Find("Canvas/Content")->activeSelf());
  h.PressKey(KeyCode::Escape);
  h.Step(2);
  EXPECT_FALSE(Find("Canvas/Content")->activeSelf());
  EXPECT_EQ(SceneManager::activeSceneName(), "Cap1Revista");
  EXPECT_FALSE(Navigator::getInstance()->isLoading());
  // An area's detail: the key closes it and the magazine stays; once more, back to the chapter.
  h.Advance(0.5);
  SceneObject* area = Find("ClickableArea_2_1");
  ASSERT_NE(area, nullptr);
  h.Tap(area->transform().position().xy());
  h.Step(2);
  ASSERT_TRUE(v->detailViewHolder->activeSelf());
  h.PressKey(KeyCode::Escape);
  h.Step(2);
  EXPECT_FALSE(v->detailViewHolder->activeSelf());
  EXPECT_FALSE(Navigator::getInstance()->isLoading());
  // With the detail now closed, the same key leaves the magazine.
  h.PressKey(KeyCode::Escape);
  ASSERT_TRUE(h.StepUntil([] { return Settled("Interface_Capitol"); }, 900));
}

TEST_F(BackKey, OnTheMainMenuItClosesAnOpenDialogBeforeItQuits) {
  auto* m = h.engine().FindFirst<MainInterface>();
  ASSERT_NE(m, nullptr);
  for (const char* button : {"Setari", "Cuprins"}) {
    SCOPED_TRACE(button);
    SceneObject* b = nullptr;
    // The loop has no break, so if several objects share the name, the last one is tapped.
    for (SceneObject* o : h.engine().AllObjects())
      if (o->name() == button) b = o;
    ASSERT_NE(b, nullptr);
    h.Tap(b->transform().position().xy());
    h.Step();
    ASSERT_NE(m->activeCanvas.get(), nullptr);
    EXPECT_TRUE(m->activeCanvas->sceneObject().activeSelf());
    h.PressKey(KeyCode::Escape);
    // Lets the dialog finish closing before activeCanvas is checked for null.
    h.Advance(0.3);
    EXPECT_FALSE(h.engine().quitRequested());
    EXPECT_EQ(m->activeCanvas.get(), nullptr);
  }
  // No dialog is open after the loop, so this press requests the quit.
  h.PressKey(KeyCode::Escape);
  EXPECT_TRUE(h.engine().quitRequested());
}

TEST_F(BackKey, TheDifficultyChoicesBackButtonReturnsToTheChapterWithTheGameCurrent) {
  Place(2, "cap2game1");
  // Kept for comparison after the return: going back must not move the chapter on to another
  // action.
  const int index = ActionList::currentChapter()->currentIndex;
  Open("DifficultySelector");
  SceneObject* back = Find("BackButton");
  ASSERT_NE(back, nullptr);
  EXPECT_TRUE(back->activeInHierarchy());
  scenetest::Shot(h, "ui_difficulty_back.png");
  h.ClearLogs();
  h.Tap(back->transform().position().xy());
  h.Tap(back->transform().position().xy());  // a second tap while the chapter loads is not taken
  ASSERT_TRUE(h.StepUntil([] { return Settled("Interface_Capitol"); }, 900));
  EXPECT_EQ(h.CountLogs("Loading:"), 1);
  h.Step(2);
  EXPECT_EQ(ActionList::currentChapter()->currentIndex, index);
  EXPECT_EQ(Highlighted(), "game1");
}

}  // namespace
