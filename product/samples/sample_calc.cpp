/*
 * Shows a sum with several possible answers on tiles. Next draws an exercise, shuffles its result
 * among close numbers and fills the tiles; Answer checks the tapped tile by its position in
 * answers_. ToggleMode flips withTrecere_, sets the generator up again and moves on to a new
 * exercise.
 */
#include "product/samples/sample_calc.h"

#include <algorithm>

#include "engine/core/scene_object.h"
#include "framework/common/array_utils.h"
#include "framework/input/mouse_events.h"

using KivUtils::Events::MouseEventType;
using KivUtils::Math::SimpleCalcGenerator;

void SampleCalc::Start() {
  for (std::size_t i = 0; i < tiles.size(); ++i)
    KivUtils::Events::ListenToPointer(*this, tiles[i].get(), [this, i](engine::SceneObject*, MouseEventType t) {
      // The index is captured by value, so each listener keeps its own tile number.
      if (t == MouseEventType::CLICK) Answer(i);
    });
  KivUtils::Events::ListenToPointer(*this, modeSwitch.get(), [this](engine::SceneObject*, MouseEventType t) {
    if (t == MouseEventType::CLICK) ToggleMode();
  });
  Configure();
  Next();
}

void SampleCalc::Configure() {
  if (!generator) return;
  SimpleCalcGenerator& g = *generator;
  // One flag drives all the settings, so the mode with trecere demands it and the other rules it
  // out. They are set before the generator's own Configure call.
  g.canHaveTrecere = withTrecere_;
  g.mustHaveTrecere = withTrecere_;
  g.specialTrecereCheck = withTrecere_;
  g.specialTrecereCheckParams = withTrecere_ ? std::vector<bool>{false, true} : std::vector<bool>{};
  g.Configure();
  if (modeLabel) modeLabel->text = withTrecere_ ? "trecere la unități" : "fără trecere";
}

void SampleCalc::ToggleMode() {
  withTrecere_ = !withTrecere_;
  Configure();
  Next();
}

void SampleCalc::Next() {
  if (!generator) return;
  current_ = generator->GenerateCalc(true);
  if (!current_) {
    // Every exercise of the mode was handed out: a fresh generator state starts the round again.
    generator->Configure();
    current_ = generator->GenerateCalc(false);
  }
  // With still no exercise the old texts stay, and Answer ignores taps because current_ is null.
  if (!current_) return;
  const std::int32_t result = current_->getResult();
  answers_ = SimpleCalcGenerator::GenerateCloseNumbers(result, 0, 99, 3);
  // The result joins the close numbers before the shuffle, so rightTile can find it.
  answers_.push_back(result);
  KivUtils::Common::ArrayUtils::randomizeList(answers_);
  if (exercise)
    exercise->text = std::to_string(current_->FirstTerm) + KivUtils::Math::MathOperationSymbol(current_->operation) +
                     std::to_string(current_->SecondTerm) + "=?";
  for (std::size_t i = 0; i < tiles.size() && i < answers_.size(); ++i)
    if (tiles[i])
      if (auto* text = tiles[i]->GetComponentInChildren<engine::TextMesh>()) text->text = std::to_string(answers_[i]);
  if (reply) reply->text = "";
}

std::size_t SampleCalc::rightTile() const {
  if (!current_) return 0;
  const auto it = std::find(answers_.begin(), answers_.end(), current_->getResult());
  return static_cast<std::size_t>(it - answers_.begin());
}

void SampleCalc::Answer(std::size_t tile) {
  if (!current_ || tile >= answers_.size()) return;
  if (answers_[tile] == current_->getResult()) {
    // Next clears the reply, so the praise is written after it and stays up beside the new
    // exercise. A wrong tap keeps the same exercise.
    Next();
    if (reply) reply->text = "Bravo!";
  } else if (reply) {
    reply->text = "Mai încearcă!";
  }
}
