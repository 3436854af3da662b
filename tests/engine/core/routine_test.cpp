// Timed routines and delayed calls.
#include <gtest/gtest.h>

#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/testing/harness.h"

using namespace engine;

namespace {

// Host supplies coroutines that record how far they got, and the tests drive them through the
// harness frame by frame or, once, by hand. StartRoutine runs a routine up to its first wait at
// once; later parts run as the harness steps. The tests count those parts to pin down when a
// routine resumes and what ends it: its handle, an exception, or its owner being destroyed or
// deactivated.
class Host : public Component {
 public:
  std::vector<std::string> log;

  Routine Steps() {
    log.push_back("first");
    co_yield nullptr;
    log.push_back("second");
    co_yield wait::EndOfFrame{};
    log.push_back("third");
  }
  // The coroutine keeps only a reference to the list, so the caller's variable must outlive the
  // routine.
  Routine TwoEnds(std::vector<std::int64_t>& frames) {
    co_yield wait::EndOfFrame{};
    frames.push_back(Time::frameCount());
    co_yield wait::EndOfFrame{};
    frames.push_back(Time::frameCount());
  }
  Routine Forever(int& n) {
    for (;;) {
      ++n;
      co_yield nullptr;
    }
  }
  Routine Throws(int& n) {
    ++n;
    co_yield nullptr;
    throw std::runtime_error("routine failed");
  }
  Routine Child(std::vector<std::string>& out) {
    out.push_back("child start");
    co_yield wait::Seconds{0.1f};
    out.push_back("child end");
  }
  Routine Parent(std::vector<std::string>& out) {
    out.push_back("parent start");
    // Yielding another routine makes this one wait until that one has ended.
    co_yield Child(out);
    out.push_back("parent end");
  }
  Routine Waits(float& scaledAt, float& realAt) {
    co_yield wait::Seconds{0.5f};
    scaledAt = Time::time();
    co_yield wait::RealSeconds{0.5f};
    realAt = Time::unscaledTime();
  }
};

class Routines : public ::testing::Test {
 protected:
  // Members are built in declaration order, and host is created through h, so h must stay first.
  Harness h;
  Host* host = h.Create("Host")->AddComponent<Host>();
};

TEST_F(Routines, StartRunsToTheFirstWaitAtOnce) {
  host->StartRoutine(host->Steps());
  EXPECT_EQ(host->log, (std::vector<std::string>{"first"}));
  h.Step();
  // One step gives two entries: the null wait ends during the frame, and the end-of-frame wait
  // that follows it ends in that same frame.
  EXPECT_EQ(host->log, (std::vector<std::string>{"first", "second", "third"}));
}

TEST_F(Routines, TwoEndOfFrameWaitsSpanTwoFrames) {
  std::vector<std::int64_t> frames;
  h.Step();
  const auto start = Time::frameCount();
  host->StartRoutine(host->TwoEnds(frames));
  h.Step(3);
  // If start is N, the waits end in frames N+1 and N+2; the third step adds nothing, as the
  // routine is over.
  EXPECT_EQ(frames, (std::vector<std::int64_t>{start + 1, start + 2}));
}

TEST_F(Routines, RoutinesDieWithTheirOwnerAndByHandle) {
  int a = 0, b = 0;
  RoutineHandle ha = host->StartRoutine(host->Forever(a));
  Host* other = h.Create("Other")->AddComponent<Host>();
  other->StartRoutine(other->Forever(b));
  h.Step(2);
  host->StopRoutine(ha);
  Destroy(&other->sceneObject());
  h.Step(3);
  // One count from the start plus two steps makes 3; the three steps after the stop add none.
  EXPECT_EQ(a, 3);
  EXPECT_EQ(b, 4);  // its last step ran in the frame it was destroyed in
  host->StopRoutine(ha);  // stopping an ended routine does nothing
}

TEST_F(Routines, AnExceptionEndsOnlyTheRoutineThatThrewIt) {
  int thrower = 0, runner = 0;
  host->StartRoutine(host->Throws(thrower));
  host->StartRoutine(host->Forever(runner));
  h.Step(3);
  EXPECT_EQ(thrower, 1);
  // One count at the start and one in each of three steps, undisturbed by the throw in the first
  // of them.
  EXPECT_EQ(runner, 4);
  EXPECT_EQ(h.CountLogs("routine failed", static_cast<int>(LogType::Exception)), 1);
}

TEST_F(Routines, NestedRoutinesAreAwaitedToCompletion) {
  std::vector<std::string> out;
  host->StartRoutine(host->Parent(out));
  EXPECT_EQ(out, (std::vector<std::string>{"parent start", "child start"}));
  h.Advance(0.2);
  EXPECT_EQ(out, (std::vector<std::string>{"parent start", "child start", "child end", "parent end"}));
}

TEST_F(Routines, ScaledWaitsStopWithTheClockAndRealWaitsDoNot) {
  float scaledAt = -1, realAt = -1;
  host->StartRoutine(host->Waits(scaledAt, realAt));
  h.Advance(0.55);
  EXPECT_GE(scaledAt, 0.5f);
  Time::SetTimeScale(0);
  // With the scale at 0 game time stands still, so only the real-time wait can end during these
  // steps.
  h.Step(40);
  EXPECT_GT(realAt, 0);
  Time::SetTimeScale(1);
}

TEST_F(Routines, ABareStepLoopIgnoresWhatTheRoutineWaitsFor) {
  // A detached runner steps once per frame whatever the routine asks for.
  float scaledAt = -1, realAt = -1;
  Routine detached = host->Waits(scaledAt, realAt);
  EXPECT_TRUE(detached.Step());  // up to "wait 0.5 s"
  EXPECT_TRUE(detached.Step());  // the wait is ignored
  // It began as -1, so 0 proves the line after the ignored wait ran, with game time still at 0.
  EXPECT_FLOAT_EQ(scaledAt, 0);
  EXPECT_FALSE(detached.Step());
  EXPECT_TRUE(detached.done());
}

TEST_F(Routines, DeactivatingTheOwnerStopsItsRoutines) {
  int n = 0;
  host->StartRoutine(host->Forever(n));
  host->sceneObject().SetActive(false);
  h.Step(3);
  EXPECT_EQ(n, 1);
  EXPECT_FALSE(host->StartRoutine(host->Forever(n)));  // cannot start on an inactive object
}

TEST_F(Routines, DelayedCallsRunInGameTimeRepeatAndCancel) {
  int once = 0, repeated = 0;
  host->Invoke([&] { ++once; }, 0.25f);
  host->InvokeRepeating([&] { ++repeated; }, 0.1f, 0.1f);
  h.Advance(0.2);
  EXPECT_EQ(once, 0);
  h.Advance(0.1);
  EXPECT_EQ(once, 1);
  // Calls fall due at about 0.1, 0.2 and 0.3 s; asking for two leaves room for frame rounding near
  // 0.3.
  EXPECT_GE(repeated, 2);
  host->CancelInvoke();
  const int before = repeated;
  h.Advance(0.5);
  EXPECT_EQ(repeated, before);
  EXPECT_FALSE(host->IsInvoking());
}

}  // namespace
