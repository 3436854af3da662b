// A component listening to events with Listen: its handlers go with it, whichever goes first, the
// component or what the event belongs to.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/registry.h"
#include "engine/testing/harness.h"

using namespace engine;

namespace {

class Speaker : public Component {
 public:
  Event<int> Said;
};

class Hearer : public Component {
 public:
  std::vector<int> heard;
  void OnSaid(int n) { heard.push_back(n); }
  // Its own OnDestroy does not need to know about the listening.
  void OnDestroy() override {}
};

struct Box {
  Event<int> said;
};

TEST(Listening, HandlersGoWithTheListenerWhateverGoesFirst) {
  Harness h;
  Event<int> wide;  // lasts longer than any component here
  auto* speaker = h.Create("Speaker")->AddComponent<Speaker>();
  auto* hearer = h.Create("Hearer")->AddComponent<Hearer>();
  auto box = std::make_shared<Box>();
  hearer->Listen(*speaker, speaker->Said, &Hearer::OnSaid);
  hearer->Listen(*speaker, speaker->Said, [hearer](int n) { hearer->heard.push_back(n * 10); });
  hearer->Listen(box, box->said, &Hearer::OnSaid);
  hearer->Listen(wide, &Hearer::OnSaid);
  speaker->Said.Raise(1);
  box->said.Raise(2);
  wide.Raise(3);
  EXPECT_EQ(hearer->heard, (std::vector<int>{1, 10, 2, 3}));

  // The speaker and the box go first: nothing of theirs is touched when the hearer goes.
  Destroy(&speaker->sceneObject());
  box.reset();
  h.Step();
  Ref<Hearer> kept(hearer);
  Destroy(&hearer->sceneObject());
  h.Step();
  EXPECT_FALSE(kept);
  EXPECT_TRUE(wide.empty());
  wide.Raise(4);  // no one is called

  // A listener that goes first takes its handlers off an event that stays.
  speaker = h.Create("Speaker")->AddComponent<Speaker>();
  hearer = h.Create("Hearer")->AddComponent<Hearer>();
  hearer->Listen(*speaker, speaker->Said, &Hearer::OnSaid);
  speaker->Said.Add(Event<int>::Handler([](int) {}));  // someone else's
  EXPECT_EQ(speaker->Said.count(), 2u);
  DestroyImmediate(hearer);
  EXPECT_EQ(speaker->Said.count(), 1u);
  speaker->Said.Raise(5);
}

TEST(Listening, AListenerDestroyedDuringADispatchIsNotCalledInIt) {
  Harness h;
  auto* speaker = h.Create("Speaker")->AddComponent<Speaker>();
  auto* first = h.Create("First")->AddComponent<Hearer>();
  auto* second = h.Create("Second")->AddComponent<Hearer>();
  first->Listen(*speaker, speaker->Said, [second](int) { DestroyImmediate(second); });
  second->Listen(*speaker, speaker->Said, &Hearer::OnSaid);
  speaker->Said.Raise(1);  // second was in the copied list; it is gone, so it is not called
  EXPECT_EQ(speaker->Said.count(), 1u);
}

}  // namespace
