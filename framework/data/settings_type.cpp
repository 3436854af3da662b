/*
 * Converts setting and video API names to enum values and back, using the position in a name array
 * as the value.
 */
#include "framework/data/settings_type.h"

namespace KivUtils::Data {
namespace {
// Order must follow the enumerators' values.
constexpr std::array<std::string_view, 4> kWindowsNames = {"FORCE_DIRECTSHOW_NO_HW", "FORCE_DIRECTSHOW_HW", "FORCE_MF_NO_HW",
                                                           "FORCE_MF_HW"};
}

std::optional<SettingsType> SettingsTypeFromName(std::string_view name) {
  // Matching is exact, including case: "SFX_VOLUME" sits at index 2 and so gives value 2.
  for (std::size_t i = 0; i < kSettingsTypeNames.size(); ++i)
    if (kSettingsTypeNames[i] == name) return static_cast<SettingsType>(i);
  return std::nullopt;
}

std::string_view WindowsVideoAPIName(WindowsVideoAPI api) {
  const auto i = static_cast<std::size_t>(api);
  // A negative value turns into a huge index and also yields the empty name.
  return i < kWindowsNames.size() ? kWindowsNames[i] : std::string_view();
}

std::optional<WindowsVideoAPI> WindowsVideoAPIFromName(std::string_view name) {
  for (std::size_t i = 0; i < kWindowsNames.size(); ++i)
    if (kWindowsNames[i] == name) return static_cast<WindowsVideoAPI>(i);
  return std::nullopt;
}

}  // namespace KivUtils::Data
