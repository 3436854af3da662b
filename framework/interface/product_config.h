#pragma once
// The per-product configuration, authored in the first scene and kept for the whole run. Every text
// starts as "UNDEFINED" so that a value the product forgot to fill shows up in the start-up check.
#include <optional>
#include <string>
#include <vector>

#include "engine/core/registry.h"
#include "framework/interface/chapters/interface_action.h"

namespace KivUtils::Sound {
class SoundManager;
}

namespace KivUtils::Interface {

enum class VersionDisplayAlignment { TopLeft = 0, TopRight = 1, BottomLeft = 2, BottomRight = 3 };

class ProductConfig : public engine::Component {
 public:
  static constexpr const char* kUndefined = "UNDEFINED";
  std::string PRODUCT_NAME = kUndefined;
  std::string PACKAGE_NAME = kUndefined;
  std::string PRODUCT_ID = kUndefined;
  std::string VERSION_STRING = kUndefined;
  std::string SAVEFILE_FOLDER_NAME = kUndefined;
  std::string SETTINGS_FILE_NAME = kUndefined;
  std::string STREAMING_URL_BASE = kUndefined;
  std::string DOWNLOAD_URL_BASE = kUndefined;
  std::string CRASH_REPORTING_UUID = kUndefined;
  std::string UPDATER_PACKAGE_SUFFIX = kUndefined;
  std::vector<InterfacePlayList::CapitolList> chapters;
  bool _isDebugConfig = false;
  bool showVersionText = true;
  VersionDisplayAlignment versionDisplayAlignment = VersionDisplayAlignment::BottomRight;
  // The output group every sound of the sound manager is routed to ("" for none).
  std::string defaultAudioMixer = "Master";
  // The save documents' key (eight ASCII characters); empty keeps the demo product's key. Never logged.
  // A content check names a bad key; at start a bad key is logged as an error and the demo key is used.
  std::string saveDocumentKey;

  static ProductConfig* getInstance();
  bool isDebugConfig() const { return _isDebugConfig; }
  std::optional<std::string> GetUpdatePackageSuffix() const { return GetUpdatePackageSuffix(UPDATER_PACKAGE_SUFFIX); }
  static std::optional<std::string> GetUpdatePackageSuffix(const std::optional<std::string>& suffix);
  // The names of the text fields still "UNDEFINED", in declaration order (and "chapters" when empty).
  std::vector<std::string> UndefinedNames() const;

  // Handler of the sound manager's creation: applies the stored volumes to its layers.
  void SoundManagerCreated(KivUtils::Sound::SoundManager* sManager);

  // Why saveDocumentKey cannot be used ("" when it can: empty, or a good key). Never holds the key.
  static std::string DocumentKeyProblem(const std::string& key);

  void Awake() override;
  void OnDestroy() override;

  static void Describe(engine::Fields<ProductConfig>& f);

  // saveDocumentKey as the scene file carries it: read through its own codec, which names a bad key.
  struct DocumentKeyText {
    std::string text;
  };

 private:
  DocumentKeyText documentKeyField() const { return {saveDocumentKey}; }
  void setDocumentKeyField(DocumentKeyText key) { saveDocumentKey = std::move(key.text); }
};
ENGINE_COMPONENT(ProductConfig, engine::Component)

}  // namespace KivUtils::Interface

ENGINE_ENUM(KivUtils::Interface::VersionDisplayAlignment,
            {"TopLeft", KivUtils::Interface::VersionDisplayAlignment::TopLeft},
            {"TopRight", KivUtils::Interface::VersionDisplayAlignment::TopRight},
            {"BottomLeft", KivUtils::Interface::VersionDisplayAlignment::BottomLeft},
            {"BottomRight", KivUtils::Interface::VersionDisplayAlignment::BottomRight})
