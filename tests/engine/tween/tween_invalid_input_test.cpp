// Tween values come from scene fields and game code: end values, from values and delays that are no
// finite number are refused (the target keeps its value, with a warning); durations, loops, path
// resolutions and hop counts out of range are clamped, and the frame goes on.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <limits>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/testing/harness.h"
#include "engine/tween/tweens.h"

using namespace engine;
using Harness = engine::testing::Harness;

namespace {

// Feeds NaN, infinities and extreme counts into the tween functions and checks that the frame loop
// carries on with finite values. Two tests are tables of named cases, where each case is a
// function that starts one tween on a fresh scene, followed by 40 frames and a comparison with the
// expected outcome. The last test checks counting, killing and finishing with thousands of tweens
// at once. All three share a scene type that sets up one object at a known position.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr int kWarning = static_cast<int>(LogType::Warning);

// Looks at each number on its own, since comparisons with NaN are false and a plain range check
// could mislead.
bool Finite(const Transform& t) {
  const Vec3 p = t.position(), s = t.localScale();
  return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z) && std::isfinite(s.x) && std::isfinite(s.y) &&
         std::isfinite(t.rotation());
}

// Members are initialised in the order they are declared, so the harness must stay above the
// object that is created after it.
struct Scene {
  Harness h;
  SceneObject* o = SceneObject::Create("Piece");
  float value = 2;
  Color tint = Color::White();
  // The start at x = 1 is what later checks expect of a target that was not moved.
  Scene() {
    o->transform().SetPosition({1, 2, 0});
    h.Step();
  }
  // Writes the watched values as text so that one comparison covers them all. As text a NaN is
  // also equal to itself, which it would not be as a float.
  std::string State() const {
    const Transform& t = o->transform();
    return std::to_string(t.position().x) + "," + std::to_string(t.position().y) + " " + std::to_string(t.rotation()) +
           " " + std::to_string(t.localScale().x) + " " + std::to_string(value) + " " + std::to_string(tint.a);
  }
};

TEST(TweenInvalidInput, EndAndFromValuesThatAreNoNumbersAreRefusedAndTheTargetKeepsItsValue) {
  struct Case {
    const char* name;
    // A function rather than a finished tween, so that nothing starts until the case has its own
    // scene.
    std::function<Tween(Scene&)> start;
    const char* warning;
  };
  // This text is also expected when tween::Value is given an infinite start, as both numbers are
  // passed in the same call.
  const char* kEnd = "the end value is not a finite number";
  const std::vector<Case> cases = {
      {"move to NaN", [](Scene& s) { return tween::Move(s.o->transform(), {kNaN, 0, 0}, 0.5f); }, kEnd},
      {"move x to infinity", [](Scene& s) { return tween::MoveX(s.o->transform(), kInf, 0.5f); }, kEnd},
      {"local move y to -infinity", [](Scene& s) { return tween::LocalMoveY(s.o->transform(), -kInf, 0.5f); }, kEnd},
      {"scale to NaN", [](Scene& s) { return tween::Scale(s.o->transform(), kNaN, 0.5f); }, kEnd},
      {"rotate to infinity", [](Scene& s) { return tween::Rotate(s.o->transform(), kInf, 0.5f); }, kEnd},
      {"rotate beyond 360 to NaN",
       [](Scene& s) { return tween::LocalRotate(s.o->transform(), kNaN, 0.5f, RotateMode::Beyond360); }, kEnd},
      {"path through a NaN waypoint",
       [](Scene& s) { return tween::Path(s.o->transform(), {{0, 0, 0}, {kNaN, 1, 0}}, 0.5f); }, kEnd},
      {"jump of infinite height", [](Scene& s) { return tween::Jump(s.o->transform(), {3, 0, 0}, kInf, 2, 0.5f); }, kEnd},
      {"value to NaN",
       [](Scene& s) { return tween::Value(0, kNaN, 0.5f, [&s](float v) { s.value = v; }, s.o); }, kEnd},
      {"value from infinity",
       [](Scene& s) { return tween::Value(kInf, 1, 0.5f, [&s](float v) { s.value = v; }, s.o); }, kEnd},
      {"colour to NaN alpha",
       [](Scene& s) {
         // Only alpha is bad here; one component that is not finite is enough to refuse the whole
         // colour.
         return tween::To([&s] { return s.tint; }, [&s](Color c) { s.tint = c; }, Color(1, 1, 1, kNaN), 0.5f, s.o);
       },
       kEnd},
      {"from NaN", [](Scene& s) { return tween::MoveX(s.o->transform(), 3, 0.5f).From(kNaN); },
       "from value is not a finite number"},
      {"from an infinite vector",
       [](Scene& s) { return tween::Move(s.o->transform(), {3, 3, 0}, 0.5f).From(Vec3{0, kInf, 0}); },
       "from value is not a finite number"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Scene s;
    const std::string before = s.State();
    // Clears what the set-up may have logged, so the count below belongs to this case alone.
    s.h.ClearLogs();
    Tween t = k.start(s);
    // Compared before any frame has run, because a From value would otherwise be written at once.
    EXPECT_EQ(s.State(), before);
    EXPECT_EQ(s.h.CountLogs(k.warning, kWarning), 1);
    // At 60 frames a second this is about 0.67 seconds, longer than the 0.5 second tweens.
    s.h.Step(40);
    EXPECT_TRUE(Finite(s.o->transform()));
    EXPECT_TRUE(std::isfinite(s.value));
    EXPECT_TRUE(std::isfinite(s.tint.a));
    // The cases split by their warning: a bad end value leaves no usable tween, a bad from value
    // leaves one that runs normally.
    if (std::string(k.warning) == kEnd) {
      EXPECT_EQ(s.State(), before);
      EXPECT_FALSE(t.IsActive());
      EXPECT_FALSE(t.IsComplete());
      // A refused tween still hands out an operation that is already done, so a routine that waits
      // on it is not left hanging.
      EXPECT_TRUE(t.WaitForCompletion()->isDone());
    } else {
      EXPECT_TRUE(t.IsComplete());  // the refused from value leaves a plain tween to its end
      // Both from cases have an end value of 3 on x, so one check serves them.
      EXPECT_FLOAT_EQ(s.o->transform().position().x, 3);
    }
  }
}

// Covers numbers that are adjusted rather than refused. A duration of 1e-30 counts as none and
// ends at once even with endless loops, while 1e-6 is long enough to keep looping. That second
// case passes through some 16,667 loops in a frame of a sixtieth of a second.
TEST(TweenInvalidInput, DurationsDelaysAndLoopsOutOfRangeAreClamped) {
  struct Case {
    const char* name;
    std::function<Tween(Scene&)> start;
    // After 40 frames.
    bool complete;
    // NaN marks cases still running after 40 frames, where the position depends on the moment and
    // is not compared.
    float x;
    // Expected number of "ignored" warnings. Only the delays that are NaN or infinite produce one;
    // odd durations, loop counts and hop counts are adjusted silently.
    int warnings;
  };
  const std::vector<Case> cases = {
      {"duration NaN ends at once at its end", [](Scene& s) { return tween::MoveX(s.o->transform(), 5, kNaN); }, true, 5, 0},
      {"duration infinite ends at once", [](Scene& s) { return tween::MoveX(s.o->transform(), 5, kInf); }, true, 5, 0},
      {"duration negative ends at once", [](Scene& s) { return tween::MoveX(s.o->transform(), 5, -3); }, true, 5, 0},
      {"duration below a microsecond ends at once",
       [](Scene& s) { return tween::MoveX(s.o->transform(), 5, 1e-30f).SetLoops(-1, LoopType::Yoyo); }, true, 5, 0},
      {"a microsecond looped for ever back and forth",
       [](Scene& s) { return tween::MoveX(s.o->transform(), 5, 1e-6f).SetLoops(-1, LoopType::Yoyo); }, false, kNaN, 0},
      {"delay NaN is refused", [](Scene& s) { return tween::MoveX(s.o->transform(), 5, 0.1f).SetDelay(kNaN); }, true, 5, 1},
      {"delay infinite is refused", [](Scene& s) { return tween::MoveX(s.o->transform(), 5, 0.1f).SetDelay(kInf); }, true, 5, 1},
      {"delay negative is none", [](Scene& s) { return tween::MoveX(s.o->transform(), 5, 0.1f).SetDelay(-2); }, true, 5, 0},
      {"delayed call with an infinite delay runs at once",
       [](Scene& s) { return tween::Call(kInf, [&s] { s.o->transform().SetX(5); }, s.o); }, true, 5, 1},
      {"loops zero play once",
       [](Scene& s) { return tween::MoveX(s.o->transform(), 5, 0.1f).SetLoops(0, LoopType::Yoyo); }, true, 5, 0},
      {"loops below -1 play for ever",
       [](Scene& s) { return tween::MoveX(s.o->transform(), 5, 0.1f).SetLoops(INT_MIN); }, false, kNaN, 0},
      {"huge loop count", [](Scene& s) { return tween::MoveX(s.o->transform(), 5, 0.1f).SetLoops(INT_MAX); }, false, kNaN, 0},
      {"path with no waypoints stays",
       [](Scene& s) { return tween::Path(s.o->transform(), {}, 0.1f); }, true, 1, 0},
      {"path of a huge resolution",
       [](Scene& s) { return tween::Path(s.o->transform(), {{3, 0, 0}, {5, 0, 0}}, 0.1f, PathType::CatmullRom, INT_MAX); },
       true, 5, 0},
      {"jump of a huge hop count",
       [](Scene& s) { return tween::Jump(s.o->transform(), {5, 0, 0}, 1, INT_MAX, 0.1f); }, true, 5, 0},
      {"jump of negative hops", [](Scene& s) { return tween::Jump(s.o->transform(), {5, 0, 0}, 1, -4, 0.1f); }, true, 5, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Scene s;
    s.h.ClearLogs();
    Tween t = k.start(s);
    s.h.Step(40);
    // Checked for every case, including those whose position is not compared.
    EXPECT_TRUE(Finite(s.o->transform()));
    EXPECT_EQ(t.IsComplete(), k.complete);
    if (!std::isnan(k.x)) {
      EXPECT_NEAR(s.o->transform().position().x, k.x, 1e-4f);
    }
    EXPECT_EQ(s.h.CountLogs("is not a finite number, ignored", kWarning), k.warnings);
  }
}

// Many tweens at once, and many started and killed on one target in one frame.
TEST(TweenInvalidInput, HugeNumbersOfTweensRunAndDie) {
  // The scene's own object serves as the single crowded target, apart from the 2000 pieces.
  Scene s;
  std::vector<SceneObject*> pieces;
  for (int i = 0; i < 2000; ++i) {
    SceneObject* p = SceneObject::Create("P");
    // Each piece gets its own end height, so the last one must arrive at 1999.
    tween::MoveY(p->transform(), static_cast<float>(i), 0.2f);
    pieces.push_back(p);
  }
  for (int i = 0; i < 2000; ++i) tween::MoveX(s.o->transform(), static_cast<float>(i), 0.2f);
  // The 2000 tweens of the same property on one object are all counted: starting a new one does
  // not replace the earlier ones.
  EXPECT_EQ(tween::Count(), 4000);
  // Kill returns how many it ended, and the tweens of the pieces must not be among them.
  EXPECT_EQ(tween::Kill(*s.o), 2000);
  s.h.Step(30);
  EXPECT_EQ(tween::Count(), 0);
  EXPECT_FLOAT_EQ(pieces.back()->transform().position().y, 1999);
  // The kill came before any frame, so none of the 2000 moves had changed x from its start.
  EXPECT_FLOAT_EQ(s.o->transform().position().x, 1);
}

}  // namespace
