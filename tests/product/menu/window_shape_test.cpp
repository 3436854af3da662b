// The main menu in any window shape: the landscape layout is letterboxed whole (bars outside it, never
// squeezed), a game button and a table-of-contents button keep their size relative to the box, a tap at
// their middle reaches them, and a tap on a bar reaches nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/core/scene_object.h"
#include "engine/physics/collider2d.h"
#include "engine/render/camera.h"
#include "engine/testing/harness.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "framework/input/mouse_event_proccessor.h"
#include "framework/interface/ui/cuprins_canvas.h"
#include "tests/support/scene_support.h"

using namespace engine;
using KivUtils::Events::MouseEventProccessor;
using KivUtils::Events::MouseEventSystem;
using KivUtils::Events::MouseEventType;

namespace {

struct Shape {
  int w, h;
};

Rect ScreenRectOf(const Collider2D& c) {
  const Rect b = c.bounds();
  const Vec2 a = Camera::main()->WorldToScreen({b.x, b.y}), z = Camera::main()->WorldToScreen({b.xMax(), b.yMax()});
  return {a.x, a.y, z.x - a.x, z.y - a.y};
}

Rect ScreenRectOf(const ui::RectTransform& rt) {
  Vec2 c[4];
  rt.GetScreenCorners(c);
  return {c[0].x, c[0].y, c[2].x - c[0].x, c[2].y - c[0].y};
}

// Whether the graphic hit belongs to the element or sits inside it.
bool Within(const ui::Graphic* g, const SceneObject& element) {
  for (const Transform* t = g ? &g->transform() : nullptr; t; t = t->parent())
    if (&t->sceneObject() == &element) return true;
  return false;
}

TEST(WindowShape, TheMenuIsLetterboxedAndItsButtonsKeepTheirSizeAndTakeTapsAtTheirMiddle) {
  Harness h(Harness::ProductContent());
  h.SetScreenSize(1920, 1080);
  h.LoadScene("Interface");
  h.Step(3);
  SceneObject* game = scenetest::FindNamed(h, "cap1game1");
  ASSERT_NE(game, nullptr);
  // The button's own events go to a probe only: the test taps, the menu does not navigate away.
  auto* probe = game->AddComponent<MouseEventSystem>();
  int downs = 0;
  probe->MouseEvent.Add([&](SceneObject*, MouseEventType t) { downs += t == MouseEventType::DOWN; });
  // Targets all round the world the camera sees, out where only a tap on a bar could reach them.
  int beyondDowns = 0;
  struct Place {
    Vec2 at, size;
  };
  for (Place p : {Place{{0, 30}, {200, 49}}, Place{{0, -30}, {200, 49}}, Place{{40, 0}, {60, 200}}, Place{{-40, 0}, {60, 200}}}) {
    SceneObject* beyond = h.Create("Beyond");
    beyond->transform().SetPosition(Vec3(p.at, 0));
    beyond->AddComponent<BoxCollider2D>()->SetSize(p.size);
    beyond->AddComponent<MouseEventSystem>()->MouseEvent.Add(
        [&](SceneObject*, MouseEventType t) { beyondDowns += t == MouseEventType::DOWN; });
  }
  MouseEventProccessor::Instance()->setMouseEventFilter([&](Component* c) { return c == probe || c->sceneObject().name() == "Beyond"; });
  h.Step();
  const Rect full = ScreenRectOf(*game->GetComponent<Collider2D>());
  ASSERT_GT(full.width, 100);

  auto* contents = scenetest::FindInScene<KivUtils::Interface::UI::CuprinsCanvas>();
  ASSERT_NE(contents, nullptr);
  SceneObject* listed = nullptr;
  for (SceneObject* o : h.engine().AllObjects())
    if (o->path() == "CuprinsCanvas/Panel/Capitol1/cap1game1") listed = o;
  ASSERT_NE(listed, nullptr);

  for (Shape s : {Shape{1920, 1080}, Shape{1280, 800}, Shape{800, 600}, Shape{600, 900}}) {
    SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h));
    h.SetScreenSize(s.w, s.h);
    h.Step(2);
    const float k = std::min(s.w / 1920.0f, s.h / 1080.0f);
    const Rect view = Camera::main()->pixelRect();
    EXPECT_NEAR(view.width, 1920 * k, 1);
    EXPECT_NEAR(view.height, 1080 * k, 1);
    const Rect r = ScreenRectOf(*game->GetComponent<Collider2D>());
    EXPECT_NEAR(r.width, full.width * k, 1);
    EXPECT_NEAR(r.height, full.height * k, 1);
    // The same place in the box.
    EXPECT_NEAR((r.center().x - view.x) / view.width, full.center().x / 1920, 0.002);
    EXPECT_NEAR((r.center().y - view.y) / view.height, full.center().y / 1080, 0.002);

    downs = 0;
    h.TapScreen(r.center());
    EXPECT_EQ(downs, 1) << "a tap at the middle of the game button";
    const Vec2 bar = view.height < s.h - 1 ? Vec2{s.w / 2.0f, view.y / 2} : Vec2{view.x / 2, s.h / 2.0f};
    if (view.width < s.w - 1 || view.height < s.h - 1) {
      beyondDowns = 0;
      h.TapScreen(bar);
      EXPECT_EQ(beyondDowns, 0) << "a tap on the bar at " << bar.x << ", " << bar.y;
    }

    // The table of contents lays out in the same box.
    contents->Activate();
    h.Step(2);
    const Rect c = ScreenRectOf(*listed->GetComponent<ui::RectTransform>());
    EXPECT_GT(c.width, 0);
    EXPECT_TRUE(view.Contains(c.center())) << "the listed game at " << c.center().x << ", " << c.center().y;
    EXPECT_TRUE(Within(ui::EventSystem::RaycastAt(c.center()), *listed)) << "a tap at the middle of the listed game";
    if (view.width < s.w - 1 || view.height < s.h - 1) {
      EXPECT_EQ(ui::EventSystem::RaycastAt(bar), nullptr) << "the bar takes no tap of the open table of contents";
    }
    static float listedFull = 0;
    if (s.w == 1920) listedFull = c.width;
    EXPECT_NEAR(c.width, listedFull * k, 1.5);
    contents->closeMe();
    h.Step(30);
  }
}

}  // namespace
