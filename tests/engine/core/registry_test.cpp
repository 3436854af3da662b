// The component registry: types by name and by C++ type, their bases, their fields and bound methods.
#include <gtest/gtest.h>

#include <typeindex>

#include "engine/core/registry.h"
#include "test_components.h"

using namespace engine;

namespace {

// Looks up the Holder test type in the shared ComponentRegistry by name and by C++ type, and
// expects the same ComponentType pointer from both. That pointer then answers for its bases,
// fields and bound methods, with null for a name it doesn't know.
TEST(Registry, TypesAreFoundByNameAndTypeWithTheirBasesFieldsAndMethods) {
  const ComponentRegistry& r = ComponentRegistry::Get();
  const ComponentType* holder = r.Find("Holder");
  ASSERT_NE(holder, nullptr);
  EXPECT_EQ(r.Find(std::type_index(typeid(coretest::Holder))), holder);
  EXPECT_TRUE(holder->IsA(*r.Find("Component")));
  EXPECT_FALSE(holder->IsA(*r.Find("Recorder")));
  EXPECT_EQ(r.Find("NoSuchComponent"), nullptr);
  struct Case {
    const char* field;
    bool known;
  } fields[] = {{"number", true}, {"grid", true}, {"onFire", true}, {"Number", false}, {"", false}};
  // Field names are matched with their case: "number" is found, "Number" is not.
  for (const auto& c : fields) EXPECT_EQ(holder->FindField(c.field) != nullptr, c.known) << c.field;
  EXPECT_NE(holder->FindMethod("Ping"), nullptr);
  EXPECT_NE(holder->FindMethod("Say"), nullptr);
  EXPECT_EQ(holder->FindMethod("Pong"), nullptr);
}

}  // namespace
