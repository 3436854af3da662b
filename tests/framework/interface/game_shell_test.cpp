// The framework's game-shell pieces: the close button that steps back through the chapter and the
// difficulty selector that goes on with it.
#include <gtest/gtest.h>

#include "engine/core/resources.h"
#include "engine/core/scene_manager.h"
#include "engine/physics/collider2d.h"
#include "engine/render/camera.h"
#include "engine/testing/harness.h"
#include "framework/interface/chapters/action_list.h"
#include "framework/interface/dificulty_selector.h"
#include "framework/interface/events/navigation_events.h"
#include "framework/interface/game_close_button.h"
#include "framework/interface/loading_screen.h"
#include "framework/interface/navigation/navigator.h"

using namespace engine;
using namespace KivUtils::Interface;
using namespace KivUtils::Interface::Events;
using KivUtils::Interface::InterfacePlayList::ActionList;
using KivUtils::Interface::InterfacePlayList::ActionSubType;
using KivUtils::Interface::InterfacePlayList::ActionType;
using KivUtils::Interface::InterfacePlayList::InterfaceAction;
using KivUtils::Interface::Navigation::Navigator;

namespace {

class GameShell : public ::testing::Test {
 protected:
  // Static because it is called while the member h is being initialized, before the fixture is
  // complete.
  static Harness::Options Content() {
    Harness::Options o;
    o.content = Harness::SourceDir() / "tests" / "fixtures" / "nav_content";
    return o;
  }
  void SetUp() override {
    // The chapter state must be empty before the scene loads, since it is static and may hold what
    // an earlier test or case left.
    Forget();
    h.LoadScene("Start");
    SceneObject* cam = h.Create("Main Camera");
    cam->SetTag("MainCamera");
    cam->AddComponent<Camera>()->halfHeight = 5.4f;
  }
  void TearDown() override { Forget(); }
  // Chapters, the current index and the difficulty are static and outlive the harness. They are
  // reset before and after each test, so that neither the order of the tests nor a failed one
  // shows up in the next. Index -1 means that no chapter is selected.
  static void Forget() {
    ActionList::chapters.clear();
    ActionList::currentChapterIndex = -1;
    DificultyLevel::SelectedDifficulty = 0;
  }
  // A tappable square at x.
  SceneObject* Button(const std::string& name, float x) {
    SceneObject* b = h.Create(name);
    b->transform().SetLocalPosition({x, 0, 0});
    // Taps find objects through their colliders. The tests tap the centre of the square, so its
    // exact size does not matter.
    b->AddComponent<BoxCollider2D>();
    return b;
  }
  // The requests as they were raised (the navigator marks a request COMPLETE once it is done).
  std::vector<NavigationEventParams> starts;
  // Starts a new recording on the current event system. The requests are copied as they are
  // raised, because the shared record is later changed to COMPLETE and a kept pointer would no
  // longer show START.
  void Record() {
    starts.clear();
    auto system = NavigationEventSystem::getInstance();
    // Unsubscribes only when the same system is still current. Without this, a second call in one
    // scene would leave two listeners and count each request twice.
    if (recorded_ && recording_ == system) recording_->NavigationStartEvent.Remove(recorded_);
    recording_ = system;
    recorded_ = system->NavigationStartEvent.Add([this](NavigationEventParamsPtr p) { starts.push_back(*p); });
  }
  // Keeps the recorded system alive. A freed one could have its address reused by the next system,
  // and the comparison in Record would then take the two for the same.
  std::shared_ptr<NavigationEventSystem> recording_;
  // 0 means that nothing has been subscribed yet.
  NavigationEvent::Token recorded_ = 0;
  // Declared last, so it is destroyed first: the listener writes into the fixture, and the members
  // it uses must still exist while the engine shuts down.
  Harness h{Content()};
};

// Shows where a step back ends. From 4 in {M, G, N, N, G} it passes the NONE actions at 3 and 2
// and stops on the game at 1. In {N, N, G} there is nothing but NONE before the game, so it stops
// at 0.
TEST_F(GameShell, TheCloseButtonStepsBackOverNoneActionsAndStopsAtTheFirst) {
  const auto M = ActionType::MOVIE, G = ActionType::GAME, N = ActionType::NONE;
  struct Case {
    std::vector<ActionType> types;
    int from, to;
  } cases[] = {
      {{M, G, N, N, G}, 4, 1},  // over two NONE to the game before
      {{M, G, N, N, G}, 1, 0},
      {{N, N, G}, 2, 0},  // stops at 0 even on NONE
      {{G}, 0, 0},        // never before the first
      {{M, G}, 7, 1},     // an index past the end steps back from there
  };
  for (const auto& c : cases) {
    Forget();
    std::vector<InterfaceAction> actions;
    for (auto t : c.types) actions.emplace_back(t, "Next", ActionSubType::NONE);
    // AddCapitol returns the index of the chapter it added, which makes that chapter the current
    // one here.
    ActionList::currentChapterIndex = ActionList::AddCapitol(actions);
    ActionList::currentChapter()->currentIndex = c.from;
    Record();
    SceneObject* b = Button("Close", 0);
    auto* close = b->AddComponent<GameCloseButton>();
    // One frame lets the new button start before its exit is called.
    h.Step();
    close->doExit();
    // The second call must neither step nor navigate again. In the first case another step would
    // end on 0 instead of 1.
    close->doExit();  // one exit
    EXPECT_EQ(ActionList::currentChapter()->currentIndex, c.to) << c.from;
    ASSERT_EQ(starts.size(), 1u) << c.from;
    EXPECT_EQ(starts[0].type, EventType::START);
    // The request names no scene; the navigator turns the CAPITOL type into the chapter scene by
    // itself.
    EXPECT_EQ(starts[0].targetType, NavigationTargetType::CAPITOL);
    EXPECT_EQ(starts[0].navigationTarget, "");
    ASSERT_TRUE(h.StepUntil([] { return SceneManager::activeSceneName() == "Interface_Capitol"; }));
    // Back to the plain scene, so that the next case gets a new button and a new event system, to
    // which its Record call subscribes.
    h.LoadScene("Start");
  }
}

// Escape stands for the back key. Without a chapter the exit only warns, and canExit stays true,
// so the same button still works on the tap that follows once a chapter is there.
TEST_F(GameShell, TheCloseButtonAnswersTapsAndTheBackKeyAndOnlyWarnsWithoutAChapter) {
  SceneObject* b = Button("Close", 0);
  auto* close = b->AddComponent<GameCloseButton>();
  Record();
  h.Step();
  h.PressKey(KeyCode::Escape);
  EXPECT_EQ(h.CountLogs("No chapter is selected", static_cast<int>(LogType::Warning)), 1);
  EXPECT_TRUE(close->canExit);
  EXPECT_TRUE(starts.empty());

  ActionList::currentChapterIndex = ActionList::AddCapitol({InterfaceAction(ActionType::GAME, "Next", ActionSubType::NONE)});
  h.Tap({0, 0});
  EXPECT_EQ(starts.size(), 1u);
  // No loading screen template is set in this test, so the scene changes at once, without a fade
  // to wait for.
  EXPECT_EQ(SceneManager::activeSceneName(), "Interface_Capitol");
}

// Tapping a button stores its level, 0 for the medium one and 1 for the large one, and moves the
// chapter on to its next real action.
TEST_F(GameShell, OneDifficultyChoiceAdvancesTheChapter) {
  struct Case {
    bool large;
    int level;
  } cases[] = {{false, 0}, {true, 1}};
  for (const auto& c : cases) {
    // Run again for each case, because the case before has left the Start scene and moved its
    // chapter on.
    SetUp();
    // Begins with the other level, so the check below passes only if the tap really wrote the
    // value.
    DificultyLevel::SelectedDifficulty = 1 - c.level;
    ActionList::currentChapterIndex = ActionList::AddCapitol(
        {InterfaceAction(ActionType::GAME, "Next", ActionSubType::GAME_DIFICULTY), InterfaceAction(ActionType::NONE, "", ActionSubType::NONE),
         InterfaceAction(ActionType::GAME, "Next", ActionSubType::NONE)});
    SceneObject* medium = Button("Medie", -3);
    SceneObject* large = Button("Mare", 3);
    SceneObject* holder = h.Create("Selector");
    // Inactive while it is put together, so that the selector wakes up only after both button
    // references are set.
    holder->SetActive(false);
    auto* selector = holder->AddComponent<DificultySelector>();
    selector->medieButton = Ref<SceneObject>(medium);
    selector->mareButton = Ref<SceneObject>(large);
    holder->SetActive(true);
    Record();
    // With the real loading screen the navigation takes several frames, so there is time for the
    // further Select calls to arrive while the selector still exists.
    Navigator::getInstance()->setLoadingScreenTemplate<LoadingScreen>(Resources::Load<Prefab>("RealLoadingScreen"));
    h.Step();
    h.Tap({c.large ? 3.0f : -3.0f, 0});
    // A first choice is final. If this one were taken as well, the level would flip and a second
    // request would be recorded.
    selector->Select(c.large ? medium : large, KivUtils::Events::MouseEventType::CLICK);  // the other one is not taken
    selector->Select(large, KivUtils::Events::MouseEventType::DOWN);  // only clicks choose
    EXPECT_TRUE(selector->clicked);
    EXPECT_EQ(DificultyLevel::SelectedDifficulty, c.level) << c.large;
    // From index 0, past the NONE at 1, to the game at 2.
    EXPECT_EQ(ActionList::currentChapter()->currentIndex, 2);  // advanced, over the NONE action
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0].targetType, NavigationTargetType::GAME);
    EXPECT_EQ(starts[0].navigationTarget, "Next");
    // Also waits until the navigator is done, since the next case loads Start directly and must
    // not do so in the middle of a navigation.
    ASSERT_TRUE(h.StepUntil([] { return SceneManager::activeSceneName() == "Next" && !Navigator::getInstance()->isLoading(); }));
  }
}

// Without a chapter the choice is not used up: clicked stays false, so the selector can still be
// used later. The large button is left unset, which the selector has to tolerate.
TEST_F(GameShell, TheDifficultySelectorOnlyWarnsWithoutAChapter) {
  SceneObject* medium = Button("Medie", -3);
  SceneObject* holder = h.Create("Selector");
  holder->SetActive(false);
  auto* selector = holder->AddComponent<DificultySelector>();
  selector->medieButton = Ref<SceneObject>(medium);
  holder->SetActive(true);
  h.Step();
  h.Tap({-3, 0});
  EXPECT_EQ(h.CountLogs("No chapter is selected", static_cast<int>(LogType::Warning)), 1);
  EXPECT_FALSE(selector->clicked);
}

}  // namespace
