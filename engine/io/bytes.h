#pragma once
// A run of bytes, and views of text as bytes.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

using Bytes = std::vector<std::uint8_t>;
using ByteView = std::span<const std::uint8_t>;

inline ByteView AsBytes(std::string_view s) { return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()}; }
inline Bytes ToBytes(std::string_view s) { return Bytes(s.begin(), s.end()); }
inline std::string ToString(ByteView b) { return std::string(b.begin(), b.end()); }

// Lower-case hexadecimal, two digits per byte.
std::string ToHex(ByteView bytes);
// Hexadecimal of either case to bytes; none for an odd length or a character that is not a hex digit.
std::optional<Bytes> FromHex(std::string_view hex);

}  // namespace engine
