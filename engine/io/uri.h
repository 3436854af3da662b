#pragma once
// Percent-encoding of URI data: every byte but A-Z a-z 0-9 - _ . ~ becomes %XX (upper-case hex).
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class Uri {
 public:
  static std::string EscapeDataString(std::string_view text);
  // Reverses EscapeDataString ("+" stays "+"); none for a "%" not followed by two hex digits.
  static std::optional<std::string> UnescapeDataString(std::string_view text);
};

}  // namespace engine
