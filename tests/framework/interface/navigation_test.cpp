// Navigation: the navigator's loads behind a loading screen, requests by target type, completion,
// readiness of the new scene.
#include <gtest/gtest.h>

#include "engine/core/application.h"
#include "engine/core/resources.h"
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "engine/testing/harness.h"
#include "framework/input/mouse_event_proccessor.h"
#include "framework/interface/events/navigation_events.h"
#include "framework/interface/loading_screen.h"
#include "framework/interface/navigation/navigator.h"
#include "framework/interface/navigation/scene_init_monitor.h"
#include "framework/interface/navigation/scene_names.h"
#include "framework/net/connectivity_checker.h"

using namespace engine;
using namespace KivUtils::Interface;
using namespace KivUtils::Interface::Events;
using KivUtils::Data::Connectivity::ConnectivityChecker;
using KivUtils::Data::Connectivity::ConnectivityStatus;
using KivUtils::Interface::Navigation::Navigator;
using KivUtils::Interface::Navigation::SceneInitMonitor;

namespace navtest {

// What the product supplies: the scenes the framework navigates to (the fixture content has them).
const bool kSceneNames = [] {
  // Runs while globals are initialized, before the first test. The constant exists only to give
  // this code a place to run.
  KivUtils::Interface::Navigation::SceneNames names;
  names.mainInterface = "Interface";
  names.chapter = "Interface_Capitol";
  names.difficultySelector = "DifficultySelector";
  names.videoPlayer = "VideoPlayer";
  names.privacyPolicy = "PrivacyPolicy";
  KivUtils::Interface::Navigation::SceneNames::Supply(std::move(names));
  return true;
}();

// A loading screen without pictures: fades take `duration` seconds of game time, and the fade-out
// waits for the load and the new scene's monitor as the real one does.
class TestScreen : public Component, public ILoadingScreen {
 public:
  // In seconds. The tests below choose their waiting times around this 0.5.
  float duration = 0.5f;
  int fadeIns = 0;
  FadeDoneEvent& FadeDone() override { return fadeDone_; }
  // The screen has to outlive the scene in which it was created, since it fades out only after the
  // next one is active.
  void Awake() override { DontDestroyOnLoad(&sceneObject()); }
  void startFadeIn() override {
    ++fadeIns;
    // The value raised tells the two fades apart: 1 when the screen covers the scene, 0 when it
    // has uncovered it again. The navigator waits for the first before it changes the scene.
    Invoke([this] { fadeDone_.Raise(this, 1); }, duration);
  }
  void startFadeOut(std::shared_ptr<AsyncOperation> op) override { StartRoutine(FadeOut(std::move(op))); }
  void ShowLoadingText() override {}
  float getDuration() override { return duration; }
  void forceVisible(bool) override {}
  void CleanupTweens() override {}

 private:
  // The operation is taken by value because the coroutine outlives the call. A reference would
  // dangle after the first wait.
  Routine FadeOut(std::shared_ptr<AsyncOperation> op) {
    while (!op->isDone()) co_yield wait::EndOfFrame{};
    // One more frame after the load gives the new scene's objects time to wake up, so that its
    // monitor can be found on the next line.
    co_yield wait::EndOfFrame{};
    // A scene without a monitor counts as ready. The 0 passed here sets no limit of its own and
    // leaves the monitor's Timeout field in force.
    if (SceneInitMonitor* m = SceneInitMonitor::Instance(); m && !m->IsInitDone()) co_yield m->WaitForInitDone(0);
    co_yield wait::Seconds{duration};
    // Raised before the object is destroyed, because listeners are handed this screen as the
    // sender.
    fadeDone_.Raise(this, 0);
    Destroy(&sceneObject());
  }
  FadeDoneEvent fadeDone_;
};
ENGINE_COMPONENT(TestScreen, engine::Component)

std::vector<NavigationEventParamsPtr>& Completions() {
  // Static, so it outlives the scenes and the harness; SetUp empties it for each test.
  static std::vector<NavigationEventParamsPtr> c;
  return c;
}

// Subscribes to the completion event when its scene starts, as the film player does.
class CompletionListener : public Component {
 public:
  void Start() override {
    // Looks up the event system only in Start. By then the new scene's system is current, and a
    // subscription to the one before would never be called.
    NavigationEventSystem::getInstance()->NavigationCompleteEvent.Add(this, &CompletionListener::OnComplete);
  }
  // Keeps the shared record, not a copy of it.
  void OnComplete(NavigationEventParamsPtr p) { Completions().push_back(p); }
};
ENGINE_COMPONENT(CompletionListener, engine::Component)

}  // namespace navtest

namespace {
using navtest::Completions;

class Navigation : public ::testing::Test {
 protected:
  static Harness::Options Content() {
    Harness::Options o;
    o.content = Harness::SourceDir() / "tests" / "fixtures" / "nav_content";
    return o;
  }
  void SetUp() override {
    // The scene Start serves as the known place from which the navigations set out.
    Completions().clear();
    h.LoadScene("Start");
  }
  void UseTemplate() {
    // The template is a prefab together with the type of the screen component that the navigator
    // must find on it.
    Navigator::getInstance()->setLoadingScreenTemplate<navtest::TestScreen>(Resources::Load<Prefab>("TestLoadingScreen"));
  }
  bool Settle() {
    // Steps until the navigator is free again, which includes the fade-out. The limit keeps a load
    // that never ends from hanging the test; the result is then false.
    return h.StepUntil([] { return !Navigator::getInstance()->isLoading(); }, 2000);
  }
  Harness h{Content()};
};

// Follows one navigation through all its stages: fade-in over the old scene, load, fade-out over
// the new one, and the completion event at the end.
TEST_F(Navigation, LoadLevelCoversLoadsUncoversAndAnnouncesCompletion) {
  UseTemplate();
  Navigator* nav = Navigator::getInstance();
  ASSERT_TRUE(nav->LoadLevel("Listening"));
  EXPECT_TRUE(nav->isLoading());
  EXPECT_EQ(nav->sceneToLoad(), "Listening");
  EXPECT_EQ(nav->previouseScene(), "Start");
  // 0.4 s is less than the screen's fade of 0.5 s, so the old scene must still be active although
  // the load was accepted.
  h.Advance(0.4);
  EXPECT_EQ(SceneManager::activeSceneName(), "Start");  // still fading in
  ASSERT_TRUE(Settle());
  EXPECT_EQ(SceneManager::activeSceneName(), "Listening");
  // The listener subscribed in the new scene hears the completion (it goes to the current event system).
  ASSERT_EQ(Completions().size(), 1u);
  EXPECT_EQ(Completions()[0]->type, EventType::COMPLETE);
  EXPECT_EQ(Completions()[0]->targetType, NavigationTargetType::MAIN);  // no request came
  EXPECT_EQ(Completions()[0]->navigationTarget, "");
  EXPECT_EQ(CrashReporter::metadata()["LOADED_SCENE"], "Listening");
  EXPECT_EQ(h.CountLogs("Loading:Listening"), 1);
}

// A forced screen is put up by hand and stays until a load begins. LoadLevel removes it both when
// it accepts the load and when it refuses it, but a refused call leaves the scene being loaded as
// it was.
TEST_F(Navigation, LoadLevelWhileLoadingIsRefusedButStillNotesTheSceneAndDropsAForcedScreen) {
  UseTemplate();
  Navigator* nav = Navigator::getInstance();
  ASSERT_NE(nav->ShowLoadingScreenTillNextScene(false, true), nullptr);
  // A Ref turns false once its object is destroyed, so it can be tested safely after the screen is
  // gone.
  Ref<Component> forced(dynamic_cast<Component*>(nav->forcedLoadingScreen()));
  EXPECT_EQ(forced->sceneObject().name(), "FORCED_LOADING_SCREEN");
  EXPECT_EQ(nav->ShowLoadingScreenTillNextScene(false, true), nullptr);  // one at a time
  ASSERT_TRUE(nav->LoadLevel("Next"));
  // Destruction takes effect with the frame, not within LoadLevel, hence the step before the
  // check.
  h.Step();
  EXPECT_FALSE(forced);
  ASSERT_NE(nav->ShowLoadingScreenTillNextScene(false, false), nullptr);
  Ref<Component> second(dynamic_cast<Component*>(nav->forcedLoadingScreen()));
  EXPECT_FALSE(nav->LoadLevel("Interface"));
  EXPECT_EQ(h.CountLogs("Could not load level Interface, because level: Next is already loading."), 1);
  EXPECT_EQ(nav->previouseScene(), "Start");
  h.Step();
  EXPECT_FALSE(second);
  EXPECT_EQ(nav->sceneToLoad(), "Next");
}

TEST_F(Navigation, ADelayedLoadThatThrowsLeavesTheNavigatorFreeToLoad) {
  // A template without the screen component the navigator was told to look for.
  Navigator::getInstance()->setLoadingScreenTemplate<navtest::TestScreen>(Resources::Load<Prefab>("RealLoadingScreen"));
  // The exception comes after the navigator has begun. It must undo that beginning, or isLoading
  // would stay true and each later load would be refused.
  EXPECT_THROW(Navigator::getInstance()->LoadScemeDelayed("Next"), InvalidOperationException);
  EXPECT_FALSE(Navigator::getInstance()->isLoading());
  EXPECT_EQ(Navigator::getInstance()->sceneToLoad(), "");
  UseTemplate();
  EXPECT_TRUE(Navigator::getInstance()->LoadLevel("Next"));
  ASSERT_TRUE(Settle());
  EXPECT_EQ(SceneManager::activeSceneName(), "Next");
}

// With no screen to fade there is no loading phase: LoadLevel returns true, yet isLoading is false
// straight afterwards. The completion belongs to the end of the fade-out, so the listener in the
// new scene hears nothing. A delayed load cannot do without the template and throws.
TEST_F(Navigation, WithoutATemplateTheSceneLoadsAtOnceAndNothingIsAnnounced) {
  Navigator* nav = Navigator::getInstance();
  ASSERT_TRUE(nav->LoadLevel("Listening"));
  EXPECT_FALSE(nav->isLoading());
  h.Step(2);
  EXPECT_EQ(SceneManager::activeSceneName(), "Listening");
  EXPECT_TRUE(Completions().empty());
  EXPECT_THROW(nav->LoadScemeDelayed("Next"), InvalidOperationException);
}

// Only the main interface is held back while the check runs. It goes on by itself when the status
// changes, with no second call of LoadLevel.
TEST_F(Navigation, TheMainInterfaceWaitsWhileTheConnectivityCheckRuns) {
  UseTemplate();
  ConnectivityChecker::SetStatus(ConnectivityStatus::CHECKING);
  Navigator::getInstance()->LoadLevel("Interface");
  // Far longer than the fade of 0.5 s, so it is the running check and not the fade that keeps
  // Start active.
  h.Advance(3);
  EXPECT_EQ(SceneManager::activeSceneName(), "Start");
  EXPECT_TRUE(Navigator::getInstance()->isLoading());
  ConnectivityChecker::SetStatus(ConnectivityStatus::CONNECTED);
  ASSERT_TRUE(Settle());
  EXPECT_EQ(SceneManager::activeSceneName(), "Interface");

  // Any other scene loads at once, checking or not.
  ConnectivityChecker::SetStatus(ConnectivityStatus::CHECKING);
  Navigator::getInstance()->LoadLevel("Next");
  ASSERT_TRUE(Settle());
  EXPECT_EQ(SceneManager::activeSceneName(), "Next");
}

TEST_F(Navigation, RequestsByTargetTypeReachTheNavigatorEvenBeforeAnyoneUsedIt) {
  UseTemplate();
  auto system = NavigationEventSystem::getInstance();
  auto request = NavigationEventParams::Create(EventType::START, NavigationTargetType::CAPITOL, "");
  system->dispatchNavivigationStartEvent(request);
  // The target text is empty; the scene comes from the supplied names, chosen by the CAPITOL type.
  EXPECT_EQ(Navigator::getInstance()->sceneToLoad(), "Interface_Capitol");
  ASSERT_TRUE(Settle());
  EXPECT_EQ(request->type, EventType::COMPLETE);  // the request record itself is marked complete
  // The same object, not a copy. That is why code which needs the request as it was raised has to
  // copy it in time.
  EXPECT_EQ(Navigator::getInstance()->currentNavParam(), request);

  // A COMPLETE event is ignored; MAIN changes only the current record.
  NavigationEventSystem::getInstance()->dispatchNavivigationStartEvent(
      NavigationEventParams::Create(EventType::COMPLETE, NavigationTargetType::GAME, "Next"));
  EXPECT_FALSE(Navigator::getInstance()->isLoading());
  auto main = NavigationEventParams::Create(EventType::START, NavigationTargetType::MAIN, "");
  // MAIN stands for no scene to load here; it only replaces the current record.
  NavigationEventSystem::getInstance()->dispatchNavivigationStartEvent(main);
  EXPECT_FALSE(Navigator::getInstance()->isLoading());
  EXPECT_EQ(Navigator::getInstance()->currentNavParam(), main);
}

// Uses no fixture, so that nothing touches the navigator before the event is sent. The event
// itself has to bring the navigator into being, exactly once.
TEST(NavigationFresh, AStartEventBeforeAnythingElseUsedTheNavigatorStillReachesIt) {
  Harness::Options o;
  o.content = Harness::SourceDir() / "tests" / "fixtures" / "nav_content";
  Harness h(o);
  NavigationEventSystem::getInstance()->dispatchNavivigationStartEvent(
      NavigationEventParams::Create(EventType::START, NavigationTargetType::GAME, "Next"));
  h.Step(2);
  EXPECT_EQ(SceneManager::activeSceneName(), "Next");  // no template: loaded at once
  EXPECT_EQ(h.CountLogs("Created Navigator instance!"), 1);
}

TEST_F(Navigation, EachSceneGetsAFreshEventSystemAndTheOldListenersAreDropped) {
  int heard = 0;
  NavigationEventSystem::getInstance()->NavigationCompleteEvent.Add([&](NavigationEventParamsPtr) { ++heard; });
  // Holding the old system keeps it alive past the scene change, so its emptied listener list can
  // still be examined.
  auto before = NavigationEventSystem::getInstance();
  h.LoadScene("Next");
  auto after = NavigationEventSystem::getInstance();
  EXPECT_NE(before, after);
  EXPECT_TRUE(before->NavigationCompleteEvent.empty());
  // Sent through the new system; the listener added before the load must stay silent.
  after->dispatchNavivigationCompleteEvent(NavigationEventParams::Create(EventType::COMPLETE, NavigationTargetType::MAIN));
  EXPECT_EQ(heard, 0);
  ASSERT_TRUE(after->manager);
  // The event system is tied to an object in the new scene, and so ends together with that scene.
  EXPECT_EQ(after->manager->sceneObject().scene()->name(), "Next");
}

// ---- scene init monitor ----

class MonitorHost : public Component {
 public:
  bool done = false;
  int endFrame = -1;
  // Wraps the wait in a routine of its own, and notes that it has ended and in which frame.
  Routine Wait(SceneInitMonitor* m, float timeout) {
    co_yield m->WaitForInitDone(timeout);
    done = true;
    endFrame = static_cast<int>(Time::frameCount());
  }
};

class Monitor : public ::testing::Test {
 protected:
  SceneInitMonitor* Make(float timeout, float fixedDelay = 0) {
    SceneObject* o = h.Create("Monitor");
    // Kept inactive until both fields are set, because the monitor checks and uses them as it
    // wakes up.
    o->SetActive(false);
    auto* m = o->AddComponent<SceneInitMonitor>();
    m->Timeout = timeout;
    m->FixedDelay = fixedDelay;
    o->SetActive(true);
    return m;
  }
  Harness h;
  // Must follow h, which creates the object.
  MonitorHost* host = h.Create("Host")->AddComponent<MonitorHost>();
};

TEST_F(Monitor, TimesOutInRealTimeEvenWhileTheGameIsPaused) {
  SceneInitMonitor* m = Make(10);
  int timedOut = 0;
  m->TimedOut.Add([&] { ++timedOut; });
  Time::SetTimeScale(0);
  host->StartRoutine(host->Wait(m, 0));
  // 540 frames at 60 a second are 9 s, still under the limit of 10. The 61 frames after that bring
  // it to just over 10 s.
  h.Step(9 * 60);
  EXPECT_FALSE(host->done);
  h.Step(61);
  EXPECT_TRUE(host->done);
  EXPECT_EQ(timedOut, 1);
  EXPECT_EQ(h.CountLogs("SceneInit timed out!"), 1);
  // The checks above do not end the test when they fail, so this line is reached and time runs
  // normally for whatever comes next.
  Time::SetTimeScale(1);
}

// Even a monitor that is already done makes the caller wait until the next frame, start + 1, so
// code after the wait never runs in the frame that began it.
TEST_F(Monitor, AReadyMonitorStillLetsOneFramePass) {
  SceneInitMonitor* m = Make(0);
  m->InitDone();
  const auto start = Time::frameCount();
  host->StartRoutine(host->Wait(m, 0));
  EXPECT_FALSE(host->done);
  h.Step();
  EXPECT_TRUE(host->done);
  EXPECT_EQ(host->endFrame, start + 1);
  EXPECT_EQ(h.CountLogs("Waiting for scene to initialize (Monitor)"), 1);
}

// An argument above 0 wins over the field, so the wait ends after 5 s instead of 10. SetTimeout
// throws on a negative limit, while a negative field is only logged when the monitor wakes up.
TEST_F(Monitor, AnArgumentTimeoutOverridesTheFieldAndNegativeLimitsAreRefused) {
  SceneInitMonitor* m = Make(10);
  host->StartRoutine(host->Wait(m, 5));
  EXPECT_EQ(h.CountLogs("Arg timeout 5 overrides pre filled Timeout 10"), 1);
  h.Advance(5.1);
  EXPECT_TRUE(host->done);
  EXPECT_THROW(m->SetTimeout(-1), ArgumentException);

  SceneInitMonitor* bad = Make(-2);
  EXPECT_EQ(h.CountLogs("Timeout must be positive! (Parameter 'Timeout')"), 1);
  EXPECT_NE(SceneInitMonitor::Instance(), bad);  // not registered
  Make(1, 1);
  EXPECT_EQ(h.CountLogs("FixedDelay and Timeout are mutually exclusive."), 1);
  // The first monitor is still registered when each of the other two wakes up. The refused one
  // counts as well, which makes two messages.
  EXPECT_EQ(h.CountLogs("Multiple SceneInitMonitor instances detected! Overriding old instance!"), 2);
}

// The field Timeout is 0 because the two settings exclude each other. At 0.45 s the scene is not
// yet ready, at 0.55 s it is.
TEST_F(Monitor, AFixedDelayMakesTheSceneReadyInGameTime) {
  SceneInitMonitor* m = Make(0, 0.5f);
  h.Advance(0.45);
  EXPECT_FALSE(m->IsInitDone());
  h.Advance(0.1);
  EXPECT_TRUE(m->IsInitDone());
}

// With 0 in both the field and the argument, no time limit ends this wait; only the monitor could.
// Once it is destroyed, the waiting routine has to notice and finish, without reading the
// monitor's freed memory.
TEST_F(Monitor, AMonitorDestroyedWhileWaitedForCountsAsReady) {
  SceneInitMonitor* m = Make(0);
  host->StartRoutine(host->Wait(m, 0));
  h.Step(2);
  EXPECT_FALSE(host->done);
  DestroyImmediate(&m->sceneObject());
  h.Step(3);  // the monitor's memory is freed at the end of the first of these frames
  EXPECT_TRUE(host->done);
  EXPECT_EQ(h.CountLogs("SceneInitMonitor (Monitor) was destroyed while waited for; its scene counts as ready.",
                        static_cast<int>(LogType::Warning)),
            1);
}

// The fade-out starts only when the new scene is ready, so the navigator remains busy for as long
// as the monitor holds the scene back.
TEST_F(Navigation, TheLoadingScreenWaitsForTheNewScenesMonitor) {
  UseTemplate();
  Navigator::getInstance()->LoadLevel("Monitored");
  h.StepUntil([] { return SceneManager::activeSceneName() == "Monitored"; });
  // 2.5 s is longer than the load and both fades together would need, but shorter than the
  // monitor's 3 s.
  h.Advance(2.5);
  EXPECT_TRUE(Navigator::getInstance()->isLoading());  // held until the monitor's 3 s run out
  ASSERT_TRUE(Settle());
  EXPECT_EQ(h.CountLogs("SceneInit timed out!"), 1);
}

}  // namespace

namespace {
// Each scene has its own event processor. Capture is switched off in the one being left as soon as
// the load begins, and the new scene's processor comes with capture on.
TEST_F(Navigation, TheLoadingScreenSwitchesPointerCaptureOffInTheSceneBeingLeft) {
  using KivUtils::Events::MouseEventProccessor;
  Navigator::getInstance()->setLoadingScreenTemplate<LoadingScreen>(Resources::Load<Prefab>("RealLoadingScreen"));
  Navigator::getInstance()->LoadLevel("Next");
  // Taken after LoadLevel but before the scene changes, so it still refers to the processor of the
  // old scene.
  Ref<MouseEventProccessor> old(MouseEventProccessor::Instance());
  EXPECT_FALSE(old->captureEvents());
  h.StepUntil([] { return SceneManager::activeSceneName() == "Next"; });
  EXPECT_FALSE(old);  // it went with its scene
  EXPECT_TRUE(MouseEventProccessor::Instance()->captureEvents());  // taps reach the new scene during the fade-out
  ASSERT_TRUE(Settle());
  EXPECT_TRUE(MouseEventProccessor::Instance()->captureEvents());
  EXPECT_GE(Cursor::resetCount(), 1);

  // Into the main interface capture stays as that scene left it.
  Navigator::getInstance()->LoadLevel("Interface");
  h.StepUntil([] { return SceneManager::activeSceneName() == "Interface"; });
  MouseEventProccessor::Instance()->setCaptureEvents(false);
  ASSERT_TRUE(Settle());
  EXPECT_FALSE(MouseEventProccessor::Instance()->captureEvents());
}
}  // namespace

namespace {
// A level that cannot be loaded leaves the child where it was, on a screen that answers: capture back
// on, the loading screen gone, the navigator free to load, nothing announced, an error naming the level.
TEST_F(Navigation, ALevelThatCannotBeLoadedLeavesTheChildOnAScreenThatAnswers) {
  using KivUtils::Events::MouseEventProccessor;
  Navigator::getInstance()->setLoadingScreenTemplate<LoadingScreen>(Resources::Load<Prefab>("RealLoadingScreen"));
  // Tried from both kinds of scene, since the navigator treats capture in the main interface
  // differently from capture elsewhere; after a failed load it has to be on in both.
  for (const char* from : {"Interface", "Next"}) {
    SCOPED_TRACE(from);
    Navigator* nav = Navigator::getInstance();
    nav->LoadLevel(from);
    ASSERT_TRUE(Settle());
    ASSERT_EQ(SceneManager::activeSceneName(), from);
    // A known starting point: arriving in the main interface leaves capture as it was found.
    MouseEventProccessor::Instance()->setCaptureEvents(true);
    // What a failed load must leave unchanged is noted here and compared at the end.
    const std::string previous = nav->previouseScene();
    const NavigationEventParamsPtr param = nav->currentNavParam();
    Completions().clear();
    h.ClearLogs();

    // True means only that the load was accepted. That the scene does not exist comes out later,
    // behind the loading screen.
    ASSERT_TRUE(nav->LoadLevel("NoSuchScene"));
    EXPECT_FALSE(MouseEventProccessor::Instance()->captureEvents());  // covered while it tries
    ASSERT_TRUE(Settle());
    // Gives the loading screen's destruction time to take effect before the objects are counted.
    h.Step(2);
    EXPECT_EQ(SceneManager::activeSceneName(), from);
    EXPECT_TRUE(MouseEventProccessor::Instance()->captureEvents());
    EXPECT_EQ(nav->loadingScreen(), nullptr);
    int screens = 0;
    for (SceneObject* o : h.engine().AllObjects()) screens += o->GetComponent<LoadingScreen>() != nullptr;
    EXPECT_EQ(screens, 0);
    // These were not moved on to the level that failed, so the state still describes the scene
    // that is really shown.
    EXPECT_EQ(nav->previouseScene(), previous);
    EXPECT_EQ(nav->currentNavParam(), param);
    EXPECT_EQ(CrashReporter::metadata()["LOADED_SCENE"], from);
    EXPECT_EQ(h.CountLogs("Level NoSuchScene could not be loaded; staying on " + std::string(from) + ".",
                          static_cast<int>(LogType::Error)),
              1);

    // The next navigation goes as usual.
    ASSERT_TRUE(nav->LoadLevel("Listening"));
    ASSERT_TRUE(Settle());
    EXPECT_EQ(SceneManager::activeSceneName(), "Listening");
    ASSERT_EQ(Completions().size(), 1u);
  }
}
}  // namespace
