/*
 * Turns button clicks into stored levels and redraws the stars from what the score keeper gives
 * back. Store writes a level and calls Show, which reads all levels again, so the screen follows
 * the keeper and not the tapped percentage.
 */
#include "product/samples/sample_scores.h"

#include <string>

#include "engine/core/log.h"
#include "framework/input/mouse_events.h"
#include "framework/interface/scores/score_keeper.h"
#include "framework/interface/stars_score_helper.h"

using KivUtils::Events::MouseEventType;
using KivUtils::Interface::StarsScoreHelper;
using KivUtils::Interface::Scorekeeping::ScoreKeeper;

void SampleScores::Start() {
  // Comes before Show and the clicks, which reach the keeper through getInstance.
  ScoreKeeper::createInstance("demo", true);
  next_.assign(gameButtons.size(), 0);
  for (std::size_t i = 0; i < gameButtons.size(); ++i)
    KivUtils::Events::ListenToPointer(*this, gameButtons[i].get(), [this, i](engine::SceneObject*, MouseEventType t) {
      if (t == MouseEventType::CLICK) Store(i);
    });
  KivUtils::Events::ListenToPointer(*this, clearButton.get(), [this](engine::SceneObject*, MouseEventType t) {
    if (t != MouseEventType::CLICK) return;
    ScoreKeeper::getInstance().ClearSavedData();
    Show();
  });
  Show();
}

void SampleScores::Store(std::size_t game) {
  // The counter grows without wrapping and the remainder picks the entry: a fifth tap has index 4,
  // 4 % 4 is 0, and 10 comes round again.
  const int percent = kCycle[next_[game] % std::size(kCycle)];
  ++next_[game];
  // GetScore takes no argument, so the percentage has to be set before the level is read.
  StarsScoreHelper::setLastScore(percent);
  const int level = StarsScoreHelper::GetScore();
  const std::string key = "cap1game" + std::to_string(game + 1);
  engine::Log::Info("Sample score " + key + ": " + std::to_string(percent) + "% is level " + std::to_string(level));
  ScoreKeeper::getInstance().setScore(key, level);
  Show();
}

void SampleScores::Show() {
  const std::vector<float> levels = ScoreKeeper::getInstance().getScoresForCap(1, static_cast<std::int32_t>(gameButtons.size()));
  shown_.clear();
  for (std::size_t i = 0; i < gameButtons.size(); ++i) {
    // A game without a returned level counts as 0 and shows no stars.
    const float level = i < levels.size() ? levels[i] : 0;
    shown_.push_back(StarsOf(level));
    if (i < stars.size() && stars[i]) stars[i]->setCurrentChildIndex(shown_.back());
    if (i < labels.size() && labels[i])
      labels[i]->text = "Jocul " + std::to_string(i + 1) + ": " + std::to_string(static_cast<int>(level));
  }
}
