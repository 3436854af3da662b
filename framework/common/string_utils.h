#pragma once
// Text helpers: word wrapping, resolutions as text, integer checks, accent removal, file-name cleaning.
#include <string>
#include <string_view>
#include <vector>

namespace KivUtils::Common {

struct Resolution {
  int width = 0;
  int height = 0;
  bool operator==(const Resolution&) const = default;
};

class StringUtils {
 public:
  // Lines of at most about nrChar characters; lineFeed inside the input ends a line.
  static std::vector<std::string> WordWrap(const std::string& input, int nrChar, const std::string& lineFeed);
  // Base64 of UTF-8 text and back (defined with the engine's encoding helpers).
  static std::string Base64Encode(const std::string& plainText);
  static std::string Base64Decode(const std::string& base64EncodedData);
  static std::string resolutionToString(const Resolution& rez);
  // "1024x768" -> 1024 x 768; throws FormatException for anything else.
  static Resolution stringToResolution(const std::string& rez);
  static bool isInt(char character);
  static bool isInt(std::string_view text);
  // Letters without their accents: "ă" -> "a", "ș" -> "s".
  static std::string RemoveAccents(const std::string& text);
  static std::string DetectNewLine(const std::string& text);
  static std::string NormalizeFileName(const std::string& filename);

  // Number of characters (code points) of UTF-8 text.
  static std::size_t Length(std::string_view utf8);
  static std::string Trim(std::string_view text);
};

}  // namespace KivUtils::Common
