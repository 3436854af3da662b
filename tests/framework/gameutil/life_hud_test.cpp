// The lives display: one heart less per lost life, never below zero, and its elements told each time.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/testing/harness.h"
#include "framework/gameutil/life_hud.h"

using namespace engine;
using KivUtils::GameUtil::LifeHUD;
using KivUtils::GameUtil::LifeHUDElement;

namespace {

// Drives a life display from five hearts down to zero and one call beyond, checking the returned
// count, the sprites still drawn, the error log and the listeners told. The first test hangs two
// listeners at different depths under the display and replays a table of expected results; the
// second makes the same call on a display with no hearts. CountingElement only tallies its calls,
// so the tally can be compared with the number of calls made.
class CountingElement : public LifeHUDElement {
 public:
  int lost = 0;
  void LostLife() override { ++lost; }
};

TEST(LifeHUD, FiveHeartsGoOneByOneAndStopAtZero) {
  Harness h;
  SceneObject* hud = h.Create("HUD");
  std::vector<SpriteRenderer*> hearts;
  for (int i = 0; i < 5; ++i) {
    SceneObject* heart = h.Create("Heart" + std::to_string(i));
    heart->transform().SetParent(&hud->transform(), false);
    hearts.push_back(heart->AddComponent<SpriteRenderer>());
  }
  // Sits below the third heart, two levels under the display, while the plain element is on the
  // display's own object. The count of 2 after activation shows that both are found.
  SceneObject* deep = h.Create("Deep");
  deep->transform().SetParent(&hearts[2]->sceneObject().transform(), false);
  auto* element = deep->AddComponent<CountingElement>();
  auto* plain = hud->AddComponent<LifeHUDElement>();  // the base answers with nothing
  (void)plain;

  // Fields are set before creation, as a scene file sets them.
  hud->SetActive(false);
  auto* lives = hud->AddComponent<LifeHUD>();
  for (auto* r : hearts) lives->hearts.emplace_back(r);
  // Out of range on purpose: activation has to replace it with the heart count, so the 5 expected
  // below cannot be a leftover.
  lives->currentLifes = 99;
  hud->SetActive(true);
  EXPECT_EQ(lives->currentLifes, 5);  // the number of hearts
  ASSERT_EQ(lives->lifeHUDElements.size(), 2u);

  struct Step {
    int returned;
    std::vector<bool> drawn;
    int errors;
  } steps[] = {{4, {true, true, true, true, false}, 0}, {3, {true, true, true, false, false}, 0},
               {2, {true, true, false, false, false}, 0}, {1, {true, false, false, false, false}, 0},
               {0, {false, false, false, false, false}, 0}, {0, {false, false, false, false, false}, 1}};
  int n = 0;
  for (const auto& s : steps) {
    ++n;
    EXPECT_EQ(lives->decreaseLifes(), s.returned) << "call " << n;
    for (std::size_t i = 0; i < hearts.size(); ++i) EXPECT_EQ(hearts[i]->enabled(), s.drawn[i]) << "call " << n << " heart " << i;
    EXPECT_EQ(h.CountLogs("Lives tryed to diip below 0. Bug?", static_cast<int>(LogType::Error)), s.errors) << "call " << n;
    // Holds on the sixth call too: the count stays at 0 and an error is logged, yet the element
    // has been told 6 times.
    EXPECT_EQ(element->lost, n);
  }
}

TEST(LifeHUD, WithoutHeartsHidesNothing) {
  Harness h;
  SceneObject* hud = h.Create("HUD");
  SceneObject* other = h.Create("NotAHeart");
  auto* lone = other->AddComponent<SpriteRenderer>();
  auto* lives = hud->AddComponent<LifeHUD>();
  EXPECT_EQ(lives->currentLifes, 0);
  EXPECT_EQ(lives->decreaseLifes(), 0);
  EXPECT_EQ(h.CountLogs("Lives tryed to diip below 0. Bug?"), 1);
  EXPECT_TRUE(lone->enabled());
}

}  // namespace
