/*
 * Stores the last percentage and a replaceable mapping in one process-wide state, and applies the
 * mapping when a level is asked for, so changing the mapping also changes the level of a score
 * already stored.
 */
#include "framework/interface/stars_score_helper.h"

#include "engine/core/singletons.h"

namespace KivUtils::Interface {

namespace {
struct State {
  std::int32_t lastScore = 0;
  std::shared_ptr<IStarsScoreGeter> geter;
};
State& state() {
  static State s;
  // A static initialiser runs once, so the reset is registered on first use and not again.
  static const bool registered = [] {
    engine::Singletons::Register("KivUtils.StarsScoreHelper", [] { s = State{}; });
    return true;
  }();
  (void)registered;
  return s;
}
}  // namespace

std::int32_t DefaultStarsScoreGeter::GetScore(std::int32_t p) {
  // The upper bounds rise, so 50 fails the first two tests and gives 75. Values below 0 give 0 and
  // values above 82 give 100.
  if (p <= 16) return 0;
  if (p <= 49) return 50;
  if (p <= 82) return 75;
  return 100;
}

std::int32_t StarsScoreHelper::LastScore() { return state().lastScore; }
void StarsScoreHelper::setLastScore(std::int32_t score) { state().lastScore = score; }

std::shared_ptr<IStarsScoreGeter> StarsScoreHelper::iGeter() {
  auto& s = state();
  // Installing a null mapping has the same effect as ResetScoreGeter.
  if (!s.geter) s.geter = std::make_shared<DefaultStarsScoreGeter>();
  return s.geter;
}
void StarsScoreHelper::setIGeter(std::shared_ptr<IStarsScoreGeter> geter) { state().geter = std::move(geter); }
void StarsScoreHelper::ResetScoreGeter() { state().geter.reset(); }
std::int32_t StarsScoreHelper::GetScore() { return iGeter()->GetScore(LastScore()); }

}  // namespace KivUtils::Interface
