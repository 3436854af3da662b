// Scenes as data: the switch transaction, background loads, templates, checks.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

#include "engine/core/prefab.h"
#include "engine/core/resources.h"
#include "engine/core/scene.h"
#include "engine/core/scene_loader.h"
#include "engine/core/scene_manager.h"
#include "engine/testing/harness.h"
#include "test_components.h"

using namespace engine;
using coretest::Holder;
using coretest::Journal;
using coretest::Recorder;

namespace {

class Scenes : public ::testing::Test {
 protected:
  // The harness is a member, so it is built before SetUp runs; clearing here also drops what its
  // start may have put in the shared journal, and each test begins with an empty one.
  void SetUp() override { Journal().clear(); }
  Harness h;
};

// An absent entry gives npos, the largest size_t. EXPECT_LT on two indices therefore fails when
// its left entry is missing, and treats a missing right entry as later than everything.
size_t IndexOf(const std::string& entry) {
  auto it = std::find(Journal().begin(), Journal().end(), entry);
  return it == Journal().end() ? std::string::npos : static_cast<size_t>(it - Journal().begin());
}

TEST_F(Scenes, AllAwakesOfASceneRunBeforeAnyStartAndInactiveObjectsWait) {
  h.LoadScene("Alpha");
  EXPECT_EQ(SceneManager::activeSceneName(), "Alpha");
  // The exact list shows two things at once: Awake and OnEnable run in pairs, object by object,
  // and no Start has run by the time LoadScene returns.
  EXPECT_EQ(Journal(), (std::vector<std::string>{"Awake alpha1", "OnEnable alpha1", "Awake alpha2", "OnEnable alpha2"}));
  h.Step();
  EXPECT_LT(IndexOf("Awake alpha2"), IndexOf("Start alpha1"));
  // Checked after a frame has run, so the inactive object was not merely late: its Awake waits for
  // activation.
  EXPECT_EQ(IndexOf("Awake hidden"), std::string::npos);
}

// Moves its own object to the persistent scene in Awake, then counts how often its endless routine
// is resumed. A routine cut off by a scene switch would show as a count that stops growing.
class Survivor : public Component {
 public:
  int ticks = 0;
  void Awake() override { DontDestroyOnLoad(&sceneObject()); }
  Routine Tick() {
    for (;;) {
      ++ticks;
      co_yield nullptr;
    }
  }
};

class Watcher : public Component {
 public:
  // Must be set before Watch is started, because the routine reads it at once, inside
  // StartRoutine.
  std::shared_ptr<SceneLoadOperation> op;
  std::vector<std::string> seen;
  // Notes the active scene's name once per frame while the load is pending, then adds one closing
  // entry with the scene that is active when the operation reports done.
  Routine Watch() {
    while (!op->isDone()) {
      seen.push_back(SceneManager::activeSceneName());
      co_yield wait::EndOfFrame{};
    }
    seen.push_back("done in " + SceneManager::activeSceneName());
  }
};

TEST_F(Scenes, SwitchDestroysTheOldSceneBeforeTheNewOneIsBuiltAndSurvivorsKeepTheirRoutines) {
  h.LoadScene("Alpha");
  SceneObject* keep = h.Create("Keeper");
  auto* s = keep->AddComponent<Survivor>();
  s->StartRoutine(s->Tick());
  auto* w = keep->AddComponent<Watcher>();
  // Drops the entries from loading Alpha, so the indices compared below belong to the switches
  // alone.
  Journal().clear();
  SceneManager::LoadScene("Beta");
  EXPECT_EQ(SceneManager::activeSceneName(), "Alpha");  // never inside the requesting call
  h.Step();
  EXPECT_EQ(SceneManager::activeSceneName(), "Beta");
  EXPECT_LT(IndexOf("OnDestroy alpha2"), IndexOf("Awake beta"));
  w->op = SceneManager::LoadSceneAsync("Alpha");
  w->StartRoutine(w->Watch());
  // One entry without any Step: StartRoutine runs the body up to its first co_yield, and the
  // requested load has not replaced Beta yet.
  EXPECT_EQ(w->seen, (std::vector<std::string>{"Beta"}));
  h.StepUntil([&] { return w->op->isDone(); });
  // The operation can become done after Watch made its last check of that frame; one more frame
  // lets the routine leave its loop and add the closing entry.
  h.Step();
  EXPECT_EQ(w->seen.back(), "done in Alpha");
  EXPECT_LT(IndexOf("OnDestroy beta"), IndexOf("Awake alpha1"));
  // The raw pointer outlived two scene switches, so it is tested through Ref before being
  // dereferenced below.
  ASSERT_TRUE(Ref<Survivor>(s));
  // One tick comes from StartRoutine, one from the Step that brings in Beta and one from the last
  // Step, which makes 3; the frames spent in StepUntil vary, hence a lower bound.
  EXPECT_GE(s->ticks, 3);
  EXPECT_EQ(keep->scene(), &h.engine().persistentScene());
}

// Reads the scene's roots from its OnDestroy, and moves one of them to the surviving scene.
class RootsReader : public Component {
 public:
  // Borrowed from the test, which must keep the vector alive or reset this to null before the hook
  // can run; null makes the hook do nothing.
  std::vector<std::string>* seen = nullptr;
  bool rescue = false;
  void OnDestroy() override {
    if (!seen) return;
    std::string names;
    for (Transform* t : sceneObject().scene()->roots()) names += t->sceneObject().name() + " ";
    seen->push_back(names);
    if (!rescue) return;
    // Loops over a local copy, because DontDestroyOnLoad takes D out of the scene's root list
    // while the loop is running.
    const std::vector<Transform*> roots = sceneObject().scene()->roots();
    for (Transform* t : roots)
      if (t->sceneObject().name() == "D") DontDestroyOnLoad(&t->sceneObject());
  }
};

TEST_F(Scenes, HooksOfAGoingSceneSeeOnlyTheRootsStillThere) {
  h.LoadScene("Alpha");
  std::vector<std::string> seen;
  // These roots are added after Alpha's own, which are already gone when A's hook runs; that is
  // why the first expected list starts with A.
  for (const char* name : {"A", "B", "C", "D"}) {
    auto* r = h.Create(name)->AddComponent<RootsReader>();
    r->seen = &seen;
    r->rescue = std::string(name) == "B";
  }
  h.LoadScene("Beta");
  // Each sees itself and the roots after it; D, moved away by B's hook, is neither destroyed nor seen.
  EXPECT_EQ(seen, (std::vector<std::string>{"A B C D ", "B C D ", "C "}));
  SceneObject* d = nullptr;
  // Finding D among the persistent scene's roots proves that it was moved, not just left
  // undestroyed.
  for (Transform* t : h.engine().persistentScene().roots())
    if (t->sceneObject().name() == "D") d = &t->sceneObject();
  ASSERT_TRUE(d);
  EXPECT_TRUE(d->alive());
  // D outlives this test body, but the local vector does not. Without the reset, D's OnDestroy
  // during the fixture's teardown would write through a dangling pointer.
  d->GetComponent<RootsReader>()->seen = nullptr;
  for (Transform* t : h.engine().activeScene()->roots()) EXPECT_TRUE(t->sceneObject().alive());
}

TEST_F(Scenes, AMissingSceneFailsItsOperationAndKeepsTheCurrentOne) {
  h.LoadScene("Beta");
  auto op = SceneManager::LoadSceneAsync("NoSuchScene");
  // A failed load must still reach isDone; failure is told apart by failed(), so code waiting on
  // an operation does not wait forever.
  h.StepUntil([&] { return op->isDone(); });
  EXPECT_TRUE(op->failed());
  EXPECT_EQ(SceneManager::activeSceneName(), "Beta");
  EXPECT_EQ(h.CountLogs("Scene 'NoSuchScene' couldn't be loaded."), 1);
}

TEST_F(Scenes, TemplateReferencesPointIntoEachCopy) {
  h.LoadScene("Fields");
  auto prefab = Resources::Load<Prefab>("prefab:Thing");
  ASSERT_TRUE(prefab);

  // Compares addresses, not names, so a reference left pointing at the template or at another copy
  // fails. An ASSERT in here returns from the lambda only, and the test body goes on.
  auto check = [](SceneObject* copy) {
    ASSERT_NE(copy, nullptr);
    auto* holder = copy->GetComponent<Holder>();
    ASSERT_NE(holder, nullptr);
    ASSERT_TRUE(holder->other);
    EXPECT_EQ(&holder->other->transform(), copy->transform().Find("Part"));
    EXPECT_EQ(holder->recorder.get(), copy->transform().Find("Part")->sceneObject().GetComponent<Recorder>());
  };

  Journal().clear();
  SceneObject* root = Instantiate(*prefab);
  check(root);
  EXPECT_EQ(root->name(), "Thing(Clone)");
  EXPECT_EQ(Journal(), (std::vector<std::string>{"Awake part", "OnEnable part"}));  // before Instantiate returned

  SceneObject* placed = Instantiate(*prefab, Vec3{3, 4, 0});
  check(placed);
  EXPECT_EQ(placed->transform().position(), (Vec3{3, 4, 0}));

  SceneObject* parent = h.Create("Parent");
  parent->transform().SetPosition({10, 0, 0});
  SceneObject* child = Instantiate(*prefab, &parent->transform());
  check(child);
  EXPECT_EQ(child->transform().parent(), &parent->transform());
  // Part's world position adds up Parent's 10 along x and an offset of 1 along y from inside the
  // template: the copy keeps its local placement under the new parent.
  EXPECT_EQ(child->transform().Find("Part")->position(), (Vec3{10, 1, 0}));

  // A copy of a live object takes its current state, and its references point into the copy.
  root->GetComponent<Holder>()->number = 42;
  // A field and a child's active flag are both changed after instantiation, so the values checked
  // in the copy can only come from the live object, not from the template.
  root->transform().Find("Part")->sceneObject().SetActive(false);
  SceneObject* copy = Instantiate(*root);
  check(copy);
  EXPECT_EQ(copy->GetComponent<Holder>()->number, 42);
  EXPECT_FALSE(copy->transform().Find("Part")->sceneObject().activeSelf());
  EXPECT_NE(copy->GetComponent<Holder>()->other.get(), root->GetComponent<Holder>()->other.get());
}

TEST_F(Scenes, ATemplateInstancePlacedInASceneFile) {
  h.LoadScene("Fields");
  SceneObject* placed = nullptr;
  for (SceneObject* o : h.engine().AllObjects())
    if (o->name() == "PlacedThing") placed = o;
  ASSERT_NE(placed, nullptr);
  EXPECT_EQ(placed->transform().position(), (Vec3{5, 0, 0}));
  EXPECT_EQ(placed->GetComponent<Holder>()->number, 3);
  EXPECT_EQ(placed->GetComponent<Holder>()->other->name(), "Part");
}

struct CheckCase {
  // Names the folder under tests/fixtures and also serves as the test's name suffix, so it must be
  // unique and hold only letters, digits and underscores.
  const char* fixture;
  const char* expected;
};

class ContentCheck : public ::testing::TestWithParam<CheckCase> {};

TEST_P(ContentCheck, NamesFileObjectAndField) {
  Harness::Options o;
  o.content = Harness::SourceDir() / "tests" / "fixtures" / GetParam().fixture;
  Harness h(o);
  auto problems = SceneLoader::CheckContent();
  // Guards the access to problems[0], and also demands that one mistake in the content gives one
  // problem, without follow-up reports.
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(problems[0].ToString(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, ContentCheck,
    ::testing::Values(
        CheckCase{"bad_field", "scenes/Broken.json: object \"Widget\", component Holder, field \"numbr\": unknown field"},
        CheckCase{"bad_ref",
                  "scenes/Broken.json: object \"Widget\", component Holder, field \"other\": broken reference "
                  "\"@Nowhere/Gone\": no such object in this file"}),
    [](const ::testing::TestParamInfo<CheckCase>& info) { return std::string(info.param.fixture); });

// Content written for one test: the fixture content plus the given files.
std::filesystem::path ContentWith(const std::string& name, const std::vector<std::pair<std::string, std::string>>& files) {
  // The process id keeps test processes running side by side apart, and the name does so for tests
  // within one process. The caller removes the folder.
  const auto dir = std::filesystem::temp_directory_path() / ("revista-content-" + name + "-" + std::to_string(getpid()));
  // A leftover folder would make the copy below throw, since it is not told to overwrite existing
  // files.
  std::filesystem::remove_all(dir);
  std::filesystem::copy(Harness::FixtureContent(), dir, std::filesystem::copy_options::recursive);
  for (const auto& [file, text] : files) {
    std::filesystem::create_directories((dir / file).parent_path());
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before a Harness reads it.
    std::ofstream(dir / file) << text;
  }
  return dir;
}

// A template that contains itself, directly or through another, is named with its chain; none of it
// is built, in the content check and in a build.
TEST(TemplateCycles, AreNamedAndNothingIsBuilt) {
  const auto dir = ContentWith("cycles", {{"prefabs/Self.json", R"({"name": "S", "children": [{"prefab": "Self"}]})"},
                                          {"prefabs/PingA.json", R"({"name": "A", "children": [{"prefab": "PingB"}]})"},
                                          {"prefabs/PingB.json", R"({"name": "B", "children": [{"prefab": "PingA"}]})"}});
  Harness::Options o;
  o.content = dir;
  Harness h(o);
  struct Case {
    const char* scene;
    const char* chain;
  } cases[] = {{R"([{"prefab": "Self"}])", "template \"Self\" contains itself: Self -> Self"},
               {R"([{"prefab": "PingA"}])", "template \"PingA\" contains itself: PingA -> PingB -> PingA"}};
  for (const auto& c : cases) {
    // The object count is compared after Build, since an empty result alone would not reveal
    // objects created and then left behind in the engine.
    const size_t before = h.engine().AllObjects().size();
    std::vector<ContentProblem> problems;
    SceneLoader::Options build;
    const auto roots = SceneLoader::Build(Json::parse(c.scene), "scenes/Cycle.json", build, problems);
    EXPECT_TRUE(roots.empty()) << c.scene;
    EXPECT_EQ(h.engine().AllObjects().size(), before) << c.scene;
    ASSERT_FALSE(problems.empty()) << c.scene;
    EXPECT_NE(problems.back().ToString().find(c.chain), std::string::npos) << problems.back().ToString();
  }
  // The case scenes exist only as strings, so here the cycles must be found from the template
  // files themselves.
  const auto checked = SceneLoader::CheckContent();
  ASSERT_FALSE(checked.empty());
  std::string all;
  for (const auto& p : checked) all += p.ToString() + "\n";
  EXPECT_NE(all.find("contains itself: Self -> Self"), std::string::npos) << all;
  // Matches whichever template the check starts from: PingA -> PingB -> PingA and PingB -> PingA
  // -> PingB both contain this piece.
  EXPECT_NE(all.find("PingB -> PingA"), std::string::npos) << all;
  std::filesystem::remove_all(dir);
}

// A field of the wrong JSON type is a problem naming the file, object and field, never an exception.
TEST(WrongJsonTypes, AreProblemsWithTheirPlace) {
  Harness h;
  struct Case {
    const char* scene;
    const char* expected;
  } cases[] = {
      {R"([{"name": 5}])", "scenes/Typed.json: object \"?\", field \"name\": \"name\" must be a text"},
  };
  for (const auto& c : cases) {
    std::vector<ContentProblem> problems;
    SceneLoader::Options build;
    build.checkOnly = true;
    EXPECT_NO_THROW(SceneLoader::Build(Json::parse(c.scene), "scenes/Typed.json", build, problems)) << c.scene;
    ASSERT_FALSE(problems.empty()) << c.scene;
    // The name itself has the wrong type, so the problem shows "?" where the object's name would
    // stand.
    EXPECT_EQ(problems.front().ToString(), c.expected);
  }
}

TEST(ContentCheckFixture, TheTestContentIsClean) {
  Harness h;
  EXPECT_TRUE(SceneLoader::CheckContent().empty());
}

TEST(SceneCopies, AnObjectCopiedUnderItselfIsCopiedOnce) {
  // A copy of a picture placed under that picture (an outline behind it): the copy holds the picture's
  // children as they were, not the copy itself again.
  Harness h;
  SceneObject* picture = h.Create("Picture");
  SceneObject* leaf = h.Create("Leaf");
  leaf->transform().SetParent(&picture->transform(), false);
  // The picture's children have to be gathered before the copy is attached to it; otherwise the
  // copy would meet itself among them.
  SceneObject* copy = Instantiate(*picture, &picture->transform(), false);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->transform().parent(), &picture->transform());
  // Leaf and the copy. The next checks follow the copy down to its own Leaf, which must end there.
  ASSERT_EQ(picture->children().size(), 2u);
  ASSERT_EQ(copy->children().size(), 1u);
  EXPECT_EQ(copy->children()[0]->name(), "Leaf");
  EXPECT_TRUE(copy->children()[0]->children().empty());
}

// References and flat parents find the first root of the name that has the rest of the path, the same
// in a file of a few roots and in one of many (looked up by name there).
TEST(SceneReferences, FindTheFirstRootOfTheNameThatHasThePath) {
  Harness h;
  for (int fillers : {0, 40}) {
    // Only the second Box has a Lid: "@Box/Lid" has to pass over the first root of that name,
    // while "@Box" has to stop at it.
    std::string text = R"([{"name": "Box"}, {"name": "Box", "children": [{"name": "Lid"}]})";
    for (int i = 0; i < fillers; ++i) text += R"(, {"name": "F)" + std::to_string(i) + R"("})";
    text += R"(, {"name": "Handle", "parent": "Box/Lid"},
                 {"name": "ToLid", "components": [{"type": "Holder", "other": "@Box/Lid"}]},
                 {"name": "ToBox", "components": [{"type": "Holder", "other": "@Box"}]},
                 {"name": "ToLast", "components": [{"type": "Holder", "other": "@F39"}]},
                 {"name": "Lost", "components": [{"type": "Holder", "other": "@Box/Gone"}]}])";
    std::vector<ContentProblem> problems;
    SceneLoader::Options build;
    const auto roots = SceneLoader::Build(Json::parse(text), "scenes/Refs.json", build, problems);
    // Six roots besides the fillers: two Box, ToLid, ToBox, ToLast and Lost. Handle is attached
    // under Lid through its "parent" path and is not returned as a root, so the totals are 6 and
    // 46.
    ASSERT_EQ(roots.size(), static_cast<size_t>(fillers) + 6) << fillers;
    auto holder = [&](const char* name) {
      for (SceneObject* r : roots)
        if (r->name() == name) return r->GetComponent<Holder>();
      return static_cast<Holder*>(nullptr);
    };
    Transform* lid = roots[1]->transform().Find("Lid");
    ASSERT_NE(lid, nullptr);
    EXPECT_EQ(holder("ToLid")->other.get(), &lid->sceneObject()) << fillers;
    EXPECT_EQ(holder("ToBox")->other.get(), roots[0]) << fillers;
    // A broken reference leaves the field null and adds a problem, but its object is still built.
    EXPECT_EQ(holder("Lost")->other.get(), nullptr) << fillers;
    ASSERT_EQ(lid->childCount(), 1) << fillers;
    EXPECT_EQ(lid->GetChild(0)->sceneObject().name(), "Handle");
    std::string all;
    for (const auto& p : problems) all += p.ToString() + "\n";
    EXPECT_NE(all.find("broken reference \"@Box/Gone\""), std::string::npos) << all;
    // F39 exists only in the pass with 40 fillers, named F0 to F39; with none, the same reference
    // must be reported as broken.
    if (fillers) {
      EXPECT_EQ(holder("ToLast")->other->name(), "F39");
    } else {
      EXPECT_NE(all.find("broken reference \"@F39\""), std::string::npos) << all;
    }
    // Both passes share one engine, so the first pass's objects are removed before the second
    // builds the same names again.
    for (SceneObject* r : roots) DestroyImmediate(r);
  }
}

}  // namespace
