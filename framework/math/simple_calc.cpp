/*
 * Builds and checks sums of two whole numbers with one operation. Both ways in, numbers through
 * Create and text through FromString, end in Create, which lets through only terms and results
 * that fit 32 bits and divisions without remainder. Calculation is done in 64 bits so that a
 * result can be tested before it is narrowed.
 */
#include "framework/math/simple_calc.h"

#include <charconv>
#include <functional>
#include <limits>

#include "engine/core/log.h"

namespace KivUtils::Math {
namespace {

constexpr const char* kSymbols[] = {"+", "-", "*", "/"};
// Must keep the order of kSymbols and of MathOperation's values, since FromString casts a position
// in this string to the operation.
constexpr std::string_view kSymbolChars = "+-*/";

bool FitsInt32(std::int64_t v) {
  return v >= std::numeric_limits<std::int32_t>::min() && v <= std::numeric_limits<std::int32_t>::max();
}

// A whole decimal number in 32 bits, with an optional leading minus; nothing else.
bool ParseInt32(std::string_view text, std::int32_t& out) {
  if (text.empty()) return false;
  std::int32_t v = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  // The error code catches numbers out of range, such as 2147483648, and the end check catches
  // trailing characters, as in 12a.
  if (ec != std::errc() || end != text.data() + text.size()) return false;
  out = v;
  return true;
}

// Decimal digits, most significant first; none for 0 or less.
std::vector<int> Digits(std::int32_t v) {
  std::vector<int> d;
  for (std::int64_t n = v; n > 0; n /= 10) d.insert(d.begin(), static_cast<int>(n % 10));
  return d;
}

}  // namespace

const char* MathOperationSymbol(MathOperation op) {
  const int i = static_cast<int>(op);
  return i >= 0 && i < 4 ? kSymbols[i] : "";
}

const char* ParseResultName(ParseResult r) {
  switch (r) {
    case ParseResult::SUCCES: return "SUCCES";
    case ParseResult::INVALID_CHAR: return "INVALID_CHAR";
    case ParseResult::TO_MANY_OPERATIONS: return "TO_MANY_OPERATIONS";
    case ParseResult::NO_OPERATION: return "NO_OPERATION";
    case ParseResult::NO_EQUAL: return "NO_EQUAL";
    case ParseResult::EMPTY_TERM: return "EMPTY_TERM";
    case ParseResult::INVALID_TERM: return "INVALID_TERM";
    case ParseResult::WRONG_RESULT: return "WRONG_RESULT";
    case ParseResult::CALC_CREATE_FAILD: return "CALC_CREATE_FAILD";
  }
  return "";
}

bool SimpleCalc::Create(std::int64_t firstTerm, std::int64_t secondTerm, MathOperation operation,
                        std::optional<SimpleCalc>& calc) {
  calc.reset();
  if (!FitsInt32(firstTerm) || !FitsInt32(secondTerm)) return false;
  // The zero test must come first, as the remainder by zero is undefined. 7/2 is refused because
  // it leaves 1.
  if (operation == MathOperation::DIVISION && (secondTerm == 0 || firstTerm % secondTerm != 0)) return false;
  SimpleCalc c(operation, static_cast<std::int32_t>(firstTerm), static_cast<std::int32_t>(secondTerm));
  // Terms that fit can still give a result that doesn't: 2147483647+1, or -2147483648 divided by
  // -1.
  if (!FitsInt32(c.ExactResult())) return false;
  calc = c;
  return true;
}

std::int64_t SimpleCalc::ExactResult() const {
  const std::int64_t a = FirstTerm, b = SecondTerm;
  switch (operation) {
    case MathOperation::ADDITION: return a + b;
    case MathOperation::SUBTRACTION: return a - b;
    case MathOperation::MULTIPLICATION: return a * b;
    case MathOperation::DIVISION: return b == 0 ? 0 : a / b;
  }
  return 0;
}

std::int32_t SimpleCalc::getResult() const { return static_cast<std::int32_t>(ExactResult()); }

// Reversing swaps only the printed terms, while the result still comes from the stored order: 3+4
// prints as 4+3=7.
std::string SimpleCalc::ToString(bool reverse) const {
  const std::int32_t first = reverse ? SecondTerm : FirstTerm;
  const std::int32_t second = reverse ? FirstTerm : SecondTerm;
  return std::to_string(first) + MathOperationSymbol(operation) + std::to_string(second) + "=" + std::to_string(getResult());
}

std::size_t SimpleCalc::Hash() const {
  std::size_t h = std::hash<int>()(static_cast<int>(operation));
  h = h * 31 + std::hash<std::int32_t>()(FirstTerm);
  h = h * 31 + std::hash<std::int32_t>()(SecondTerm);
  return h;
}

// Works column by column as on paper, marking in foundSpots, most significant first, each column
// that produces a carry or a borrow. Multiplication and division return true with an empty list,
// so callers should check the operation first.
bool SimpleCalc::HasTrecere(std::vector<bool>& foundSpots) const {
  if (operation == MathOperation::MULTIPLICATION || operation == MathOperation::DIVISION) {
    engine::Log::Warning("trecere check not supported for division and multiplication.");
    foundSpots.clear();
    return true;
  }
  std::vector<int> first = Digits(FirstTerm), second = Digits(SecondTerm);
  const std::size_t len = std::max(first.size(), second.size());
  // Leading zeros line up the units: 105+7 is compared as 1,0,5 and 0,0,7.
  first.insert(first.begin(), len - first.size(), 0);
  second.insert(second.begin(), len - second.size(), 0);
  foundSpots.assign(len, false);
  bool carry = false, any = false;
  // Runs from the units leftwards because each column needs the carry of the one before. For
  // 47+38, 7+8=15 sets a carry, then 4+1+3=8 doesn't, giving false, true. For 52-38, 2-8 is below
  // 0 and borrows, then 5-1-3=1 doesn't.
  for (std::size_t i = len; i-- > 0;) {
    if (operation == MathOperation::ADDITION)
      carry = first[i] + (carry ? 1 : 0) + second[i] > 9;
    else
      carry = first[i] - (carry ? 1 : 0) - second[i] < 0;
    foundSpots[i] = carry;
    any = any || carry;
  }
  return any;
}

// Leaves value empty unless the whole text is a correct sum, so the returned code tells why it is
// empty.
ParseResult SimpleCalc::FromString(const std::string& input, std::optional<SimpleCalc>& value) {
  value.reset();
  std::string val = input;
  // Accepts the written forms 12:4=3 and 3x4=12 by turning them into the symbols used below.
  for (char& c : val) {
    if (c == ':') c = '/';
    else if (c == 'x') c = '*';
  }
  std::size_t opAt = std::string::npos;
  bool hasEqual = false;
  for (std::size_t i = 0; i < val.size(); ++i) {
    const char c = val[i];
    if (c >= '0' && c <= '9') continue;
    if (c == '=') {
      hasEqual = true;
      continue;
    }
    if (kSymbolChars.find(c) == std::string_view::npos) return ParseResult::INVALID_CHAR;
    // A minus sign always counts as an operation, so 3-5=-2 ends here at its second minus.
    if (opAt != std::string::npos) return ParseResult::TO_MANY_OPERATIONS;
    opAt = i;
  }
  if (opAt == std::string::npos) return ParseResult::NO_OPERATION;
  if (!hasEqual) return ParseResult::NO_EQUAL;

  const std::size_t eq = val.find('=');
  const std::size_t eq2 = val.find('=', eq + 1);
  const std::string_view all(val);
  // The right side stops at a second equal sign if there is one: 3+4=7=9 is read with 7.
  const std::string_view right = all.substr(eq + 1, eq2 == std::string::npos ? std::string::npos : eq2 - eq - 1);
  // An operation after the equal sign, as in =3+4, must be turned away before secondText is cut,
  // or the length eq - opAt - 1 would wrap round.
  if (opAt > eq || right.empty()) return ParseResult::EMPTY_TERM;
  const std::string_view firstText = all.substr(0, opAt);
  const std::string_view secondText = all.substr(opAt + 1, eq - opAt - 1);
  if (firstText.empty() || secondText.empty()) return ParseResult::EMPTY_TERM;

  std::int32_t first = 0, second = 0, result = 0;
  // Only digits can be left in the three texts by now, so a failure means a number too large for
  // 32 bits.
  if (!ParseInt32(firstText, first) || !ParseInt32(secondText, second) || !ParseInt32(right, result))
    return ParseResult::INVALID_TERM;
  const auto op = static_cast<MathOperation>(kSymbolChars.find(val[opAt]));
  std::optional<SimpleCalc> calc;
  // Reports sums that can't be built, such as 8/0=0 or 7/2=3, apart from those that are merely
  // wrong, such as 3+4=8.
  if (!Create(first, second, op, calc)) return ParseResult::CALC_CREATE_FAILD;
  if (calc->getResult() != result) return ParseResult::WRONG_RESULT;
  value = calc;
  return ParseResult::SUCCES;
}

}  // namespace KivUtils::Math
