// Collider shapes and body values come from scene files and game code: NaN, infinities, negative sizes
// and huge numbers are refused (the value stays, with a warning) or clamped, and the world steps on.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "engine/core/log.h"
#include "engine/core/scene_loader.h"
#include "engine/physics/physics2d.h"
#include "engine/testing/harness.h"
#include "physics_test_util.h"

using namespace engine;
using namespace physics_test;

namespace {

// Feeds bad numbers to collider and body setters, directly and through a scene file, and checks
// what the values become and that the simulation stays finite. The two table tests build a fresh
// World for each case, clear the log, apply one setter and then compare values, count warnings and
// step on. Refused values must leave the old state in place, while huge but finite ones end at a
// limit of 100,000. The last test loads the bad values with SceneLoader and separates what the
// setters log from what the loader reports as a content problem.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr int kWarning = static_cast<int>(LogType::Warning);

// One NaN or infinite component is enough to make this false.
bool Finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// A falling box with a body, a ball resting on a floor: each case sets one bad value on one of them.
struct World {
  // Members are initialised in the order they are declared, so the harness must stay first: the
  // objects below are created while it exists, and it is destroyed last. The body and shape
  // pointers likewise depend on the objects declared above them.
  engine::testing::Harness h;
  SceneObject* floor = Box("Floor", {0, -2}, {20, 1});
  SceneObject* box = Box("Box", {0, 2}, {1, 1});
  SceneObject* ball = Circle("Ball", {3, 2}, 0.5f);
  Rigidbody2D* body = box->AddComponent<Rigidbody2D>();
  BoxCollider2D* boxShape = box->GetComponent<BoxCollider2D>();
  CircleCollider2D* ballShape = ball->GetComponent<CircleCollider2D>();
  // The step runs before a case sets its value, so the bad input meets bodies that have already
  // been through the simulation.
  World() {
    ball->AddComponent<Rigidbody2D>();
    h.Step();
  }
  // What the setters may change; equal before and after a refused value.
  std::string State() const {
    // Joining the values into one text lets a single comparison cover them, and a failure prints
    // both sides in full. A NaN that got through would print as text that differs from the earlier
    // number.
    std::ostringstream s;
    s << boxShape->size().x << "," << boxShape->size().y << " " << boxShape->offset().x << "," << boxShape->offset().y
      << " " << boxShape->friction() << " " << boxShape->bounciness() << " " << ballShape->radius() << " "
      << ballShape->offset().x << " " << body->mass() << " " << body->gravityScale() << " " << body->drag() << " "
      << body->angularDrag() << " " << body->velocity().x << "," << body->velocity().y << " " << body->angularVelocity();
    return s.str();
  }
};

TEST(ShapesInvalidInput, ValuesThatAreNoNumbersOrNoSizesAreRefusedAndTheWorldStepsOn) {
  struct Case {
    const char* name;
    // Takes the World as a parameter, so one table serves all cases while each runs on a world of
    // its own.
    std::function<void(World&)> set;
  };
  // Where a setter takes a vector, one bad component must refuse the whole call. The force at a
  // NaN point goes further: the force itself is finite, yet nothing may change.
  const std::vector<Case> cases = {
      {"box size NaN", [](World& w) { w.boxShape->SetSize({kNaN, 1}); }},
      {"box size infinite", [](World& w) { w.boxShape->SetSize({1, kInf}); }},
      {"box size negative", [](World& w) { w.boxShape->SetSize({-1, 1}); }},
      {"box size both negative", [](World& w) { w.boxShape->SetSize({-2, -0.5f}); }},
      {"box offset NaN", [](World& w) { w.boxShape->SetOffset({kNaN, 0}); }},
      {"box offset infinite", [](World& w) { w.boxShape->SetOffset({0, -kInf}); }},
      {"friction NaN", [](World& w) { w.boxShape->SetFriction(kNaN); }},
      {"bounciness NaN", [](World& w) { w.boxShape->SetBounciness(kNaN); }},
      {"circle radius NaN", [](World& w) { w.ballShape->SetRadius(kNaN); }},
      {"circle radius infinite", [](World& w) { w.ballShape->SetRadius(kInf); }},
      {"circle radius negative", [](World& w) { w.ballShape->SetRadius(-0.5f); }},
      {"circle offset NaN", [](World& w) { w.ballShape->SetOffset({0, kNaN}); }},
      {"mass NaN", [](World& w) { w.body->SetMass(kNaN); }},
      {"mass infinite", [](World& w) { w.body->SetMass(kInf); }},
      {"gravity scale NaN", [](World& w) { w.body->SetGravityScale(kNaN); }},
      {"drag infinite", [](World& w) { w.body->SetDrag(kInf); }},
      {"angular drag NaN", [](World& w) { w.body->SetAngularDrag(kNaN); }},
      {"velocity NaN", [](World& w) { w.body->SetVelocity({kNaN, 0}); }},
      {"velocity infinite", [](World& w) { w.body->SetVelocity({0, -kInf}); }},
      {"angular velocity NaN", [](World& w) { w.body->SetAngularVelocity(kNaN); }},
      {"position NaN", [](World& w) { w.body->SetPosition({kNaN, 0}); }},
      {"rotation infinite", [](World& w) { w.body->SetRotation(kInf); }},
      {"force NaN", [](World& w) { w.body->AddForce({kNaN, 0}); }},
      {"impulse infinite", [](World& w) { w.body->AddForce({kInf, 0}, ForceMode2D::Impulse); }},
      {"force at a NaN point", [](World& w) { w.body->AddForceAtPosition({1, 0}, {kNaN, 0}); }},
      {"torque NaN", [](World& w) { w.body->AddTorque(kNaN, ForceMode2D::Impulse); }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    World w;
    // The baseline is read after the constructor's step, because the box may already have picked
    // up speed and moved from its starting point.
    const std::string before = w.State();
    const Vec3 boxAt = w.box->transform().position();
    // Drops what was logged during setup, so the count below belongs to this setter alone.
    w.h.ClearLogs();
    k.set(w);
    EXPECT_EQ(w.State(), before);
    EXPECT_EQ(w.box->transform().position(), boxAt);
    // NaN and infinity are reported with the first wording, negative sizes with the second. The
    // sum must be exactly 1, so a refusal is neither silent nor logged twice, even when both
    // components are bad as in (-2, -0.5).
    EXPECT_EQ(w.h.CountLogs("not a finite number, ignored", kWarning) + w.h.CountLogs("is no size, ignored", kWarning), 1);
    // A bad force or torque might show only once a step uses it, so equal state right after the
    // call is not enough.
    w.h.Step(30);
    for (SceneObject* o : {w.box, w.ball}) {
      EXPECT_TRUE(Finite(o->transform().position())) << o->name();
      EXPECT_TRUE(std::isfinite(o->transform().rotation())) << o->name();
    }
    // The box still falls onto the floor and is still found where it is.
    EXPECT_LT(w.box->transform().position().y, boxAt.y);
    EXPECT_FALSE(Physics2D::OverlapPointAll(w.box->transform().position().xy()).empty());
  }
}

// The huge values are still finite floats (3e38 is just under the float maximum of about 3.4e38),
// so they are clamped rather than refused. The clamp keeps the sign and leaves the other component
// alone: (-1e20, 2) becomes (-100000, 2). Zero counts as a size and stays zero.
TEST(ShapesInvalidInput, HugeSizesAndOffsetsAreClampedAndZeroSizesKept) {
  struct Case {
    const char* name;
    std::function<void(World&)> set;
    std::function<bool(const World&)> expected;
  };
  const std::vector<Case> cases = {
      {"box size huge", [](World& w) { w.boxShape->SetSize({1e30f, 1}); },
       [](const World& w) { return w.boxShape->size() == Vec2{100'000.0f, 1}; }},
      {"circle radius huge", [](World& w) { w.ballShape->SetRadius(3e38f); },
       [](const World& w) { return w.ballShape->radius() == 100'000.0f; }},
      // On a collider without a body: far from a moving body's centre the mass computation loses
      // its precision long before this length.
      {"offset huge", [](World& w) { w.floor->GetComponent<BoxCollider2D>()->SetOffset({-1e20f, 2}); },
       [](const World& w) { return w.floor->GetComponent<BoxCollider2D>()->offset() == Vec2{-100'000.0f, 2}; }},
      {"box size zero", [](World& w) { w.boxShape->SetSize({0, 0}); },
       [](const World& w) { return w.boxShape->size() == Vec2{0, 0}; }},
      {"circle radius zero", [](World& w) { w.ballShape->SetRadius(0); },
       [](const World& w) { return w.ballShape->radius() == 0; }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    World w;
    w.h.ClearLogs();
    k.set(w);
    EXPECT_TRUE(k.expected(w)) << w.State();
    // At most one, because the zero cases have nothing to clamp.
    EXPECT_LE(w.h.CountLogs("clamped", kWarning), 1);
    w.h.Step(30);
    // Only finite positions are required here. The offset case carries the floor's collider far
    // away, so the bodies have nothing to land on.
    for (SceneObject* o : {w.box, w.ball}) EXPECT_TRUE(Finite(o->transform().position())) << o->name();
  }
}

// The same values written in a scene file go through the same setters.
TEST(ShapesInvalidInput, BadShapesInSceneFilesAreRefusedWithAWarning) {
  engine::testing::Harness h;
  // The top level is the array itself, so it goes to the loader without picking out "objects".
  // 1e39 fits a double but is beyond the range of a float.
  const Json objects = Json::parse(R"([
    {"name": "B", "components": [{"type": "BoxCollider2D", "size": [-1, 2], "offset": [0.5, 0]}]},
    {"name": "C", "components": [{"type": "CircleCollider2D", "radius": -3},
                                  {"type": "Rigidbody2D", "velocity": [1, 1e39], "mass": 2}]}
  ])");
  std::vector<ContentProblem> problems;
  SceneLoader::Options build;
  const auto roots = SceneLoader::Build(objects, "scenes/Shapes.json", build, problems);
  ASSERT_EQ(roots.size(), 2u);
  // The refused size leaves the 1 by 1 default, while the valid offset of the same component is
  // still applied.
  EXPECT_EQ(roots[0]->GetComponent<BoxCollider2D>()->size(), Vec2(1, 1));
  EXPECT_EQ(roots[0]->GetComponent<BoxCollider2D>()->offset(), Vec2(0.5f, 0));
  EXPECT_EQ(roots[1]->GetComponent<CircleCollider2D>()->radius(), 0.5f);
  // The valid x of 1 is dropped together with the bad y, but the mass beside it is kept. This is
  // read before any step, so gravity has not yet changed the velocity.
  EXPECT_EQ(roots[1]->GetComponent<Rigidbody2D>()->velocity(), Vec2(0, 0));
  EXPECT_FLOAT_EQ(roots[1]->GetComponent<Rigidbody2D>()->mass(), 2);
  EXPECT_EQ(h.CountLogs("BoxCollider2D on B: size (-1.000000, 2.000000) is no size, ignored", kWarning), 1);
  EXPECT_EQ(h.CountLogs("CircleCollider2D on C: radius -3.000000 is no size, ignored", kWarning), 1);
  // The negative sizes appear only as logged warnings; the velocity is the one value that the
  // loader itself reports.
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(problems[0].field, "velocity");
  h.Step(10);
  EXPECT_TRUE(Finite(roots[1]->transform().position()));
}

}  // namespace
