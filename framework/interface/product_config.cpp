#include "framework/interface/product_config.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/singletons.h"
#include "framework/common/string_utils.h"

namespace KivUtils::Interface {
namespace {
engine::Ref<ProductConfig> g_instance;
const bool kReset = [] {
  engine::Singletons::Register("KivUtils.ProductConfig", [] { g_instance.reset(); });
  return true;
}();
}  // namespace

void ProductConfig::Describe(engine::Fields<ProductConfig>& f) {
  f.Field("PRODUCT_NAME", &ProductConfig::PRODUCT_NAME)
      .Field("PACKAGE_NAME", &ProductConfig::PACKAGE_NAME)
      .Field("PRODUCT_ID", &ProductConfig::PRODUCT_ID)
      .Field("VERSION_STRING", &ProductConfig::VERSION_STRING)
      .Field("SAVEFILE_FOLDER_NAME", &ProductConfig::SAVEFILE_FOLDER_NAME)
      .Field("SETTINGS_FILE_NAME", &ProductConfig::SETTINGS_FILE_NAME)
      .Field("STREAMING_URL_BASE", &ProductConfig::STREAMING_URL_BASE)
      .Field("DOWNLOAD_URL_BASE", &ProductConfig::DOWNLOAD_URL_BASE)
      .Field("CRASH_REPORTING_UUID", &ProductConfig::CRASH_REPORTING_UUID)
      .Field("UPDATER_PACKAGE_SUFFIX", &ProductConfig::UPDATER_PACKAGE_SUFFIX)
      .Field("chapters", &ProductConfig::chapters)
      .Field("_isDebugConfig", &ProductConfig::_isDebugConfig)
      .Field("showVersionText", &ProductConfig::showVersionText)
      .Field("versionDisplayAlignment", &ProductConfig::versionDisplayAlignment)
      .Order(-1000);  // the rest of the first scene reads it from its own creation on
}

ProductConfig* ProductConfig::getInstance() { return g_instance.get(); }

std::optional<std::string> ProductConfig::GetUpdatePackageSuffix(const std::optional<std::string>& suffix) {
  if (!suffix) return std::nullopt;
  const std::string trimmed = Common::StringUtils::Trim(*suffix);
  if (trimmed.empty()) return std::nullopt;
  std::string lower = trimmed;
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  if (lower == "undefined") return std::nullopt;
  return trimmed;
}

std::vector<std::string> ProductConfig::UndefinedNames() const {
  std::vector<std::string> names;
  const std::pair<const char*, const std::string*> fields[] = {
      {"PRODUCT_NAME", &PRODUCT_NAME},
      {"PACKAGE_NAME", &PACKAGE_NAME},
      {"PRODUCT_ID", &PRODUCT_ID},
      {"VERSION_STRING", &VERSION_STRING},
      {"SAVEFILE_FOLDER_NAME", &SAVEFILE_FOLDER_NAME},
      {"SETTINGS_FILE_NAME", &SETTINGS_FILE_NAME},
      {"STREAMING_URL_BASE", &STREAMING_URL_BASE},
      {"DOWNLOAD_URL_BASE", &DOWNLOAD_URL_BASE},
      {"CRASH_REPORTING_UUID", &CRASH_REPORTING_UUID},
      {"UPDATER_PACKAGE_SUFFIX", &UPDATER_PACKAGE_SUFFIX},
  };
  for (const auto& [name, value] : fields)
    if (*value == kUndefined) names.emplace_back(name);
  if (chapters.empty()) names.emplace_back("chapters");
  return names;
}

void ProductConfig::Awake() {
  engine::Log::Info("VERSION:" + VERSION_STRING);
  engine::DontDestroyOnLoad(&sceneObject());
  g_instance = engine::Ref<ProductConfig>(this);
  const auto undefined = UndefinedNames();
  if (!undefined.empty() && sceneObject().name() != "CONFIG_DEBUG") {
    std::string joined;
    for (const auto& n : undefined) joined += (joined.empty() ? "" : ",") + n;
    engine::Log::Warning("The following are/is UNDEFINED: " + joined);
  }
  // Chapters go to the action list, and the mixer and volumes to the sound manager, once those exist.
}

void ProductConfig::OnDestroy() {
  if (g_instance.get() == this) g_instance.reset();
}

}  // namespace KivUtils::Interface
