#pragma once
// Random (version 4, RFC 4122 variant) identifiers as 36 lower-case characters, 8-4-4-4-12.
#include <string>
#include <string_view>

namespace engine {

class Guid {
 public:
  static std::string NewV4();
  // True for the 36-character 8-4-4-4-12 hexadecimal form (either case).
  static bool IsWellFormed(std::string_view text);
};

}  // namespace engine
