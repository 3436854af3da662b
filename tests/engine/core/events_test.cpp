// Events: who is called when handlers are added or removed during a dispatch.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/event.h"

using namespace engine;

namespace {

TEST(Events, HandlerListIsCopiedWhenRaised) {
  struct Listener {
    std::vector<std::string>* out;
    void A() { out->push_back("A"); }
    void B() { out->push_back("B"); }
  };
  std::vector<std::string> out;
  Listener l{&out};
  Event<> e;
  e.Raise();  // nobody listens: nothing happens
  e.Add([&] {
    out.push_back("first");
    e.Remove(&l, &Listener::B);  // removed during the dispatch: still called in it
    e.Add(&l, &Listener::A);     // added during the dispatch: not called in it
  });
  e.Add(&l, &Listener::B);
  e.Raise();
  EXPECT_EQ(out, (std::vector<std::string>{"first", "B"}));
  out.clear();
  e.Raise();
  EXPECT_EQ(out, (std::vector<std::string>{"first", "A"}));
  e.RemoveAll();
  EXPECT_TRUE(e.empty());
}

}  // namespace
