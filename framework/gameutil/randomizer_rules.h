#pragma once
// Rules that filter a randomizer's draws: the default deals every value once before any comes again,
// the semi-random one only forbids the same value twice in a row.
#include <cstdint>
#include <limits>
#include <vector>

namespace KivUtils::GameUtil {

template <class T>
class IRandomizerRule {
 public:
  virtual ~IRandomizerRule() = default;
  // Whether arg may not be drawn now.
  virtual bool IsBlocked(T arg) = 0;
  // Records that arg was drawn.
  virtual void addBlock(T arg) = 0;
  // Makes arg drawable again.
  virtual void removeBlock(T arg) = 0;
  virtual T getLastBlock() = 0;
  virtual bool hasNumbersLeft() = 0;
  virtual std::int32_t getNumbersLeft() = 0;
  virtual void Reset() = 0;
};

namespace RandomizerRules {

// No repeat until every value of the range was drawn.
class DefaultRandomRule : public IRandomizerRule<int> {
 public:
  DefaultRandomRule(std::int32_t min, std::int32_t max);

  bool IsBlocked(int arg) override;
  void addBlock(int arg) override;
  void removeBlock(int arg) override;
  int getLastBlock() override { return lastBlock; }
  bool hasNumbersLeft() override { return nrLeft > 0; }
  std::int32_t getNumbersLeft() override { return nrLeft; }
  // Forgets the drawn values; the last block is kept, so a new cycle can be compared with the old one.
  void Reset() override;

  // The values drawn since the last reset, in order.
  std::vector<std::int32_t> asked;
  std::int32_t nrLeft = 0;
  std::int32_t initialNrLeft = 0;
  std::int32_t lastBlock = 0;
};

// Never the same value twice in a row.
class SemiRandom : public IRandomizerRule<int> {
 public:
  SemiRandom(std::int32_t min, std::int32_t max);

  bool IsBlocked(int arg) override { return arg == asked; }
  void addBlock(int arg) override {
    asked = arg;
    lastBlock = arg;
  }
  void removeBlock(int) override { asked = NothingBlocked(); }
  int getLastBlock() override { return lastBlock; }
  bool hasNumbersLeft() override { return true; }
  std::int32_t getNumbersLeft() override { return std::numeric_limits<std::int32_t>::max(); }
  void Reset() override { asked = NothingBlocked(); }

  // The value that may not come next (min - 1 when none; a value outside the range).
  std::int64_t asked = 0;
  std::int32_t min = 0;
  std::int32_t lastBlock = 0;

 private:
  std::int64_t NothingBlocked() const { return static_cast<std::int64_t>(min) - 1; }
};

}  // namespace RandomizerRules
}  // namespace KivUtils::GameUtil
