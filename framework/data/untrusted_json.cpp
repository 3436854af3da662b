#include "framework/data/untrusted_json.h"

namespace KivUtils::Data {

std::optional<nlohmann::ordered_json> ParseUntrustedJson(std::string_view text) {
  if (text.size() > kMaxDocumentBytes) return std::nullopt;
  // The parser recurses per level; a deep text from a damaged file must not exhaust the stack.
  int depth = 0;
  bool inString = false, escaped = false;
  for (char c : text) {
    if (inString) {
      if (escaped) escaped = false;
      else if (c == '\\') escaped = true;
      else if (c == '"') inString = false;
      continue;
    }
    if (c == '"') inString = true;
    else if (c == '[' || c == '{') {
      if (++depth > kMaxDocumentDepth) return std::nullopt;
    } else if (c == ']' || c == '}') --depth;
  }
  nlohmann::ordered_json j = nlohmann::ordered_json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
  if (j.is_discarded()) return std::nullopt;
  return j;
}

}  // namespace KivUtils::Data
