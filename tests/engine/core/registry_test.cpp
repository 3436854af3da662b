// The component registry: types by name and by C++ type, their bases, their fields and bound methods.
#include <gtest/gtest.h>

#include <typeindex>

#include "engine/core/registry.h"
#include "engine/core/scene_loader.h"
#include "engine/testing/harness.h"
#include "test_components.h"

using namespace engine;
using engine::testing::Harness;

namespace coretest {

// A template base two levels deep: Tally<T> on Counter<T> on Component, each with a field of its own.
template <class T>
class Counter : public Component {
 public:
  // Gives each instance a registry entry of its own under a name that includes its argument, such
  // as "coretest::Counter<int>", although no ENGINE_COMPONENT line names it.
  ENGINE_TEMPLATE_BASE(Counter, Component)
  bool loud = false;
  // Lists only the field declared here; Clicks and Scores still find "loud" through FindField
  // without describing it again.
  static void Describe(Fields<Counter>& f) { f.Field("loud", &Counter::loud); }
};
template <class T>
class Tally : public Counter<T> {
 public:
  // Names the direct base only, so the step from Counter<T> on to Component has to come from
  // Counter's own entry.
  ENGINE_TEMPLATE_BASE(Tally, Counter<T>)
  int limit = 0;
  static void Describe(Fields<Tally>& f) { f.Field("limit", &Tally::limit); }
};
// Has no field of its own, so finding "loud" on it shows that the lookup reaches the base.
class Clicks : public Counter<int> {};
ENGINE_COMPONENT(Clicks, Counter<int>)
class Scores : public Tally<float> {
 public:
  std::string label;
  static void Describe(Fields<Scores>& f) { f.Field("label", &Scores::label); }
};
ENGINE_COMPONENT(Scores, Tally<float>)

}  // namespace coretest

namespace {

using namespace coretest;

TEST(Registry, TypesAreFoundByNameAndTypeWithTheirBasesFieldsAndMethods) {
  const ComponentRegistry& r = ComponentRegistry::Get();
  const ComponentType* holder = r.Find("Holder");
  ASSERT_NE(holder, nullptr);
  // Both lookups must give the same pointer: a type has one entry, whichever key finds it.
  EXPECT_EQ(r.Find(std::type_index(typeid(coretest::Holder))), holder);
  EXPECT_TRUE(holder->IsA(*r.Find("Component")));
  EXPECT_FALSE(holder->IsA(*r.Find("Recorder")));
  EXPECT_EQ(r.Find("NoSuchComponent"), nullptr);
  struct Case {
    const char* field;
    bool known;
  } fields[] = {{"number", true}, {"grid", true}, {"onFire", true}, {"Number", false}, {"", false}};
  // Names match by exact case, so "number" is found and "Number" is not; an empty name finds
  // nothing.
  for (const auto& c : fields) EXPECT_EQ(holder->FindField(c.field) != nullptr, c.known) << c.field;
  EXPECT_NE(holder->FindMethod("Ping"), nullptr);
  EXPECT_NE(holder->FindMethod("Say"), nullptr);
  EXPECT_EQ(holder->FindMethod("Pong"), nullptr);
}

}  // namespace

namespace {

// Every name up the chain of a type, nearest first.
std::vector<std::string> Chain(const ComponentType& t) {
  std::vector<std::string> out;
  // Starts at the base, so the type itself is left out, and ends at the type that has none. Scores
  // gives Tally<float>, Counter<float>, Component.
  for (const ComponentType* b = t.Base(); b; b = b->Base()) out.push_back(b->name);
  return out;
}

TEST(Registry, ATypeRegisteredAgainstATemplateBaseKeepsItsWholeChain) {
  const ComponentRegistry& r = ComponentRegistry::Get();
  struct Case {
    const char* type;
    std::vector<std::string> chain;
    std::vector<const char*> fields;
  } cases[] = {
      {"Clicks", {"coretest::Counter<int>", "Component"}, {"loud"}},
      {"Scores", {"coretest::Tally<float>", "coretest::Counter<float>", "Component"}, {"label", "limit", "loud"}},
  };
  for (const auto& c : cases) {
    const ComponentType* t = r.Find(c.type);
    ASSERT_NE(t, nullptr) << c.type;
    EXPECT_EQ(Chain(*t), c.chain) << c.type;
    // A set create is what separates these types from their template bases, which have entries but
    // no way to be created by name.
    EXPECT_TRUE(t->create) << c.type;
    for (const char* f : c.fields) EXPECT_NE(t->FindField(f), nullptr) << c.type << "." << f;
  }
  // Instances of one template with different arguments are unrelated types: Scores descends from
  // Counter<float>, not from Counter<int>.
  EXPECT_TRUE(TypeOf<Scores>().IsA(TypeOf<Counter<float>>()));
  EXPECT_FALSE(TypeOf<Scores>().IsA(TypeOf<Counter<int>>()));
  // The bases themselves are not for scene files to add.
  EXPECT_FALSE(TypeOf<Counter<int>>().create);
  // The streamed message is evaluated only when the expectation fails, so front() is not called on
  // an empty list.
  EXPECT_TRUE(r.BrokenChains().empty()) << r.BrokenChains().front();
}

TEST(Registry, TheFieldsOfATemplateBaseAreReadFromASceneFile) {
  Harness h;
  std::vector<ContentProblem> problems;
  SceneLoader::Options build;
  const auto roots = SceneLoader::Build(
      Json::parse(R"([{"name": "A", "components": [{"type": "Clicks", "loud": true},
                                                  {"type": "Scores", "loud": true, "limit": 4, "label": "x"}]}])"),
      "scenes/Template.json", build, problems);
  for (const auto& p : problems) ADD_FAILURE() << p.ToString();
  // An assertion, not an expectation, because the lines below index roots[0].
  ASSERT_EQ(roots.size(), 1u);
  EXPECT_TRUE(roots[0]->GetComponent<Clicks>()->loud);
  auto* scores = roots[0]->GetComponent<Scores>();
  EXPECT_TRUE(scores->loud);
  EXPECT_EQ(scores->limit, 4);
  EXPECT_EQ(scores->label, "x");
  // By the base's registered name, as a reference "@A#coretest::Counter<float>" would find it.
  EXPECT_EQ(roots[0]->GetComponent("coretest::Counter<float>"), scores);
}

TEST(Registry, AnInstanceOfATemplateBaseAddedInCodeHasItsChain) {
  Harness h;
  // Tally<double> has no ENGINE_COMPONENT line and no derived type here; using it in code must be
  // enough to give it a full chain.
  auto* plain = h.Create("P")->AddComponent<Tally<double>>();
  EXPECT_EQ(Chain(plain->type()), (std::vector<std::string>{"coretest::Counter<double>", "Component"}));
  EXPECT_NE(plain->type().FindField("loud"), nullptr);
}

// A type whose base was never registered: the check names it, and is content once the base is there.
class Unlisted : public Component {};
class OnUnlisted : public Unlisted {};

TEST(Registry, ATypeWhoseBaseIsNotRegisteredIsNamed) {
  Harness h;
  ComponentRegistry& r = ComponentRegistry::Get();
  // The registry is shared by the whole process, so it must start unbroken for the count of one
  // below to mean the planted type.
  ASSERT_TRUE(r.BrokenChains().empty());
  // Registered inside the test body rather than at namespace scope, so the chain is not already
  // broken when other tests expect none.
  detail::ComponentRegistrar<OnUnlisted, Unlisted> planted("OnUnlisted");
  ASSERT_EQ(r.BrokenChains().size(), 1u);
  // Unlisted has no registered name yet, so the message falls back on its C++ name with the
  // namespace.
  EXPECT_NE(r.BrokenChains()[0].find("OnUnlisted is registered against (anonymous namespace)::Unlisted, which is not registered"),
            std::string::npos)
      << r.BrokenChains()[0];
  // Has to run before Unlisted is registered below, while the chain is still broken.
  const auto problems = SceneLoader::CheckContent();
  bool named = false;
  // Other content problems may be listed too; one that mentions the type is enough.
  for (const auto& p : problems) named |= p.ToString().find("OnUnlisted") != std::string::npos;
  EXPECT_TRUE(named);
  // The base arrives after the type derived from it, and the chain still closes, so the order of
  // registration does not matter.
  detail::ComponentRegistrar<Unlisted, Component> base("Unlisted");
  EXPECT_TRUE(r.BrokenChains().empty());
  EXPECT_TRUE(TypeOf<OnUnlisted>().IsA(TypeOf<Unlisted>()));
}

}  // namespace
