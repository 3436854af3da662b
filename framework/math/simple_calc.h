#pragma once
// One arithmetic exercise (12+7=19, 15-8=7, 3*4=12, 12/3=4): made from two terms and an operation, or
// read from a typed text, with the columns in which an addition carries or a subtraction borrows.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace KivUtils::Math {

enum class MathOperation { ADDITION = 0, SUBTRACTION = 1, MULTIPLICATION = 2, DIVISION = 3 };
// "+", "-", "*", "/"; "" for a value outside the four.
const char* MathOperationSymbol(MathOperation op);

enum class ParseResult {
  SUCCES = 0,
  INVALID_CHAR = 1,
  TO_MANY_OPERATIONS = 2,
  NO_OPERATION = 3,
  NO_EQUAL = 4,
  EMPTY_TERM = 5,
  INVALID_TERM = 6,
  WRONG_RESULT = 7,
  CALC_CREATE_FAILD = 8,
};
const char* ParseResultName(ParseResult r);

class SimpleCalc {
 public:
  MathOperation operation = MathOperation::ADDITION;
  std::int32_t FirstTerm = 0;
  std::int32_t SecondTerm = 0;

  // Makes an exercise. Fails (calc empty) for a division that does not come out even, and for any
  // exercise whose exact result (or term) lies outside 32 bits: such a result cannot be typed or shown.
  static bool Create(std::int64_t firstTerm, std::int64_t secondTerm, MathOperation operation,
                     std::optional<SimpleCalc>& calc);
  // Reads an exercise text such as "12:3=4" or "3x4=12"; value is set only for SUCCES.
  static ParseResult FromString(const std::string& val, std::optional<SimpleCalc>& value);

  std::int32_t getResult() const;
  // first, symbol, second, "=", result, no spaces; reversed: the second term first.
  std::string ToString(bool reverse = false) const;
  // For additions and subtractions: one flag per digit column, most significant first, set where the
  // column carries (or borrows). True when any column does. Other operations: a warning, no flags, true.
  bool HasTrecere(std::vector<bool>& foundSpots) const;

  bool operator==(const SimpleCalc& o) const { return ToString() == o.ToString(); }
  std::size_t Hash() const;

 private:
  SimpleCalc(MathOperation op, std::int32_t first, std::int32_t second) : operation(op), FirstTerm(first), SecondTerm(second) {}
  // The exact result in 64 bits (terms in 32 bits cannot overflow it).
  std::int64_t ExactResult() const;
};

}  // namespace KivUtils::Math
