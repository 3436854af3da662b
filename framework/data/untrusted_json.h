#pragma once
// JSON from storage is untrusted: bounded in size and depth before the parser sees it.
#include <cstddef>
#include <optional>
#include <string_view>

#include <nlohmann/json.hpp>

namespace KivUtils::Data {

inline constexpr std::size_t kMaxDocumentBytes = 8u * 1024u * 1024u;
inline constexpr int kMaxDocumentDepth = 64;

// The parsed value, or none for text that is not JSON, too large or nested too deeply.
std::optional<nlohmann::ordered_json> ParseUntrustedJson(std::string_view text);

}  // namespace KivUtils::Data
