/*
 * Turns the authored product configuration into run-time state. Describe ties the fields to their
 * names in the scene file; Awake then keeps the object across scene changes, publishes it for
 * getInstance, warns of unfilled values, fills the action list and hands over to StartupWiring.
 * The document key goes its own way, through the codec into DocumentKeyText and from there into
 * saveDocumentKey. OnDestroy withdraws the sound handler and the published handle.
 */
#include "framework/interface/product_config.h"

#include <algorithm>

#include "engine/core/exceptions.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/singletons.h"
#include "framework/common/string_utils.h"
#include "framework/data/crypto.h"
#include "framework/data/settings_startup.h"
#include "framework/interface/chapters/action_list.h"
#include "framework/interface/startup_wiring.h"
#include "framework/sound/layer_volume_binding.h"
#include "framework/sound/sound_manager.h"

// The key is checked where it is read: a content check reports a bad one against its field.
template <>
struct engine::FieldCodec<KivUtils::Interface::ProductConfig::DocumentKeyText> {
  static void Read(const Json& j, KivUtils::Interface::ProductConfig::DocumentKeyText& v, LoadContext& ctx) {
    if (!j.is_string()) {
      ctx.Problem("expected a text");
      return;
    }
    // Stored before the check, so a key with a problem is still passed on as read; a value that is
    // not a text leaves v unchanged.
    v.text = j.get<std::string>();
    // At start the create logs it once; the check names it here.
    if (ctx.checkOnly() && !ctx.typesOnly())
      if (const std::string problem = KivUtils::Interface::ProductConfig::DocumentKeyProblem(v.text); !problem.empty())
        ctx.Problem(problem);
  }
  static void Clone(const KivUtils::Interface::ProductConfig::DocumentKeyText& s,
                    KivUtils::Interface::ProductConfig::DocumentKeyText& d, CloneContext&) {
    d = s;
  }
};

namespace KivUtils::Interface {
namespace {
engine::Ref<ProductConfig> g_instance;
const bool kReset = [] {
  engine::Singletons::Register("KivUtils.ProductConfig", [] { g_instance.reset(); });
  return true;
}();
}  // namespace

// saveDocumentKey is bound as a property so that its wrapper type selects the codec above; bound
// as a plain string field it would skip the key check.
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
      .Field("defaultAudioMixer", &ProductConfig::defaultAudioMixer)
      .Property("saveDocumentKey", &ProductConfig::documentKeyField, &ProductConfig::setDocumentKeyField)
      .Order(-1000);  // the rest of the first scene reads it from its own creation on
}

ProductConfig* ProductConfig::getInstance() { return g_instance.get(); }

// Gives no suffix for an absent or blank text or for "undefined" in any letter case, which covers
// the kUndefined default. Otherwise the trimmed text comes back with its case kept: " -Beta "
// gives "-Beta". The lowercase copy serves only the comparison.
std::optional<std::string> ProductConfig::GetUpdatePackageSuffix(const std::optional<std::string>& suffix) {
  if (!suffix) return std::nullopt;
  const std::string trimmed = Common::StringUtils::Trim(*suffix);
  if (trimmed.empty()) return std::nullopt;
  std::string lower = trimmed;
  // The parameter is unsigned char because tolower is undefined for negative values, which a plain
  // char outside ASCII can have.
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  if (lower == "undefined") return std::nullopt;
  return trimmed;
}

std::string ProductConfig::DocumentKeyProblem(const std::string& key) {
  // An empty key means that none was set, so it is no problem and is not tried.
  if (key.empty()) return {};
  try {
    // Constructing a DocumentKey is the test itself; the object is dropped at once. Only an
    // ArgumentException becomes a message, and other exceptions pass through to the caller.
    KivUtils::Data::DocumentKey checked(key);
  } catch (const engine::ArgumentException& e) {
    // The messages of DocumentKey never carry the key itself.
    return e.bareMessage();
  }
  return {};
}

// The texts are compared exactly with kUndefined, so a field deliberately left empty is not
// listed. The array holds pointers, which avoids copying the values.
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
  // Published before the steps below, so that code they call can already reach the configuration
  // through getInstance.
  g_instance = engine::Ref<ProductConfig>(this);
  const auto undefined = UndefinedNames();
  // An object named CONFIG_DEBUG may leave values unfilled without a warning.
  if (!undefined.empty() && sceneObject().name() != "CONFIG_DEBUG") {
    std::string joined;
    // The comma goes in front of each name but the first, as in "PRODUCT_ID,chapters".
    for (const auto& n : undefined) joined += (joined.empty() ? "" : ",") + n;
    engine::Log::Warning("The following are/is UNDEFINED: " + joined);
  }
  // Entry i of the action list's chapters is built from chapters[i].
  for (const auto& chapter : chapters) InterfacePlayList::ActionList::AddCapitol(chapter.Clone().elements);
  // The document cipher, the settings storage and the sound side get what they need from here.
  StartupWiring::ProductConfigured(*this);
}

// Reads the settings at the time of the call, so a sound manager created later in the run gets the
// volumes current then. A null manager is only logged.
void ProductConfig::SoundManagerCreated(Sound::SoundManager* sManager) {
  engine::Log::Info("Sound Manager recreated aplying volume!");
  if (sManager)
    Sound::LayerVolumeBinding::Apply(*sManager, Interface::Data::SettingsStartup::Current(), Sound::LayerVolumeBinding::kNewManagerOrder);
}

void ProductConfig::OnDestroy() {
  // The event is reached through the SoundManager class and can outlive this object; a handler
  // left in it would be called on a destroyed configuration.
  Sound::SoundManager::OnSoundManagerCreated().Remove(this, &ProductConfig::SoundManagerCreated);
  // Only the published configuration clears the handle, so destroying another instance leaves
  // getInstance as it is.
  if (g_instance.get() == this) g_instance.reset();
}

}  // namespace KivUtils::Interface
