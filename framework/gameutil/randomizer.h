#pragma once
// Draws integers of a closed range through a rule (by default: no repeat until every value came).
// Every draw comes from the engine's random source.
#include <concepts>
#include <cstdint>
#include <memory>
#include <vector>

#include "framework/gameutil/number_range.h"
#include "framework/gameutil/randomizer_rules.h"

namespace KivUtils::GameUtil {

// A randomizer is a value: a copy has its own rule, with the state the rule had when copied, and
// draws on its own. A default-made one has an empty range until it is assigned a configured one
// (a controller can hold one as a plain field and set it up in Start); drawing from it fails.
class Randomizer {
 public:
  using Rule = IRandomizerRule<int>;

  // The rule a randomizer owns: copied with it (through the rule's own type).
  class OwnedRule {
   public:
    OwnedRule() = default;
    template <class R>
      requires std::derived_from<R, Rule> && std::copy_constructible<R>
    explicit OwnedRule(R rule) : rule_(std::make_unique<R>(std::move(rule))), copy_(&CopyAs<R>) {}
    OwnedRule(const OwnedRule& o) : rule_(o.rule_ ? o.copy_(*o.rule_) : nullptr), copy_(o.copy_) {}
    OwnedRule(OwnedRule&&) noexcept = default;
    OwnedRule& operator=(const OwnedRule& o) {
      if (this != &o) *this = OwnedRule(o);
      return *this;
    }
    OwnedRule& operator=(OwnedRule&&) noexcept = default;

    Rule* operator->() const { return rule_.get(); }
    Rule& operator*() const { return *rule_; }
    Rule* get() const { return rule_.get(); }
    explicit operator bool() const { return rule_ != nullptr; }

   private:
    template <class R>
    static std::unique_ptr<Rule> CopyAs(const Rule& r) {
      return std::make_unique<R>(static_cast<const R&>(r));
    }
    std::unique_ptr<Rule> rule_;
    std::unique_ptr<Rule> (*copy_)(const Rule&) = nullptr;
  };

  // An empty range ([0--1]) under an empty default rule.
  Randomizer();
  Randomizer(std::int32_t min, std::int32_t max, bool autoReset = false);
  // The rule is copied in: each randomizer owns its own.
  template <class R>
    requires std::derived_from<R, Rule>
  Randomizer(std::int32_t min, std::int32_t max, R rules, bool autoReset = false)
      : Randomizer(min, max, OwnedRule(std::move(rules)), autoReset) {}
  // Indices into the collection: [0, count - 1].
  template <class T>
  explicit Randomizer(const std::vector<T>& list, bool autoReset = false)
      : Randomizer(0, LastIndex(list), autoReset) {}
  template <class T, class R>
    requires std::derived_from<R, Rule>
  Randomizer(const std::vector<T>& list, R rules, bool autoReset = false)
      : Randomizer(0, LastIndex(list), std::move(rules), autoReset) {}
  explicit Randomizer(const NumberRange& minMax, bool autoReset = false);
  template <class R>
    requires std::derived_from<R, Rule>
  Randomizer(const NumberRange& minMax, R rules, bool autoReset = false)
      : Randomizer(minMax.nrMin, minMax.nrMax, std::move(rules), autoReset) {}

  // A randomizer over the same range with a new R(min, max) as its rule.
  template <class R>
  static Randomizer CreateRandomizer(const NumberRange& minMax, bool autoReset = false) {
    return Randomizer(minMax, R(minMax.nrMin, minMax.nrMax), autoReset);
  }
  template <class R>
  static Randomizer CreateRandomizer(std::int32_t min, std::int32_t max, bool autoReset = false) {
    return Randomizer(min, max, R(min, max), autoReset);
  }
  template <class R, class T>
  static Randomizer CreateRandomizer(const std::vector<T>& list, bool autoReset = false) {
    return Randomizer(0, LastIndex(list), R(0, LastIndex(list)), autoReset);
  }

  // doNotUseRules: a uniform value of the range that neither asks nor changes the rule.
  std::int32_t getRandom(bool doNotUseRules = false);
  // A draw under the given rule. An exhausted rule resets (autoReset) or fails; a rule that blocks
  // every value of the range fails instead of drawing for ever.
  std::int32_t getRandom(Rule& rule);

  std::int32_t Min() const { return min; }
  std::int32_t Max() const { return max; }

  OwnedRule randomRule;
  bool autoReset = false;
  std::int32_t min = 0;
  std::int32_t max = 0;

  // A uniform value of [min, max] from the engine's source (max + 1 computed in 64 bits).
  static std::int32_t UniformInclusive(std::int32_t min, std::int32_t max);

 private:
  Randomizer(std::int32_t min, std::int32_t max, OwnedRule rules, bool autoReset);
  template <class T>
  static std::int32_t LastIndex(const std::vector<T>& list) {
    return static_cast<std::int32_t>(static_cast<std::int64_t>(list.size()) - 1);
  }
};

}  // namespace KivUtils::GameUtil
