/*
 * Turns a game's answer counts into a rounded percentage, stores it as the last score and leaves
 * for the outro.
 */
#include "framework/interface/stars_main_game_script.h"

#include <cmath>

#include "framework/interface/game_end.h"
#include "framework/interface/stars_score_helper.h"

namespace KivUtils::Interface {

namespace detail {

std::int32_t ScorePercentage(std::int32_t good, std::int32_t total) {
  if (total == 0) return 0;
  const float quotient = static_cast<float>(good) * 100.0f / static_cast<float>(total);
  if (!std::isfinite(quotient)) return 0;
  // Under the default rounding mode halves go to the even number: 1 of 8 is 12.5 and gives 12, 3
  // of 8 is 37.5 and gives 38.
  return static_cast<std::int32_t>(std::nearbyint(static_cast<double>(quotient)));
}

void FinishWithScore(MainGameScript& game, std::int32_t good, std::int32_t total) {
  if (good > total) {
    engine::Log::Error(
        "Something went wrong! Correct answer count cannot be bigger than the number of questions asked!");
    return;
  }
  // The log shows the mapped level, not this percentage: 2 of 3 stores 67, which the default
  // mapping logs as 75.
  StarsScoreHelper::setLastScore(ScorePercentage(good, total));
  engine::Log::Info("GAME DONE WITH SCORE: " + std::to_string(StarsScoreHelper::GetScore()) +
                    " out of 100, should load outro screen");
  GameEnd::Leave(game, "Outro");
}

}  // namespace detail

}  // namespace KivUtils::Interface
