// Tween semantics: timing, from-values, delays, kill with and without completing, death with the
// target, callbacks that change the world, awaiting from a routine, scaled time, loops.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/routine.h"
#include "engine/core/scene_manager.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/testing/harness.h"
#include "engine/tween/tweens.h"

using namespace engine;
using Harness = engine::testing::Harness;

namespace {
// Exercises the life of a tween frame by frame: start, delay, update, completion, kill and the
// loss of its target. Every test makes a harness first, creates objects, starts tweens and then
// moves time on with Step, which counts frames, or Advance, which takes seconds. Sixty frames make
// one second, and the expected values are worked out from that. Small components stand in for game
// code that starts tweens in Start, waits for them in a routine, or merely serves as a target.
SceneObject* Make(const char* name, Vec3 pos = {}) {
  SceneObject* o = SceneObject::Create(name);
  o->transform().SetPosition(pos);
  return o;
}

// Starts a from-scale tween under a delay when it starts, as pieces that pop in one after another do.
class PopIn : public Component {
 public:
  Tween tween;
  // Name lookup before "::" skips variables, so tween::Scale finds the namespace although a member
  // of the same name is in scope.
  void Start() override { tween = tween::Scale(transform(), 1.0f, 0.5f).From(0.0f).SetDelay(0.5f); }
};

class Awaiter : public Component {
 public:
  // Has to be assigned before the routine runs, since Await reads it there.
  Tween tween;
  // Frame numbers of the two resumptions, compared with the frame in which the tween completed.
  std::vector<std::int64_t> resumedAt;
  Routine Await() {
    co_yield tween.WaitForCompletion();
    resumedAt.push_back(Time::frameCount());
    // The tween is already over when this is reached, so the condition holds from the start; what
    // is measured is the frame the yield itself costs.
    co_yield wait::Until{[this] { return !tween.IsActive(); }};
    resumedAt.push_back(Time::frameCount());
  }
};

// Has no behaviour; it gives tweens a component target other than the transform.
class Holder : public Component {};
}  // namespace

TEST(Tween, ReachesItsEndAfterItsDurationWithTheDefaultEase) {
  Harness h;
  SceneObject* o = Make("O");
  bool done = false;
  Tween t = tween::MoveX(o->transform(), 10, 1.0f).OnComplete([&] { done = true; });
  EXPECT_TRUE(t.IsActive());
  h.Step(30);  // half the time: OutQuad(0.5) = 0.75
  EXPECT_NEAR(o->transform().position().x, 7.5f, 1e-3);
  // Stops at frame 59 of 60, to show that completion does not come a frame early.
  h.Step(29);
  EXPECT_FALSE(done);
  h.Step(1);
  EXPECT_TRUE(done);
  EXPECT_EQ(o->transform().position().x, 10);
  EXPECT_FALSE(t.IsActive());
  EXPECT_TRUE(t.IsComplete());
  EXPECT_EQ(tween::Count(), 0);
}

TEST(Tween, EveryTransformPropertyAndValueKind) {
  Harness h;
  SceneObject* parent = Make("P", {10, 0, 0});
  SceneObject* o = Make("O");
  // With false the local position stays at zero instead of the world position, so the object now
  // stands at x = 10.
  o->transform().SetParent(&parent->transform(), false);
  float value = 0;
  Vec2 anchor{0, 0};
  Color colour = Color::White();
  // Six tweens run at the same time, each on a different property or variable, and none may
  // disturb another.
  tween::LocalMove(o->transform(), {1, 2, 0}, 0.5f);
  tween::ScaleY(o->transform(), 3, 0.5f);
  tween::LocalRotate(o->transform(), 90, 0.5f);
  tween::To([&] { return value; }, [&](float v) { value = v; }, 4.0f, 0.5f);
  tween::To([&] { return anchor; }, [&](Vec2 v) { anchor = v; }, Vec2{5, 6}, 0.5f);
  tween::To([&] { return colour; }, [&](Color c) { colour = c; }, Color(1, 1, 1, 0), 0.5f);
  h.Advance(0.6);
  EXPECT_EQ(o->transform().localPosition(), (Vec3{1, 2, 0}));
  // The parent's 10 plus the local 1 gives 11.
  EXPECT_EQ(o->transform().position(), (Vec3{11, 2, 0}));
  // ScaleY must leave the other two axes at 1.
  EXPECT_EQ(o->transform().localScale(), (Vec3{1, 3, 1}));
  EXPECT_EQ(o->transform().localRotation(), 90);
  EXPECT_EQ(value, 4);
  EXPECT_EQ(anchor, (Vec2{5, 6}));
  EXPECT_EQ(colour, Color(1, 1, 1, 0));

  tween::Move(o->transform(), {0, 0, 0}, 0.5f);  // world position, through the parent
  tween::Scale(o->transform(), 2.0f, 0.5f);
  h.Advance(0.6);
  // The parent stands at x = 10, so world 0 is local -10.
  EXPECT_NEAR(o->transform().localPosition().x, -10, 1e-4);
  EXPECT_EQ(o->transform().localScale(), (Vec3{2, 2, 2}));
}

TEST(Tween, FromTweenUnderADelayShowsTheFromValueOnItsFirstFrame) {
  Harness h;
  SceneObject* o = Make("Piece");
  auto* pop = o->AddComponent<PopIn>();
  h.Step();  // Start ran and made the tween in this frame
  EXPECT_EQ(o->transform().localScale(), (Vec3{0, 0, 0}));
  h.Advance(0.45);  // still in the delay
  EXPECT_EQ(o->transform().localScale(), (Vec3{0, 0, 0}));
  // About 0.75 seconds after the start, the 0.5 second delay is over and the scale is roughly
  // halfway through its time.
  h.Advance(0.3);
  EXPECT_GT(o->transform().localScale().x, 0);
  EXPECT_LT(o->transform().localScale().x, 1);
  h.Advance(0.5);
  EXPECT_EQ(o->transform().localScale(), (Vec3{1, 1, 1}));
  EXPECT_TRUE(pop->tween.IsComplete());

  // From() without a value: from the given end back to where it stands, shown at once too.
  SceneObject* b = Make("Ball", {2, 0, 0});
  tween::MoveX(b->transform(), 10, 0.5f).From().SetDelay(1);
  EXPECT_EQ(b->transform().position().x, 10);
  // The delay of 1 and the duration of 0.5 end at 1.5, when the ball is back where it stood before
  // the call.
  h.Advance(1.6);
  EXPECT_EQ(b->transform().position().x, 2);

  // A from value of the wrong kind is the caller's error.
  EXPECT_THROW(tween::MoveX(b->transform(), 1, 1).From(Vec3{1, 1, 1}), ArgumentException);
}

TEST(Tween, KillWithCompleteRunsTheCallbackSynchronouslyKillWithoutRunsNothing) {
  Harness h;
  SceneObject* sheet = Make("Sheet");
  std::vector<std::string> states;
  float alpha = 0;
  // Passing the sheet as target is what lets Kill find a tween that otherwise only calls a
  // function.
  Tween fade = tween::Value(0, 1, 1.0f, [&](float a) { alpha = a; }, sheet).OnComplete([&] {
    states.push_back("VISIBLE");
  });
  h.Advance(0.3);
  tween::Kill(*sheet, true);
  // Added right after Kill returns; if the callback were put off to a later frame, the order of
  // the two entries would be reversed.
  states.push_back("INVISIBLE");
  EXPECT_EQ(states, (std::vector<std::string>{"VISIBLE", "INVISIBLE"}));
  EXPECT_EQ(alpha, 1);
  EXPECT_TRUE(fade.IsComplete());

  // Without completing: it stops where it stands, and no callback ever runs.
  SceneObject* o = Make("O");
  bool called = false;
  Tween move = tween::MoveX(o->transform(), 10, 1.0f).SetEase(Ease::Linear).OnComplete([&] { called = true; });
  h.Advance(0.5);
  const float x = o->transform().position().x;
  move.Kill();
  h.Advance(1.0);
  EXPECT_FALSE(called);
  EXPECT_EQ(o->transform().position().x, x);
  // A killed tween is neither active nor complete, so callers can tell it from one that finished.
  EXPECT_FALSE(move.IsActive());
  EXPECT_FALSE(move.IsComplete());

  // Completing one that still waits for its delay takes its start value first, then jumps to the end.
  Tween late = tween::MoveX(o->transform(), 20, 1.0f).SetDelay(5).OnComplete([&] { called = true; });
  late.Complete();
  EXPECT_TRUE(called);
  // Reaches 20 although the 5 second delay had hardly begun.
  EXPECT_EQ(o->transform().position().x, 20);
  late.Complete();  // twice does nothing
}

TEST(Tween, KillByTargetTakesAnObjectsTweensOrOneComponentsOnly) {
  Harness h;
  SceneObject* o = Make("O");
  auto* holder = o->AddComponent<Holder>();
  float a = 0, b = 0;
  tween::MoveX(o->transform(), 1, 1);
  tween::Value(0, 1, 1, [&](float v) { a = v; }, holder);
  tween::Value(0, 1, 1, [&](float v) { b = v; }, o);
  EXPECT_TRUE(tween::IsTweening(*holder));
  // Killing by component takes only the tween started with that component as its target.
  EXPECT_EQ(tween::Kill(*holder), 1);
  EXPECT_FALSE(tween::IsTweening(*holder));
  EXPECT_TRUE(tween::IsTweening(o->transform()));
  // The transform stands for the whole object: the count of 2 is the move and the value tween
  // whose target is the object itself.
  EXPECT_EQ(tween::Kill(o->transform()), 2);
  EXPECT_EQ(tween::Count(), 0);
  h.Advance(1.5);
  // All of them were killed before a frame ran, so the setters were not called.
  EXPECT_EQ(a, 0);
  EXPECT_EQ(b, 0);
}

TEST(Tween, TweenOnADestroyedTargetDiesSilently) {
  for (bool immediate : {false, true}) {
    SCOPED_TRACE(immediate ? "DestroyImmediate" : "Destroy");
    Harness h;
    SceneObject* leaf = Make("Leaf");
    auto* holder = leaf->AddComponent<Holder>();
    int callbacks = 0;
    Tween path = tween::Path(leaf->transform(), {{1, 1, 0}, {2, 0, 0}}, 1).OnComplete([&] { ++callbacks; });
    Tween fade = tween::Value(0, 1, 1, [](float) {}, holder).OnComplete([&] { ++callbacks; });
    // Taken while the tween lives, to check later that the death of the target also releases
    // whoever waits on it.
    auto op = path.WaitForCompletion();
    h.Advance(0.3);
    if (immediate) DestroyImmediate(leaf);
    else Destroy(leaf);  // gone at the end of the frame
    if (!immediate) {
      // Destroy takes effect at the end of the frame, so the tween is still active until the next
      // step.
      EXPECT_TRUE(path.IsActive());
      h.Step();
    }
    EXPECT_FALSE(path.IsActive());
    EXPECT_FALSE(fade.IsActive());
    EXPECT_TRUE(op->isDone());
    path.Complete();  // completing a dead tween does nothing either
    // Asks for completion of everything, which must not revive the callbacks of tweens that died
    // with their target.
    tween::KillAll(true);
    h.Advance(1.0);
    EXPECT_EQ(callbacks, 0);
    EXPECT_EQ(tween::Count(), 0);
    // Leaving out the first letter matches both "Exception" and "exception".
    EXPECT_EQ(h.CountLogs("xception"), 0);
  }
}

TEST(Tween, CallbacksMayStartTweensDestroyObjectsAndLoadScenes) {
  Harness h;
  SceneObject* a = Make("A");
  SceneObject* b = Make("B");
  // Becomes false once the object is destroyed, so it can be tested after the raw pointer has gone
  // stale.
  Ref<SceneObject> bRef(b);
  std::vector<std::string> log;
  tween::MoveX(a->transform(), 1, 0.2f).OnComplete([&] {
    log.push_back("first");
    // Runs inside the completion of a tween on the same target; completing that one again would
    // log "first" twice.
    tween::Kill(a->transform(), true);  // nothing else of A runs; this one is already over
    tween::MoveX(a->transform(), 2, 0.2f).OnComplete([&] {
      log.push_back("second");
      // Happens at about 0.4 seconds, before the 0.6 second move of B is due, which is why "b" is
      // missing from the log.
      DestroyImmediate(b);
      SceneManager::LoadScene("Empty");
    });
  });
  tween::MoveY(b->transform(), 5, 0.6f).OnComplete([&] { log.push_back("b"); });
  // Keeps A through the scene load its own callback asks for, so its position can still be read
  // afterwards.
  DontDestroyOnLoad(a);
  h.Advance(1.0);
  EXPECT_EQ(log, (std::vector<std::string>{"first", "second"}));
  EXPECT_EQ(a->transform().position().x, 2);
  EXPECT_FALSE(bRef);
  EXPECT_EQ(SceneManager::activeSceneName(), "Empty");
}

TEST(Tween, TweensOnObjectsThatSurviveLoadsGoOnAndTheOthersDie) {
  Harness h;
  SceneObject* keep = Make("Keep");
  DontDestroyOnLoad(keep);
  SceneObject* scene = Make("Scene");
  bool keepDone = false, sceneDone = false;
  tween::MoveX(keep->transform(), 3, 1).OnComplete([&] { keepDone = true; });
  tween::MoveX(scene->transform(), 3, 1).OnComplete([&] { sceneDone = true; });
  h.Advance(0.2);
  SceneManager::LoadScene("Empty");  // switched at the end of this frame
  h.Step();
  EXPECT_EQ(SceneManager::activeSceneName(), "Empty");
  // With the 0.2 seconds before the load this passes the 1 second duration, so the scene object's
  // tween would have completed had it lived.
  h.Advance(1.0);
  EXPECT_TRUE(keepDone);
  EXPECT_FALSE(sceneDone);
  EXPECT_EQ(keep->transform().position().x, 3);
}

TEST(Tween, ARoutineAwaitsATweenAsAnOperationOrACondition) {
  Harness h;
  SceneObject* o = Make("O");
  auto* w = o->AddComponent<Awaiter>();
  std::int64_t completedAt = 0;
  w->tween = tween::MoveY(o->transform(), 1, 0.5f).OnComplete([&] { completedAt = Time::frameCount(); });
  w->StartRoutine(w->Await());
  h.Advance(1.0);
  ASSERT_EQ(w->resumedAt.size(), 2u);
  // Routines run before tweens in a frame: the routine sees the completion on the next frame.
  EXPECT_EQ(w->resumedAt[0], completedAt + 1);
  // One frame more than the first resumption: a condition that is already true still resumes the
  // routine on the following frame.
  EXPECT_EQ(w->resumedAt[1], completedAt + 2);
}

TEST(Tween, DelaysAndDurationsAreScaledGameTimeUnlessUnscaled) {
  Harness h;
  SceneObject* o = Make("O");
  Time::SetTimeScale(0.5f);
  Tween scaled = tween::MoveX(o->transform(), 1, 0.5f).SetDelay(0.5f);
  Tween real = tween::MoveY(o->transform(), 1, 0.5f).SetDelay(0.5f).SetUnscaled();
  // After 59 frames the scaled tween has seen about 0.49 seconds and is still in its delay, while
  // the unscaled one is about 0.48 seconds into its 0.5 second run.
  h.Step(59);  // almost one real second: almost half a second of game time
  EXPECT_TRUE(scaled.IsActive());
  EXPECT_EQ(o->transform().position().x, 0);
  EXPECT_GT(o->transform().position().y, 0.9f);
  h.Step(2);
  EXPECT_FALSE(real.IsActive());
  EXPECT_EQ(o->transform().position().y, 1);
  // Frame 121 is about 2.02 real seconds or 1.01 scaled ones, just past the delay and duration
  // together.
  h.Step(60);
  EXPECT_FALSE(scaled.IsActive());
  // The scale is set through a static call and not on the harness, so it is put back to 1 before
  // the test ends.
  Time::SetTimeScale(1);
}

TEST(Tween, LoopsRestartOrGoBackAndForth) {
  Harness h;
  SceneObject* o = Make("O");
  int done = 0;
  tween::MoveX(o->transform(), 1, 0.25f).SetEase(Ease::Linear).SetLoops(2, LoopType::Yoyo).OnComplete([&] { ++done; });
  h.Advance(0.25);
  EXPECT_NEAR(o->transform().position().x, 1, 0.05f);
  h.Advance(0.3);
  // Two loops of 0.25 seconds are one trip out and one back, so the tween ends at its start value.
  EXPECT_EQ(o->transform().position().x, 0);
  // Completion is reported once for the whole tween and not once per loop.
  EXPECT_EQ(done, 1);

  Tween forever = tween::MoveY(o->transform(), 1, 0.1f).SetLoops(-1);
  h.Advance(5);
  EXPECT_TRUE(forever.IsActive());
  // An endless tween does not finish by itself and has to be killed before the count can return to
  // zero.
  forever.Kill();
  EXPECT_EQ(tween::Count(), 0);
}

TEST(Tween, RotationTakesTheShortWayUnlessAskedNotTo) {
  Harness h;
  SceneObject* o = Make("O");
  o->transform().SetRotation(350);
  // From 350 to 10 the short way is 20 degrees up through 0; the long way would be near 180 at
  // half time.
  tween::Rotate(o->transform(), 10, 1).SetEase(Ease::Linear);
  h.Advance(0.5);
  const float mid = o->transform().rotation();
  // The middle lies on the wrap, so a reading just above 0 or just below 360 is accepted.
  EXPECT_TRUE(mid < 1 || mid > 359) << mid;
  h.Advance(0.6);
  EXPECT_NEAR(o->transform().rotation(), 10, 1e-3);

  o->transform().SetLocalRotation(0);
  tween::LocalRotate(o->transform(), 720, 1, RotateMode::Beyond360).SetEase(Ease::Linear);
  h.Advance(0.5);
  // Half of two full turns reads as 360 and not 0, so the angle must not be wrapped while it is
  // tweened.
  EXPECT_NEAR(o->transform().localRotation(), 360, 1e-3);
}

TEST(Tween, PathPassesThroughItsWaypointsAtAnEvenSpeedAndJumpLandsOnItsTarget) {
  Harness h;
  SceneObject* leaf = Make("Leaf");
  std::vector<Vec3> seen;
  tween::Path(leaf->transform(), {{2, 2, 0}, {4, 0, 0}, {6, 2, 0}}, 1, PathType::CatmullRom, 10)
      .SetEase(Ease::Linear)
      .OnUpdate([&] { seen.push_back(leaf->transform().position()); });
  h.Advance(1.1);
  EXPECT_EQ(leaf->transform().position(), (Vec3{6, 2, 0}));
  // Frames rarely fall exactly on a waypoint, so any recorded position within 0.2 of it counts.
  auto passes = [&](Vec3 p) {
    for (Vec3 s : seen)
      if (Vec3::Distance(s, p) < 0.2f) return true;
    return false;
  };
  EXPECT_TRUE(passes({2, 2, 0}));
  EXPECT_TRUE(passes({4, 0, 0}));
  // Even speed: the distance covered per frame barely changes along the curve.
  float lo = 1e9f, hi = 0;
  // Skips the first and last distances, as the end of the path can cut a step short and spoil the
  // ratio.
  for (size_t i = 2; i + 1 < seen.size(); ++i) {
    const float d = Vec3::Distance(seen[i], seen[i - 1]);
    lo = std::min(lo, d);
    hi = std::max(hi, d);
  }
  EXPECT_LT(hi / lo, 1.15f);

  SceneObject* fruit = Make("Fruit");
  float top = 0;
  tween::Jump(fruit->transform(), {4, 0, 0}, 2, 1, 1).SetEase(Ease::Linear).OnUpdate([&] {
    // The highest point has to be collected during the flight, because the jump ends back at
    // height 0.
    top = std::max(top, fruit->transform().position().y);
  });
  h.Advance(1.1);
  EXPECT_EQ(fruit->transform().position(), (Vec3{4, 0, 0}));
  EXPECT_NEAR(top, 2, 0.01f);
}

TEST(Tween, AFailingCallbackEndsOnlyItsOwnTween) {
  Harness h;
  SceneObject* o = Make("O");
  tween::MoveX(o->transform(), 1, 0.1f).OnUpdate([] { throw std::runtime_error("boom"); });
  Tween other = tween::MoveY(o->transform(), 1, 0.3f);
  h.Advance(0.5);
  // The callback would throw on every update; a single log entry shows that its tween ended at the
  // first throw.
  EXPECT_EQ(h.CountLogs("boom"), 1);
  EXPECT_EQ(o->transform().position().y, 1);
  EXPECT_TRUE(other.IsComplete());
  // Setting an ease by an unknown name throws, whereas ParseEase reports it by returning false.
  EXPECT_THROW(tween::Call(0, [] {}).SetEase("NoSuchEase"), ArgumentException);
}

TEST(Tween, DelayedCallRunsOnceAfterItsDelay) {
  Harness h;
  int calls = 0;
  tween::Call(0.5f, [&] { ++calls; });
  h.Advance(0.4);
  EXPECT_EQ(calls, 0);
  h.Advance(0.2);
  EXPECT_EQ(calls, 1);
  h.Advance(1);
  // A further second passes to show that the call does not repeat.
  EXPECT_EQ(calls, 1);
}
