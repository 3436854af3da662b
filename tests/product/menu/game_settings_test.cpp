// The process-wide choice of game and the numbers read from game and opening names.
#include <gtest/gtest.h>

#include "engine/testing/harness.h"
#include "framework/interface/cap_button.h"
#include "framework/interface/dificulty_selector.h"
#include "framework/interface/game_control.h"
#include "product/shell/game_settings.h"

namespace {

TEST(GameSettingsTest, NumbersOfANameInOrderAtMostTwo) {
  struct Case {
    const char* value;
    std::vector<std::int32_t> expected;
  } cases[] = {
      {"cap2game3", {2, 3}},   {"c1i4", {1, 4}},   {"cap12game3", {12, 3}}, {"cap2game3 ", {2, 3}},
      {"a1b2c3", {1, 2}},      {"cap1", {1}},      {"", {}},                {"game", {}},
      {"007x08", {7, 8}},      {"cap99999999999game1", {}},  // too large for 32 bits: no usable number
  };
  for (const auto& c : cases) EXPECT_EQ(GameSettings::GetIntsFromString(c.value), c.expected) << c.value;
}

TEST(GameSettingsTest, DefaultsAreTheFirstGame) {
  GameSettings::Reset();
  EXPECT_EQ(GameSettings::Intro, "c1i1");
  EXPECT_EQ(GameSettings::Game, "cap1game1");
}

// A game played in one test leaves the choice of game behind; the next harness run starts as the app
// does, with the first game chosen.
TEST(GameSettingsTest, EachHarnessRunStartsWithTheValuesOfAFreshStart) {
  {
    engine::Harness first;
    GameSettings::Game = "cap3game4";
    GameSettings::Intro = "c3i4";
    KivUtils::Interface::DificultyLevel::SelectedDifficulty = 1;
    KivUtils::Interface::CapButton::isIntroOffline = true;
    KivUtils::Interface::GameControl::lastOutroCapIndex = 2;
  }
  engine::Harness second;
  EXPECT_EQ(GameSettings::Game, "cap1game1");
  EXPECT_EQ(GameSettings::Intro, "c1i1");
  EXPECT_EQ(KivUtils::Interface::DificultyLevel::SelectedDifficulty, 0);
  EXPECT_FALSE(KivUtils::Interface::CapButton::isIntroOffline);
  EXPECT_EQ(KivUtils::Interface::GameControl::lastOutroCapIndex, 0);
}

}  // namespace
