// The product's game buttons: the names they read and where they lead.
#include <gtest/gtest.h>

#include "engine/core/scene_object.h"
#include "engine/testing/harness.h"
#include "framework/interface/navigation/navigator.h"
#include "product/menu/custom_interface.h"
#include "product/shell/game_settings.h"

using namespace engine;
using KivUtils::Events::MouseEventType;
using KivUtils::Interface::Navigation::Navigator;

namespace {

// Points the harness at the small navigation fixture content, which holds the Start scene loaded
// below, instead of the product's content.
Harness::Options NavContent() {
  Harness::Options o;
  o.content = Harness::SourceDir() / "tests" / "fixtures" / "nav_content";
  return o;
}

TEST(CustomInterfaceButtonTest, NamesGiveTheOpeningAndTheGameOrNothing) {
  struct Case {
    const char* name;
    const char* intro;  // null: nothing happens
    const char* game;
  } cases[] = {
      {"cap2game3 ", "c2i3", "cap2game3"},
      {"cap1game5", "c1i5", "cap1game5"},
      {" cap2game3", nullptr, nullptr},
      {"capgame3", nullptr, nullptr},
      {"Setari", nullptr, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Harness h(NavContent());
    h.LoadScene("Start");
    // The choice is process-wide, so it is put back to c1i1 and cap1game1 before each case. The
    // else branch relies on this: an unusable name must leave exactly these values.
    GameSettings::Reset();
    SceneObject* o = h.Create(c.name);
    // Both children are in place before the component is added, so they are there from its start.
    for (const char* n : {"Normal", "Over"}) h.Create(n)->transform().SetParent(&o->transform(), false);
    auto* b = o->AddComponent<CustomInterfaceButton>();
    h.Step();
    b->ButtonEventSystem(o, MouseEventType::CLICK);
    // The opening is built from the two numbers, so cap2game3 gives c2i3. A trailing space is
    // dropped from the game name, while a leading one makes the whole name unusable.
    if (c.intro) {
      EXPECT_EQ(GameSettings::Intro, c.intro);
      EXPECT_EQ(GameSettings::Game, c.game);
      EXPECT_EQ(h.CountLogs("Loading:Intro"), 1);
    } else {
      EXPECT_EQ(GameSettings::Intro, "c1i1");
      EXPECT_EQ(GameSettings::Game, "cap1game1");
      EXPECT_EQ(h.CountLogs("Loading:"), 0);
    }
  }
}

}  // namespace
