// The object sequence: one child shown, clamped indices, change events, direct writes drawn on the
// next frame, saved components gathered from the children.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/render/sprite_renderer.h"
#include "engine/testing/harness.h"
#include "framework/visual/object_sequence.h"

using namespace engine;
using KivUtils::Visual::ObjectSequence;

namespace {

// Builds a sequence over numbered children and records the index of each change event. Make
// attaches the children before it adds the component, because on an active object the component
// takes its children as soon as it is added. The listener comes after that, so `events` holds
// nothing from the creation itself.
class Sequence : public ::testing::Test {
 protected:
  // A sequence over n children "c0" ... built from the object's own children.
  ObjectSequence* Make(int n, bool sprites = false) {
    root = h.Create("Seq");
    for (int i = 0; i < n; ++i) {
      SceneObject* c = h.Create("c" + std::to_string(i));
      c->transform().SetParent(&root->transform(), false);
      if (sprites) c->AddComponent<SpriteRenderer>();
    }
    auto* s = root->AddComponent<ObjectSequence>();
    s->CurrentChildChanged.Add([this](ObjectSequence*, unsigned i) { events.push_back(static_cast<int>(i)); });
    return s;
  }
  // Which children are active, as a string of 0s and 1s.
  std::string Shown() const {
    // One digit per child in order, so "010" means that the second of three is active and the
    // others are hidden.
    std::string out;
    for (SceneObject* c : root->children()) out += c->activeSelf() ? '1' : '0';
    return out;
  }

  Harness h;
  SceneObject* root = nullptr;
  std::vector<int> events;
};

TEST_F(Sequence, CreationShowsTheFirstChildOnly) {
  Make(3);
  // Checked before a frame has run: the first child is shown by the creation itself, and the frame
  // that follows must not change it.
  EXPECT_EQ(Shown(), "100");
  h.Step();
  EXPECT_EQ(Shown(), "100");
}

// The rows run in order on a single sequence, so each starts from the index the one before it
// left. With three children the last index is 2, and both 5 and -1 end there, the negative one
// too, rather than at the first child.
TEST_F(Sequence, IndicesOutsideTheListClampToTheLastChild) {
  struct Case {
    int set;
    std::string shown;
    const char* warning;
  };
  const Case cases[] = {
      {1, "010", nullptr},
      {5, "001", "Cannot set current sprite index to 5, using 2 instead!"},
      {0, "100", nullptr},
      {-1, "001", "Cannot set current sprite index to -1, using 2 instead!"},
  };
  ObjectSequence* s = Make(3);
  h.Step();
  for (const Case& c : cases) {
    h.ClearLogs();
    s->setCurrentChildIndex(c.set);
    EXPECT_EQ(Shown(), c.shown) << "set " << c.set;
    // The position of the '1' is the expected index: "001" gives 2, so CurrentChild() must be the
    // third child.
    EXPECT_EQ(s->CurrentChild(), root->children()[static_cast<size_t>(c.shown.find('1'))]) << "set " << c.set;
    if (c.warning) EXPECT_EQ(h.CountLogs(c.warning, static_cast<int>(LogType::Warning)), 1) << "set " << c.set;
    else EXPECT_EQ(h.CountLogs("Cannot set current sprite index"), 0) << "set " << c.set;
  }
  // The events carry the index after clamping: setting 1, 5, 0, -1 is heard as 1, 2, 0, 2.
  EXPECT_EQ(events, (std::vector<int>{1, 2, 0, 2}));
  // An unsigned argument clamps in the same way: 7 becomes 2.
  s->setCurrentChildIndex(7u);
  EXPECT_EQ(s->CurrentChildIndex(), 2u);
}

TEST_F(Sequence, SettingTheSameIndexTwiceRaisesTwoEventsAndRedrawsOnce) {
  ObjectSequence* s = Make(3);
  h.Step();
  // Earlier draws are counted already, so the test compares against this value and not against
  // zero.
  const int before = s->redrawCount();
  s->setCurrentChildIndex(2);
  s->setCurrentChildIndex(2);
  EXPECT_EQ(events, (std::vector<int>{2, 2}));
  // The second call finds child 2 already shown: it still raises its event but does not draw
  // again.
  EXPECT_EQ(s->redrawCount(), before + 1);
  EXPECT_EQ(Shown(), "001");
}

TEST_F(Sequence, ADirectWriteIsDrawnOnTheNextFrameClampedAndWithoutAnEvent) {
  ObjectSequence* s = Make(3);
  h.Step();
  // Writing the field bypasses the setter, so nothing changes until the next frame notices the
  // difference and redraws.
  s->currentChildIndex = 1;
  EXPECT_EQ(Shown(), "100");
  h.Step();
  EXPECT_EQ(Shown(), "010");
  s->currentChildIndex = 9;
  h.Step();
  EXPECT_EQ(Shown(), "001");
  // Drawing also corrects the stored index: the written 9 reads back as 2.
  EXPECT_EQ(s->CurrentChildIndex(), 2u);
  EXPECT_TRUE(events.empty());
}

TEST_F(Sequence, WithoutChildrenNothingIsShownAndNothingFails) {
  ObjectSequence* s = Make(0);
  h.Step();
  // An empty list has no last child to clamp to, so both setters have to cope without an index to
  // use, and the lookups give null.
  s->setCurrentChildIndex(3);
  s->setRandomCurrentChildIndex();
  EXPECT_EQ(s->CurrentChild(), nullptr);
  EXPECT_EQ(s->GetCurrentSavedComponent<Transform>(), nullptr);
  h.Step();
}

TEST_F(Sequence, StartRandomPicksAChildOnTheFirstFrameFromTheSeededSource) {
  std::vector<std::string> seen;
  for (int run = 0; run < 2; ++run) {
    // Seeding before each run puts the random source in the same state, so two sequences of five
    // children must pick the same one.
    Random::Seed(1234);
    SceneObject* r = h.Create("R");
    for (int i = 0; i < 5; ++i) h.Create("k")->transform().SetParent(&r->transform(), false);
    auto* s = r->AddComponent<ObjectSequence>();
    // Set after the component was added and still honoured, because the random pick waits for the
    // first frame.
    s->startRandom = true;
    h.Step();
    std::string shown;
    for (SceneObject* c : r->children()) shown += c->activeSelf() ? '1' : '0';
    EXPECT_EQ(std::count(shown.begin(), shown.end(), '1'), 1);
    seen.push_back(shown);
  }
  EXPECT_EQ(seen[0], seen[1]);
}

TEST_F(Sequence, SavedComponentsAreGatheredByNameWhenCreated) {
  // Default: the children's transforms.
  ObjectSequence* s = Make(3);
  EXPECT_EQ(s->GetSavedComponentAt<Transform>(1), &root->children()[1]->transform());

  // Fields are set before the component wakes, as when a scene is built: the object starts inactive.
  SceneObject* other = h.Create("Other");
  std::vector<SpriteRenderer*> sprites;
  for (int i = 0; i < 3; ++i) {
    SceneObject* c = h.Create("d" + std::to_string(i));
    c->transform().SetParent(&other->transform(), false);
    // The middle child gets no renderer. Its slot must stay in the list as null, so that the saved
    // components keep the same indices as the children.
    sprites.push_back(i == 1 ? nullptr : c->AddComponent<SpriteRenderer>());
  }
  // While the object is inactive the added component does not wake, which leaves time to set
  // NameOfComponentToSave. Activating the object then gathers the components by that name; on an
  // active object the name would come too late.
  other->SetActive(false);
  auto* t = other->AddComponent<ObjectSequence>();
  t->NameOfComponentToSave = "SpriteRenderer";
  other->SetActive(true);
  ASSERT_EQ(t->SavedComponents.size(), 3u);
  EXPECT_EQ(t->GetSavedComponentAt<SpriteRenderer>(0), sprites[0]);
  EXPECT_EQ(t->GetSavedComponentAt<SpriteRenderer>(1), nullptr);
  h.ClearLogs();
  // Lookups clamp like the setter, with a warning of their own: index 9 of three gives the
  // component at index 2.
  EXPECT_EQ(t->GetSavedComponentAt<SpriteRenderer>(9), sprites[2]);
  EXPECT_EQ(h.CountLogs("Cannot get saved compoment 9, using 2 instead!", static_cast<int>(LogType::Warning)), 1);
  // Slot 0 holds a SpriteRenderer, so asking for another type gives null and logs an error instead
  // of returning a wrongly typed pointer.
  EXPECT_EQ(t->GetSavedComponentAt<ObjectSequence>(0), nullptr);
  EXPECT_EQ(h.CountLogs("Type missmatch, returning null", static_cast<int>(LogType::Error)), 1);
  t->setCurrentChildIndex(2);
  EXPECT_EQ(t->GetCurrentSavedComponent<SpriteRenderer>(), sprites[2]);
}

// The real route: a scene file lists the children and names the component to keep.
TEST(SequenceScene, ASceneFileSequenceGathersItsComponentsWhenBuilt) {
  namespace fs = std::filesystem;
  // The process id in the folder name keeps test runs at the same time from sharing files.
  const fs::path root = fs::temp_directory_path() / ("revista-seq-" + std::to_string(::getpid()));
  fs::create_directories(root / "scenes");
  std::ofstream(root / "scenes" / "Heads.json") << R"({"objects": [
    {"name": "Heads", "components": [{"type": "ObjectSequence", "currentChildIndex": 1,
      "NameOfComponentToSave": "SpriteRenderer", "children": ["@Heads/Happy", "@Heads/Sad", "@Heads/Calm"]}],
     "children": [
       {"name": "Happy", "components": [{"type": "SpriteRenderer"}]},
       {"name": "Sad", "components": [{"type": "SpriteRenderer"}]},
       {"name": "Calm"}]}]})";
  {
    // The harness lives in this inner block, so it is destroyed before the folder it reads from is
    // deleted.
    Harness::Options o;
    o.overlays.push_back(root);
    Harness h(o);
    h.LoadScene("Heads");
    SceneObject* heads = nullptr;
    for (Transform* t : SceneManager::GetActiveScene()->roots())
      if (t->sceneObject().name() == "Heads") heads = &t->sceneObject();
    ASSERT_NE(heads, nullptr);
    auto* s = heads->GetComponent<ObjectSequence>();
    ASSERT_EQ(s->SavedComponents.size(), 3u);
    // The file sets the index to 1, so the current component is the renderer of the second listed
    // child, "Sad".
    EXPECT_EQ(s->GetCurrentSavedComponent<SpriteRenderer>(), heads->children()[1]->GetComponent<SpriteRenderer>());
    // "Calm" has no SpriteRenderer and keeps an empty slot, which is why the list still has three
    // entries.
    EXPECT_EQ(s->GetSavedComponentAt<SpriteRenderer>(2), nullptr);
    EXPECT_EQ(s->CurrentChild()->name(), "Sad");
    EXPECT_FALSE(heads->children()[0]->activeSelf());
    EXPECT_TRUE(heads->children()[1]->activeSelf());
  }
  std::error_code ec;
  // The error_code overload reports a failed clean-up without throwing, so leftover files cannot
  // fail the test.
  fs::remove_all(root, ec);
}

// An index set while the sequence's object is still inactive from scene load is kept, and shown once
// the object is active: with the children listed or left for the sequence to take, and with the
// object itself inactive or only its parent.
TEST(SequenceScene, AnIndexSetBeforeTheFirstActivationIsKept) {
  namespace fs = std::filesystem;
  const fs::path root = fs::temp_directory_path() / ("revista-seq-early-" + std::to_string(::getpid()));
  fs::create_directories(root / "scenes");
  std::ofstream(root / "scenes" / "Early.json") << R"({"objects": [
    {"name": "Own", "active": false, "components": [{"type": "ObjectSequence"}],
     "children": [{"name": "a"}, {"name": "b"}, {"name": "c"}]},
    {"name": "Listed", "active": false,
     "components": [{"type": "ObjectSequence", "children": ["@Listed/a", "@Listed/b", "@Listed/c"]}],
     "children": [{"name": "a"}, {"name": "b"}, {"name": "c"}]},
    {"name": "Box", "active": false, "children": [
      {"name": "Inner", "components": [{"type": "ObjectSequence"}],
       "children": [{"name": "a"}, {"name": "b"}, {"name": "c"}]}]}]})";
  {
    Harness::Options o;
    o.overlays.push_back(root);
    Harness h(o);
    h.LoadScene("Early");
    auto rootNamed = [](const std::string& name) -> SceneObject* {
      for (Transform* t : SceneManager::GetActiveScene()->roots())
        if (t->sceneObject().name() == name) return &t->sceneObject();
      return nullptr;
    };
    struct Case {
      const char* root;
      const char* sequence;  // the object with the sequence, below the root ("" for the root itself)
    } cases[] = {{"Own", ""}, {"Listed", ""}, {"Box", "Inner"}};
    for (const auto& c : cases) {
      SceneObject* top = rootNamed(c.root);
      ASSERT_NE(top, nullptr) << c.root;
      // An empty name means that the root itself holds the sequence. For "Box" the sequence sits
      // on "Inner", which is active by itself and held back by its parent alone.
      SceneObject* holder = *c.sequence ? &top->transform().Find(c.sequence)->sceneObject() : top;
      auto* s = holder->GetComponent<ObjectSequence>();
      ASSERT_NE(s, nullptr) << c.root;
      std::vector<unsigned> changes;
      s->CurrentChildChanged.Add([&](ObjectSequence*, unsigned i) { changes.push_back(i); });
      h.ClearLogs();
      s->setCurrentChildIndex(2);
      // Index 2 is valid for three children, so it must be accepted without a clamping warning
      // even though the sequence has not been activated yet.
      EXPECT_EQ(h.CountLogs("Cannot set current sprite index", static_cast<int>(LogType::Warning)), 0) << c.root;
      EXPECT_EQ(s->CurrentChildIndex(), 2u) << c.root;
      // The event is raised at once, with the object still inactive, and carries the index
      // unchanged.
      EXPECT_EQ(changes, (std::vector<unsigned>{2})) << c.root;
      // For "Box" this activates the parent, which lets "Inner" and its sequence wake for the
      // first time.
      top->SetActive(true);
      h.Step(2);
      EXPECT_EQ(s->CurrentChildIndex(), 2u) << c.root;
      ASSERT_NE(s->CurrentChild(), nullptr) << c.root;
      EXPECT_EQ(s->CurrentChild()->name(), "c") << c.root;
      std::string shown;
      for (SceneObject* child : holder->children()) shown += child->activeSelf() ? '1' : '0';
      EXPECT_EQ(shown, "001") << c.root;
      // Three and not six: children taken before the activation must not be added a second time
      // when the sequence wakes.
      EXPECT_EQ(s->childCount(), 3u) << c.root;
    }
  }
  std::error_code ec;
  fs::remove_all(root, ec);
}

}  // namespace
