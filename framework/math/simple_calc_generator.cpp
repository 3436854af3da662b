/*
 * Exercises are made by trial: terms and an operation are drawn at random, and a draw is thrown
 * away unless it fits the result range, the carry rules and, while remembering, the texts already
 * handed out. Configure has to pass first, because it builds the list of operations and checks
 * that the carry settings agree. The term randomizers are made at the first draw and kept between
 * calls, so a changed term range needs another Configure. The close numbers for a choice are drawn
 * by the same kind of trial, but need no configuration.
 */
#include "framework/math/simple_calc_generator.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "engine/core/exceptions.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "framework/gameutil/randomizer_rules.h"

namespace KivUtils::Math {

using GameUtil::NumberRange;
using GameUtil::Randomizer;

void SimpleCalcGenerator::Describe(engine::Fields<SimpleCalcGenerator>& f) {
  f.Field("useAddition", &SimpleCalcGenerator::useAddition)
      .Field("useSubstraction", &SimpleCalcGenerator::useSubstraction)
      .Field("useMultiplication", &SimpleCalcGenerator::useMultiplication)
      .Field("useDivision", &SimpleCalcGenerator::useDivision)
      .Field("canHaveTrecere", &SimpleCalcGenerator::canHaveTrecere)
      .Field("mustHaveTrecere", &SimpleCalcGenerator::mustHaveTrecere)
      .Field("specialTrecereCheck", &SimpleCalcGenerator::specialTrecereCheck)
      .Field("specialTrecereCheckParams", &SimpleCalcGenerator::specialTrecereCheckParams)
      .Field("multiplicationCanInvertTerms", &SimpleCalcGenerator::multiplicationCanInvertTerms)
      .Field("firstTermRange", &SimpleCalcGenerator::firstTermRange)
      .Field("secondTermRange", &SimpleCalcGenerator::secondTermRange)
      .Field("resultRange", &SimpleCalcGenerator::resultRange);
}

// The false it returns is not used by Configure, which leaves by its own return after each call.
bool SimpleCalcGenerator::ConfigError(const std::string& message) {
  engine::Log::Error(message);
  return false;
}

void SimpleCalcGenerator::Configure() {
  // Cleared first, so that every early return below leaves the generator unconfigured even if an
  // earlier Configure had passed.
  configured_ = false;
  operations_.clear();
  if (useAddition) operations_.push_back(MathOperation::ADDITION);
  if (useSubstraction) operations_.push_back(MathOperation::SUBTRACTION);
  if (useMultiplication) operations_.push_back(MathOperation::MULTIPLICATION);
  if (useDivision) operations_.push_back(MathOperation::DIVISION);
  if (operations_.empty()) {
    ConfigError("Invalid configuration, no operations where selected!");
    return;
  }
  // Draws from opRandom_ are used as indexes into operations_, so the two must be rebuilt
  // together.
  opRandom_ = Randomizer(operations_);
  if (mustHaveTrecere && !canHaveTrecere) {
    ConfigError("Invalid configuration, mustHaveTrecere means canHaveTrecere must be true.");
    return;
  }
  if (specialTrecereCheck && !canHaveTrecere) {
    ConfigError("Invalid configuration, canHaveTrecere must be true if specialTrecereCheckParams is true.");
    return;
  }
  bool checkParams = false;
  // An empty list counts as no marked columns and is fine without specialTrecereCheck. With that
  // check on, an empty list gets as far as the length test and fails there, while a missing list
  // is refused before it can be dereferenced.
  if (specialTrecereCheckParams && !specialTrecereCheckParams->empty()) {
    if (!specialTrecereCheck) {
      ConfigError("Invalid configuration, specialTrecereCheck must be true if specialTrecereCheckParams is defined.");
      return;
    }
    if (!mustHaveTrecere) {
      ConfigError("Invalid configuration, witch specialTrecereCheck mustHaveTrecere must be true.");
      return;
    }
    checkParams = true;
  } else if (specialTrecereCheck) {
    if (!mustHaveTrecere) {
      ConfigError("Invalid configuration, witch specialTrecereCheck mustHaveTrecere must be true.");
      return;
    }
    if (!specialTrecereCheckParams) {
      ConfigError("Invalid configuration, canHaveTrecere must be true if specialTrecereCheckParams is true.");
      return;
    }
    checkParams = true;
  }
  if (checkParams) {
    // The default largest result, 20, has two digits, so the list needs two flags; 100 would need
    // three.
    const std::size_t digits = std::to_string(resultRange.nrMax).size();
    const std::size_t length = specialTrecereCheckParams->size();
    if (length != digits) {
      ConfigError(
          "Invalid configuration, specialTrecereCheckParams length must match the maximum number of digits of a possible "
          "result. (" +
          std::to_string(length) + "!=" + std::to_string(digits) + ")");
      return;
    }
    // With all flags false no draw could pass, since mustHaveTrecere is set here and asks for at
    // least one carrying column.
    if (std::none_of(specialTrecereCheckParams->begin(), specialTrecereCheckParams->end(), [](bool b) { return b; })) {
      ConfigError("Invalid configuration: At least one element in specialTrecereCheckParams must be true!");
      return;
    }
  }
  if ((useMultiplication || useDivision) && (canHaveTrecere || mustHaveTrecere))
    engine::Log::Warning("Trecere check will not be performed for division and/or multiplication.");
  // Dropping the old randomizers makes the next draw build them from the ranges as they are now.
  firstTermRandom_.reset();
  secondTermRandom_.reset();
  configured_ = true;
}

// A range of a single value needs no randomizer. Otherwise one is created on the first call and
// stays in the member handed in as random, so each term must keep to its own member.
std::int32_t SimpleCalcGenerator::DrawTerm(const NumberRange& range, std::optional<Randomizer>& random) {
  if (range.nrMin == range.nrMax) return range.nrMin;
  if (!random) random = Randomizer::CreateRandomizer<GameUtil::RandomizerRules::SemiRandom>(range);
  return random->getRandom(*random->randomRule);
}

// A false result has two meanings: with broken unset the caller draws again, with broken set it
// gives up, because the flags and the params cannot be compared. Multiplications and divisions
// pass unchecked.
bool SimpleCalcGenerator::TrecereOk(const SimpleCalc& calc, bool& broken) const {
  broken = false;
  if (calc.operation != MathOperation::ADDITION && calc.operation != MathOperation::SUBTRACTION) return true;
  std::vector<bool> spots;
  const bool carries = calc.HasTrecere(spots);
  if (!canHaveTrecere && carries) return false;
  if (mustHaveTrecere && !carries) return false;
  if (specialTrecereCheck) {
    const std::vector<bool> params = specialTrecereCheckParams.value_or(std::vector<bool>{});
    // This also keeps the unsigned subtraction below from wrapping round.
    if (spots.size() > params.size()) {
      engine::Log::Error("Somethign went wrong, did trecere check for " + std::to_string(spots.size()) + " but only " +
                         std::to_string(params.size()) + " are defined in specialTrecereCheckParams");
      broken = true;
      return false;
    }
    // Both lists start at the most significant column, so the shorter one is filled up in front:
    // with params {false, true}, a lone flag {true} becomes {false, true} and matches.
    spots.insert(spots.begin(), params.size() - spots.size(), false);
    if (spots != params) return false;
  }
  return true;
}

std::optional<SimpleCalc> SimpleCalcGenerator::GenerateCalc(bool remember) {
  if (!configured_) {
    engine::Log::Error("Must call Configure before generating any calculations!");
    return std::nullopt;
  }
  try {
    // Every rejected draw uses up one round, including divisions that do not come out even, such
    // as 7:2.
    for (int i = 0; i < MAX_GEN_ITTERATIONS; ++i) {
      const std::int32_t first = DrawTerm(firstTermRange, firstTermRandom_);
      const std::int32_t second = DrawTerm(secondTermRange, secondTermRandom_);
      const MathOperation op = operations_[static_cast<std::size_t>(opRandom_.getRandom(true))];
      std::optional<SimpleCalc> calc;
      if (!SimpleCalc::Create(first, second, op, calc)) continue;
      if (!resultRange.verify(calc->getResult(), NumberRange::ComparisonMethod::EQ)) continue;
      bool broken = false;
      if (!TrecereOk(*calc, broken)) {
        if (broken) return std::nullopt;
        continue;
      }
      // One order is enough to look up, because both orders of an addition or multiplication were
      // stored: after 3*4=12, a drawn 4*3=12 is found too.
      if (remember && std::find(generated_.begin(), generated_.end(), calc->ToString()) != generated_.end()) continue;
      // Swapping comes after the checks and leaves the result as it was, but the first term may
      // then lie outside firstTermRange.
      if (op == MathOperation::MULTIPLICATION && multiplicationCanInvertTerms && engine::Random::value() <= 0.5f)
        std::swap(calc->FirstTerm, calc->SecondTerm);
      if (remember) {
        generated_.push_back(calc->ToString());
        if (op == MathOperation::ADDITION || op == MathOperation::MULTIPLICATION) generated_.push_back(calc->ToString(true));
      }
      return calc;
    }
  } catch (const std::exception& e) {
    // A range the randomizer cannot draw from (its bounds reversed): broken configuration, logged.
    engine::Log::Error(std::string("Cannot generate a calculation: ") + e.what());
    return std::nullopt;
  }
  // Sound settings can end here too, once remembering has used up the exercises that fit;
  // Configure does not empty generated_.
  engine::Log::Error("MAX_GEN_ITTERATIONS reached, invalid config?");
  return std::nullopt;
}

std::vector<std::int32_t> SimpleCalcGenerator::GenerateCloseNumbers(std::int32_t original, const NumberRange& range,
                                                                    std::int32_t count) {
  return GenerateCloseNumbers(original, range.nrMin, range.nrMax, count);
}

// Draws a distance and a side until enough different numbers are found, so the checks must make
// sure that enough exist. The numbers come back in the order drawn, not sorted.
std::vector<std::int32_t> SimpleCalcGenerator::GenerateCloseNumbers(std::int32_t original, std::int32_t min,
                                                                    std::int32_t max, std::int32_t count) {
  if (count < 2) throw engine::ArgumentException("Invalid value for count, must be greater than 2", "count");
  if (max < min) throw engine::ArgumentException("min cannot be smaller than max", "max");
  // Without the original, the range holds max - min numbers. For 0 to 4 and a count of 4, an
  // original of 0 leaves exactly 1, 2, 3 and 4, all within reach. The difference is taken in 64
  // bits because it can exceed 32.
  if (static_cast<std::int64_t>(max) - min < count)
    throw engine::ArgumentException("count cannot be smaller than the difference between min and max", "count");
  // From an original of 100 with a count of 3 only 97 to 103 can be reached, so a range of 0 to 10
  // would never yield a number.
  if (original < min || original > max)
    throw engine::ArgumentException("Original number isnt in the given range, this can/will caouse an infinte loop!",
                                    "original");
  std::vector<std::int32_t> found;
  while (found.size() < static_cast<std::size_t>(count)) {
    // Starting at 1 keeps the original itself out of the answers.
    const std::int64_t offset = Randomizer::UniformInclusive(1, count);
    // In 64 bits a step past the 32-bit limits cannot overflow; the range test then makes the cast
    // below lossless.
    const std::int64_t n = engine::Random::value() < 0.5f ? std::int64_t{original} - offset : std::int64_t{original} + offset;
    if (n < min || n > max) continue;
    const auto v = static_cast<std::int32_t>(n);
    if (std::find(found.begin(), found.end(), v) == found.end()) found.push_back(v);
  }
  return found;
}

}  // namespace KivUtils::Math
