// Reading a template without building it: the kinds' colours of an effect sequence, the pictures of a
// sequence, with nothing of the template left in the scene and none of its components started.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/prefab.h"
#include "engine/core/resources.h"
#include "engine/core/scene_object.h"
#include "engine/fx/particle_system.h"
#include "engine/render/sprite_renderer.h"
#include "engine/testing/harness.h"
#include "framework/visual/object_sequence.h"
#include "framework/visual/sequence_mouse_events.h"

using namespace engine;
using KivUtils::Visual::ObjectSequence;

namespace {

Harness::Options WithTemplates() {
  Harness::Options o;
  o.overlays.push_back(Harness::SourceDir() / "tests" / "fixtures" / "template_reading");
  return o;
}

// The start colour of each effect, in the sequence's order (what a game takes as its kinds' colours).
std::vector<Color> KindColours(SceneObject& root) {
  std::vector<Color> out;
  auto* seq = root.GetComponent<ObjectSequence>();
  for (std::size_t i = 0; seq && i < seq->childCount(); ++i)
    if (auto* p = seq->children[i]->GetComponent<ParticleSystem>()) out.push_back(p->startColor);
  return out;
}

TEST(TemplateReading, ReadsComponentsAndChildrenWithoutBuildingTheTemplate) {
  Harness h(WithTemplates());
  const auto juice = Resources::Load<Prefab>("JuiceEffects");
  const auto obstacle = Resources::Load<Prefab>("Obstacles");
  ASSERT_TRUE(juice && obstacle);
  const std::size_t before = h.engine().AllObjects().size();
  h.ClearLogs();

  const std::optional<std::vector<Color>> colours = ReadTemplate(*juice, KindColours);
  ASSERT_TRUE(colours);
  const std::vector<Color> expected{{1, 0.5f, 0, 1}, {0.2f, 0.8f, 0.1f, 1}, {0.4f, 0.1f, 0.5f, 0.9f}};
  ASSERT_EQ(colours->size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_FLOAT_EQ((*colours)[i].r, expected[i].r) << i;
    EXPECT_FLOAT_EQ((*colours)[i].g, expected[i].g) << i;
    EXPECT_FLOAT_EQ((*colours)[i].b, expected[i].b) << i;
    EXPECT_FLOAT_EQ((*colours)[i].a, expected[i].a) << i;
  }

  struct Pictures {
    std::size_t count = 0;
    std::vector<std::shared_ptr<Sprite>> sprites;
  };
  const auto pictures = ReadTemplate(*obstacle, [](SceneObject& root) {
    Pictures p;
    auto* seq = root.GetComponent<ObjectSequence>();
    p.count = seq->childCount();
    for (const auto& child : seq->children) p.sprites.push_back(child->GetComponent<SpriteRenderer>()->sprite);
    return p;
  });
  ASSERT_TRUE(pictures);
  EXPECT_EQ(pictures->count, 2u);  // the listed children, not every picture below the template
  ASSERT_EQ(pictures->sprites.size(), 2u);
  for (const auto& s : pictures->sprites) {
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->name, "halves");
  }

  // Nothing of either template stays, and none of their components woke: an event component on an
  // object without a collider warns in its Awake.
  h.Step();
  EXPECT_EQ(h.engine().AllObjects().size(), before);
  EXPECT_EQ(h.CountLogs("2D Collider not found"), 0);
  EXPECT_EQ(h.CountLogs("", static_cast<int>(LogType::Error)), 0);

  // The template read is the template built: instantiated, it wakes as usual, with the same colours.
  SceneObject* built = Instantiate(*juice);
  ASSERT_NE(built, nullptr);
  EXPECT_EQ(h.CountLogs("2D Collider not found(JuiceEffects(Clone))!"), 1);
  EXPECT_EQ(KindColours(*built).size(), 3u);
}

TEST(TemplateReading, ARefusedTemplateReadsAsNothing) {
  Harness h(WithTemplates());
  const auto refused = Resources::Load<Prefab>("Refused");
  ASSERT_TRUE(refused);
  const std::size_t before = h.engine().AllObjects().size();
  bool called = false;
  EXPECT_FALSE(ReadTemplate(*refused, [&](SceneObject&) { called = true; }));
  EXPECT_FALSE(ReadTemplate(*refused, [](SceneObject& root) { return root.name(); }).has_value());
  EXPECT_FALSE(called);
  EXPECT_EQ(h.engine().AllObjects().size(), before);
  EXPECT_GE(h.CountLogs("\"active\" must be true or false", static_cast<int>(LogType::Error)), 1);
}

}  // namespace
