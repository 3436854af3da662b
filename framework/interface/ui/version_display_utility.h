#pragma once
// The version label in a corner of the screen, on the project's last sorting layer.
namespace KivUtils::Interface::UI {

class VersionDisplayUtility {
 public:
  // Resource path of the label's font, and of the font's outline material (optional).
  static constexpr const char* kFontPath = "Fonts/LiberationSans";
  static constexpr const char* kOutlineMaterialPath = "Fonts/LiberationSans Outline";
  static void ShowAppVersion();
};

}  // namespace KivUtils::Interface::UI
