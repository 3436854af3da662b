// Serialization: every kind of field, references and event bindings read from a scene file.
#include <gtest/gtest.h>

#include "engine/core/scene.h"
#include "engine/testing/harness.h"
#include "test_components.h"

using namespace engine;
using coretest::Holder;

namespace {

TEST(Serialization, FieldsOfEveryKindAndReferencesAreReadFromTheFile) {
  Harness h;
  h.LoadScene("Fields");
  Holder* holder = nullptr;
  for (SceneObject* o : h.engine().AllObjects())
    if (o->name() == "Box") holder = o->GetComponent<Holder>();
  ASSERT_NE(holder, nullptr);
  EXPECT_EQ(holder->number, 7);
  EXPECT_FLOAT_EQ(holder->ratio, 0.5f);
  EXPECT_TRUE(holder->flag);
  EXPECT_EQ(holder->text, "ă â î ș ț");
  EXPECT_EQ(holder->mood, coretest::Mood::Sad);
  EXPECT_EQ(holder->where, (Vec3{1, 2, 3}));
  EXPECT_NEAR(holder->tint.a, 128 / 255.0f, 1e-6);
  EXPECT_EQ(holder->list, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(holder->grid, (std::vector<std::vector<std::string>>{{"a", "b"}, {"c"}}));
  EXPECT_EQ(holder->pair.a, 4);
  ASSERT_TRUE(holder->other);
  EXPECT_EQ(holder->other->name(), "Target");
  EXPECT_EQ(holder->other->tag(), "Player");
  ASSERT_TRUE(holder->recorder);
  EXPECT_EQ(holder->recorder->label, "target");
  EXPECT_FLOAT_EQ(holder->transform().localRotation(), 30);
  EXPECT_EQ(holder->transform().Find("Child")->localPosition(), (Vec3{1, 0, 0}));
  holder->onFire.Invoke();
  EXPECT_EQ(holder->calls, 1);
  EXPECT_EQ(holder->lastArg, "salut");
  EXPECT_EQ(h.CountLogs("", static_cast<int>(LogType::Error)), 0);
}

}  // namespace
