// The scene names the framework navigates to, supplied when the product's code loads.
#include "framework/interface/navigation/scene_names.h"

namespace {
const bool kSupplied = [] {
  KivUtils::Interface::Navigation::SceneNames names;
  names.mainInterface = "Interface";
  names.chapter = "Interface_Capitol";
  names.difficultySelector = "DifficultySelector";
  names.videoPlayer = "VideoPlayer";
  names.privacyPolicy = "PrivacyPolicy";
  KivUtils::Interface::Navigation::SceneNames::Supply(std::move(names));
  return true;
}();
}  // namespace
