#pragma once
// Draws arithmetic exercises within authored ranges, with or without carrying ("trecere"), carrying in
// exactly the marked columns, without repeats while remembering, and close wrong answers for a choice.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/registry.h"
#include "framework/gameutil/number_range.h"
#include "framework/gameutil/randomizer.h"
#include "framework/math/simple_calc.h"

// An authored list of flags that may also be missing altogether (no list is not an empty list).
template <>
struct engine::FieldCodec<std::optional<std::vector<bool>>> {
  static void Read(const Json& j, std::optional<std::vector<bool>>& v, LoadContext& ctx) {
    if (j.is_null()) {
      v.reset();
      return;
    }
    std::vector<bool> flags;
    FieldCodec<std::vector<bool>>::Read(j, flags, ctx);
    v = std::move(flags);
  }
  static void Clone(const std::optional<std::vector<bool>>& s, std::optional<std::vector<bool>>& d, CloneContext&) { d = s; }
};

namespace KivUtils::Math {

class SimpleCalcGenerator : public engine::Component {
 public:
  static constexpr int MAX_GEN_ITTERATIONS = 1000;

  bool useAddition = true;
  bool useSubstraction = false;
  bool useMultiplication = false;
  bool useDivision = false;
  bool canHaveTrecere = true;
  bool mustHaveTrecere = false;
  bool specialTrecereCheck = false;
  // One flag per digit of the largest possible result, most significant first.
  std::optional<std::vector<bool>> specialTrecereCheckParams = std::vector<bool>{};
  bool multiplicationCanInvertTerms = true;
  GameUtil::NumberRange firstTermRange{0, 10};
  GameUtil::NumberRange secondTermRange{0, 10};
  GameUtil::NumberRange resultRange{0, 20};

  // Must run once the settings are in place; a bad configuration is logged and leaves it unconfigured.
  void Configure();
  bool configured() const { return configured_; }
  // An exercise, or none (logged) when unconfigured or when no draw passed within the bound.
  std::optional<SimpleCalc> GenerateCalc(bool remember);
  // The text forms handed out while remembering (and the reversed forms of additions, multiplications).
  const std::vector<std::string>& generated() const { return generated_; }
  const std::vector<MathOperation>& operations() const { return operations_; }

  // `count` different numbers within [min, max], each at most `count` away from `original` and never
  // `original` itself. Bad arguments throw.
  static std::vector<std::int32_t> GenerateCloseNumbers(std::int32_t original, const GameUtil::NumberRange& range,
                                                        std::int32_t count);
  static std::vector<std::int32_t> GenerateCloseNumbers(std::int32_t original, std::int32_t min, std::int32_t max,
                                                        std::int32_t count);

  static void Describe(engine::Fields<SimpleCalcGenerator>& f);

 private:
  bool ConfigError(const std::string& message);
  std::int32_t DrawTerm(const GameUtil::NumberRange& range, std::optional<GameUtil::Randomizer>& random);
  // Whether the exercise passes the carry rules; `broken` when the flags do not fit the params.
  bool TrecereOk(const SimpleCalc& calc, bool& broken) const;

  std::vector<std::string> generated_;
  std::optional<GameUtil::Randomizer> firstTermRandom_;
  std::optional<GameUtil::Randomizer> secondTermRandom_;
  GameUtil::Randomizer opRandom_;
  bool configured_ = false;
  std::vector<MathOperation> operations_;
};
ENGINE_COMPONENT(SimpleCalcGenerator, engine::Component)

}  // namespace KivUtils::Math
