// The lifecycle of components and the order of one frame.
#include <gtest/gtest.h>

#include "engine/core/scene.h"
#include "engine/core/scene_loader.h"
#include "engine/core/time.h"
#include "engine/testing/harness.h"
#include "test_components.h"

using namespace engine;
using coretest::Journal;
using coretest::Recorder;

namespace {

// Fixture for the lifecycle tests: components write their callbacks into the shared Journal(), the
// harness steps frames, and the tests compare the journal with the expected order. Each test gets
// its own harness.
class Lifecycle : public ::testing::Test {
 protected:
  // Runs after h is constructed, so entries from an earlier test or from the construction itself
  // are gone before the test body starts.
  void SetUp() override { Journal().clear(); }
  Harness h;
};

// Records the phase each hook runs in, by frame.
class PhaseProbe : public Component {
 public:
  void Start() override { Journal().push_back("Start"); }
  void FixedUpdate() override { Journal().push_back("Fixed"); }
  void Update() override {
    Journal().push_back("Update");
    // Queues the three delayed entries once. Without the guard, the second frame would queue them
    // again and add another "Routine end of frame" to the journal.
    if (!started_) {
      started_ = true;
      StartRoutine(Next());
      StartRoutine(End());
      // A zero delay still does not call inline: the entry appears in the next frame, after the
      // resumed routine.
      Invoke([] { Journal().push_back("Invoke"); }, 0);
    }
  }
  void LateUpdate() override { Journal().push_back("Late"); }
  Routine Next() {
    co_yield wait::NextFrame{};
    Journal().push_back("Routine next frame");
  }
  Routine End() {
    co_yield wait::EndOfFrame{};
    Journal().push_back("Routine end of frame");
  }
  bool started_ = false;
};

TEST_F(Lifecycle, AwakeRunsInsideAddComponentAndStartBeforeFirstUpdateNeverInside) {
  SceneObject* o = h.Create("A");
  auto* r = o->AddComponent<Recorder>();
  EXPECT_EQ(Journal(), (std::vector<std::string>{"Awake rec", "OnEnable rec"}));
  ASSERT_NE(r, nullptr);
  h.Step();
  EXPECT_EQ(Journal(), (std::vector<std::string>{"Awake rec", "OnEnable rec", "Start rec", "Update rec", "LateUpdate rec"}));
}

TEST_F(Lifecycle, FramePhasesRunInTheDocumentedOrder) {
  // A frame lasts 1/60 s, about 0.0167, so 0.016 fits once, and the leftover of about 0.0007 a
  // frame cannot make up a second step within two frames.
  Time::SetFixedDeltaTime(0.016f);  // one fixed step in each of the first frames
  h.Create("P")->AddComponent<PhaseProbe>();
  h.Step();
  h.Step();
  const std::vector<std::string> expected{
      "Start", "Update", "Late", "Routine end of frame",             // frame 1: no FixedUpdate before Start
      "Fixed", "Update", "Routine next frame", "Invoke", "Late"};  // frame 2: next frame, then delayed calls
  EXPECT_EQ(Journal(), expected);
}

TEST_F(Lifecycle, InactiveObjectAwakesOnFirstActivation) {
  SceneObject* parent = h.Create("Parent");
  parent->SetActive(false);
  SceneObject* child = h.Create("Child");
  child->transform().SetParent(&parent->transform());
  // The child is active itself, but its parent is not, so even Awake is held back until the parent
  // is activated.
  child->AddComponent<Recorder>();
  h.Step();
  EXPECT_TRUE(Journal().empty());
  parent->SetActive(true);
  EXPECT_EQ(Journal(), (std::vector<std::string>{"Awake rec", "OnEnable rec"}));
  h.Step();
  // Entries 0 and 1 are the Awake and OnEnable checked above; Start waits for the next step.
  EXPECT_EQ(Journal()[2], "Start rec");
}

class SelfDestroyer : public Component {
 public:
  void Awake() override { DestroyImmediate(this); }
  void Start() override { Journal().push_back("Start destroyer"); }
  void Update() override { Journal().push_back("Update destroyer"); }
};

TEST_F(Lifecycle, ComponentDestroyedInItsOwnAwakeNeverStarts) {
  SceneObject* o = h.Create("A");
  // The component is already gone when AddComponent returns, so the caller gets null instead of a
  // dangling pointer.
  EXPECT_EQ(o->AddComponent<SelfDestroyer>(), nullptr);
  EXPECT_EQ(o->GetComponent<SelfDestroyer>(), nullptr);
  h.Step(3);
  EXPECT_TRUE(Journal().empty());
}

// Registered, so that a scene file can hold it: removes itself while the scene is being built.
class BuildSelfDestroyer : public Component {
 public:
  void Awake() override { DestroyImmediate(this); }
  void Start() override { Journal().push_back("Start destroyer"); }
};
// Lets the scene loader create the component from the "type" string used in the test below.
ENGINE_COMPONENT(BuildSelfDestroyer, Component)

TEST_F(Lifecycle, SelfDestroyingComponentInABuiltSceneLeavesItsNeighboursRunning) {
  // Where the self-destroyer sits among the object's components, and what every neighbour must do.
  const std::vector<std::vector<std::string>> cases{
      {"X", "A", "B"}, {"A", "X", "B"}, {"A", "B", "X"}, {"X", "X", "A"}, {"X", "A", "X", "B"}};
  // For X, A, B the labels are A and B, and the journal must hold eight entries, none from X. A
  // neighbour that was skipped or called twice because the component list shrank during the build
  // would show up here.
  for (const auto& order : cases) {
    Journal().clear();
    Json components = Json::array();
    std::vector<std::string> labels;
    for (const auto& slot : order) {
      if (slot == "X") {
        components.push_back({{"type", "BuildSelfDestroyer"}});
      } else {
        components.push_back({{"type", "Recorder"}, {"label", slot}});
        labels.push_back(slot);
      }
    }
    std::vector<ContentProblem> problems;
    SceneLoader::Options options;
    auto roots = SceneLoader::Build(Json{{"name", "O"}, {"components", components}}, "test", options, problems);
    ASSERT_EQ(roots.size(), 1u);
    EXPECT_TRUE(problems.empty());
    h.Step();
    std::vector<std::string> expected;
    // Awake and OnEnable run as a pair for each component, giving Awake A, OnEnable A, Awake B,
    // OnEnable B. The later phases instead pass over all components before the next phase begins.
    for (const auto& l : labels) expected.insert(expected.end(), {"Awake " + l, "OnEnable " + l});
    for (const auto& l : labels) expected.push_back("Start " + l);
    for (const auto& l : labels) expected.push_back("Update " + l);
    for (const auto& l : labels) expected.push_back("LateUpdate " + l);
    std::string where;
    for (const auto& slot : order) where += slot;
    EXPECT_EQ(Journal(), expected) << where;
    EXPECT_EQ(roots[0]->GetComponents<Recorder>().size(), labels.size()) << where;
    // Otherwise this case's recorders would also write during the next case's step. Anything
    // journaled by the destruction is cleared at the top of the loop.
    DestroyImmediate(roots[0]);
  }
}

TEST_F(Lifecycle, DisabledComponentGetsNoUpdateButKeepsItsRoutines) {
  struct Ticker : Component {
    int ticks = 0;
    Routine Count() {
      for (;;) {
        ++ticks;
        // Yielding null resumes in the next frame, so ticks counts one per frame.
        co_yield nullptr;
      }
    }
  };
  SceneObject* o = h.Create("A");
  auto* r = o->AddComponent<Recorder>();
  auto* t = o->AddComponent<Ticker>();
  t->StartRoutine(t->Count());
  h.Step();
  Journal().clear();
  r->SetEnabled(false);
  t->SetEnabled(false);
  h.Step(3);
  EXPECT_EQ(Journal(), (std::vector<std::string>{"OnDisable rec"}));
  // StartRoutine runs the first pass at once (1), the step before disabling adds one (2), and the
  // three steps after it bring the count to 5.
  EXPECT_EQ(t->ticks, 5);  // disabling does not stop routines
  o->SetActive(false);     // deactivating does
  h.Step(3);
  EXPECT_EQ(t->ticks, 5);
}

TEST_F(Lifecycle, RefsReadNullOnceDestroyedAtTheEndOfTheFrame) {
  SceneObject* o = h.Create("A");
  Ref<SceneObject> ref(o);
  Ref<Recorder> rec(o->AddComponent<Recorder>());
  Destroy(o);
  EXPECT_TRUE(ref);  // deferred: still there until the end of the frame
  h.Step();
  EXPECT_FALSE(ref);
  EXPECT_FALSE(rec);
  EXPECT_EQ(rec.get(), nullptr);
  // Member access through a dead Ref throws instead of touching the destroyed component.
  EXPECT_THROW(rec->label, NullReferenceException);
  EXPECT_EQ(Journal().back(), "OnDestroy rec");

  SceneObject* b = h.Create("B");
  Ref<SceneObject> bref(b);
  // Unlike Destroy, this takes effect without a step, so the Ref reads null right away.
  DestroyImmediate(b);
  EXPECT_FALSE(bref);
}

TEST_F(Lifecycle, DestroyAfterDelayUsesGameTime) {
  Ref<SceneObject> ref(h.Create("A"));
  Destroy(ref.get(), 0.5f);
  // 0.4 s is short of the 0.5 s delay; the further 0.2 s makes 0.6 and passes it.
  h.Advance(0.4);
  EXPECT_TRUE(ref);
  h.Advance(0.2);
  EXPECT_FALSE(ref);
}

TEST_F(Lifecycle, HierarchyQueriesAndReparenting) {
  SceneObject* root = h.Create("Root");
  SceneObject* a = h.Create("A");
  SceneObject* b = h.Create("B");
  a->transform().SetParent(&root->transform());
  b->transform().SetParent(&a->transform());
  b->SetActive(false);
  auto* rb = b->AddComponent<Recorder>();
  rb->label = "b";
  auto* rr = root->AddComponent<Recorder>();

  // b is inactive, so its recorder counts only when inactive objects are asked for with true.
  EXPECT_EQ(root->GetComponentsInChildren<Recorder>().size(), 1u);
  EXPECT_EQ(root->GetComponentsInChildren<Recorder>(true).size(), 2u);
  // The search starts at the object itself: b finds its own recorder, while a has none and climbs
  // to the root.
  EXPECT_EQ(b->GetComponentInParent<Recorder>(), rb);
  EXPECT_EQ(a->GetComponentInParent<Recorder>(), rr);
  EXPECT_EQ(root->transform().Find("A/B"), &b->transform());
  EXPECT_EQ(b->path(), "Root/A/B");
  EXPECT_EQ(root->GetComponent("Recorder"), rr);
  EXPECT_EQ(root->GetComponent("Component"), rr);  // a base type name matches

  // Re-parenting keeps the world position by default, or the local one when asked.
  root->transform().SetPosition({10, 0, 0});
  root->transform().SetLocalScale({2, 2, 1});
  SceneObject* c = h.Create("C");
  c->transform().SetPosition({4, 4, 0});
  c->transform().SetParent(&root->transform());
  // The world position stays at 4, so the local one is (4 - 10) / 2 = -3 under a root at 10 with
  // scale 2. The world scale stays 1 as well, which takes a local scale of 0.5.
  EXPECT_NEAR(c->transform().position().x, 4, 1e-5);
  EXPECT_NEAR(c->transform().localPosition().x, -3, 1e-5);
  EXPECT_NEAR(c->transform().lossyScale().x, 1, 1e-5);
  SceneObject* d = h.Create("D");
  d->transform().SetPosition({1, 1, 0});
  d->transform().SetParent(&root->transform(), false);
  // With false the local position stays 1, so the world position becomes 10 + 2 * 1 = 12.
  EXPECT_NEAR(d->transform().position().x, 12, 1e-5);
  // c is already a child of root, so this would close a cycle in the hierarchy.
  EXPECT_THROW(root->transform().SetParent(&c->transform()), InvalidOperationException);

  // Children keep their order and can be moved in it.
  c->transform().SetAsFirstSibling();
  EXPECT_EQ(root->children().front(), c);
  EXPECT_EQ(root->GetOrAddComponent<Recorder>(), rr);
}

TEST_F(Lifecycle, RotationReadsBackInZeroTo360) {
  SceneObject* p = h.Create("P");
  SceneObject* c = h.Create("C");
  c->transform().SetParent(&p->transform());
  p->transform().SetLocalRotation(-90);
  c->transform().SetLocalRotation(-45);
  // The angles add up to -135, which reads back as -135 + 360 = 225.
  EXPECT_FLOAT_EQ(c->transform().rotation(), 225);
}

class Thrower : public Component {
 public:
  void Update() override { throw ArgumentException("broken", "what"); }
};

TEST_F(Lifecycle, AnExceptionInOneCallbackIsLoggedAndTheFrameGoesOn) {
  // Created ahead of the recorder, so that with updates in creation order the recorder's entry
  // shows the frame went on past the exception.
  h.Create("T")->AddComponent<Thrower>();
  h.Create("R")->AddComponent<Recorder>();
  h.Step();
  EXPECT_EQ(h.CountLogs("broken (Parameter 'what')", static_cast<int>(LogType::Exception)), 1);
  EXPECT_NE(std::find(Journal().begin(), Journal().end(), "Update rec"), Journal().end());
}

}  // namespace
