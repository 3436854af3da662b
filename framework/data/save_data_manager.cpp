/*
 * Keeps the settings in one document and hands them out through typed getters and setters.
 * getInstance builds the manager on first use and Load opens the document, fills a new one with
 * defaults or upgrades an older one. Setters check their value where a check exists, write it
 * through Node, and finish in applySettingsChange, which flushes and then raises the change event.
 * Getters for volumes, numbers, the resolution and the Windows video API distrust the stored text
 * and fall back with a warning, leaving the document as it is. Custom flags live in the same
 * document under free names and raise no event.
 */
#include "framework/data/save_data_manager.h"

#include <charconv>
#include <cmath>
#include <optional>

#include "engine/core/application.h"
#include "engine/core/exceptions.h"
#include "engine/core/log.h"
#include "engine/core/singletons.h"

namespace KivUtils::Interface::Data {
namespace D = KivUtils::Data;

// The constructor is private and std::make_unique cannot reach it. This friend can, and it stands
// outside the unnamed namespace because the friend declaration in the header names a type of the
// enclosing namespace.
struct SaveDataManagerAccess {
  static SaveDataManager* Make() { return new SaveDataManager(); }
};

namespace {
constexpr const char* kVolumeRange = "Invalid value, must be between 0f and 1f!";

struct State {
  std::unique_ptr<SaveDataManager> instance;
  SaveDataManager::Storage storage;
};
// A function-local static is built on first call, so the state is ready even when other static
// initialisers ask for it first.
State& S() {
  static State s;
  return s;
}

// Runs during static initialisation and only registers the callback. When the callback runs, the
// manager is destroyed and the storage emptied, so pointers obtained from getInstance before are
// no longer valid and the next call loads anew.
const bool kRegistered = [] {
  engine::Singletons::Register("KivUtils.SaveDataManager", [] {
    State& s = S();
    s.instance.reset();
    s.storage = {};
  });
  return true;
}();

std::string KeyOf(SettingsType t) { return std::string(D::SettingsTypeName(t)); }

int QualityCount() { return static_cast<int>(engine::QualitySettings::names().size()); }

// The defaults of a new document, also what a damaged stored volume reads as.
constexpr float kDefaultBackgroundVolume = 0.126f;
constexpr float kDefaultSfxVolume = 0.7f;
constexpr float kDefaultVoiceVolume = 1.0f;
constexpr float kDefaultMovieVolume = 1.0f;

// Strict parse: the whole text must be the number. "0.5x" stops at the x and fails, as do an empty
// text, a leading space or plus sign, and a number too large for T. std::from_chars also ignores
// the locale, so the decimal sign is a point everywhere.
template <class T>
std::optional<T> ParseStored(const std::string& text) {
  T v{};
  auto r = std::from_chars(text.data(), text.data() + text.size(), v);
  if (r.ec != std::errc() || r.ptr != text.data() + text.size()) return std::nullopt;
  // std::from_chars accepts "inf" and "nan" for floating-point types, so those are refused here.
  if constexpr (std::is_floating_point_v<T>)
    if (!std::isfinite(v)) return std::nullopt;
  return v;
}

// A stored value as it may appear in a warning: a hand-edited document can hold anything.
std::string Shown(const std::string& text) {
  constexpr std::size_t kMax = 32;
  std::string out;
  // Control characters, line breaks included, become '?' so the warning stays on one line. The
  // cast matters where char is signed: bytes from 0x80 up would be negative and pass as control
  // characters.
  for (char c : text.substr(0, kMax)) out += (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) ? '?' : c;
  return text.size() > kMax ? out + "..." : out;
}

// std::to_chars gives the shortest text that reads back as the same float, so 0.126f shows as
// 0.126 and not as 0.126000. Such a text is far shorter than the buffer.
std::string FloatText(float v) {
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

}  // namespace

SaveDataManager* SaveDataManager::getInstance() {
  State& s = S();
  if (!s.instance) {
    // Published before loading, so that a call back in during loading finds this object.
    s.instance.reset(SaveDataManagerAccess::Make());
    s.instance->Load();
  }
  return s.instance.get();
}

// Load reads the storage once, so this has to come before the first getInstance; a manager already
// built keeps the document it opened.
void SaveDataManager::SetStorage(Storage storage) { S().storage = std::move(storage); }

SaveDataManager::SaveDataManager() = default;
SaveDataManager::~SaveDataManager() = default;

void SaveDataManager::Load() {
  _isFullScreen = true;
  // A copy, so the names filled in below do not end up in the shared storage.
  Storage st = S().storage;
  if (st.folderName.empty()) st.folderName = engine::Application::productName();
  if (st.fileName.empty()) st.fileName = "settings";
  saveFile_ = std::make_unique<D::SaveFile>(st.folderName, st.fileName, false, std::nullopt, false, st.crypto);
  if (saveFile_->IsNewSaveFile()) WriteDefaults();
  // A new document already carries version 11 from WriteDefaults and skips this. A document
  // without the key reads as 0 and goes through every upgrade step. The bound is
  // SETTINGS_FILE_VERSION minus one, so the two have to change together.
  if ((*saveFile_)[KeyOf(SettingsType::VERSION)].AsInt() <= 10) updateSaveFile();
}

// Writes straight to the nodes and flushes once at the end, so no change event is raised for the
// defaults.
void SaveDataManager::WriteDefaults() {
  D::SaveFile& f = *saveFile_;
  f[KeyOf(SettingsType::RESOLUTION)] = Common::StringUtils::resolutionToString(getActualCurrentResolution());
  f[KeyOf(SettingsType::BACKGROUND_VOLUME)] = kDefaultBackgroundVolume;
  f[KeyOf(SettingsType::SFX_VOLUME)] = kDefaultSfxVolume;
  f[KeyOf(SettingsType::VOICE_VOLUME)] = kDefaultVoiceVolume;
  f[KeyOf(SettingsType::MOVIE_VOLUME)] = kDefaultMovieVolume;
  f[KeyOf(SettingsType::QUALITY)] = static_cast<std::int32_t>(engine::QualitySettings::GetQualityLevel());
  f[KeyOf(SettingsType::PLAYED_INTRO)] = false;
  f[KeyOf(SettingsType::GGS_ASK_STATE)] = true;
  f[KeyOf(SettingsType::GGS_AUTO_LOGIN)] = true;
  f[KeyOf(SettingsType::VERSION)] = SETTINGS_FILE_VERSION;
  f[KeyOf(SettingsType::PROMPT_FOR_UPDATE)] = true;
  f[KeyOf(SettingsType::ACCEPTED_PRIVACY_POLICY)] = false;
  f[KeyOf(SettingsType::OFFLINE_VIDEO)] = false;
  f[KeyOf(SettingsType::MOBILE_VIDEO_LOAD_MODE)] = 0;
  f[KeyOf(SettingsType::ANDROID_VIDEO_API)] = 0;
  // Stored by name, unlike the Android setting, because WindowsVideoAPI() looks the value up by
  // name.
  f[KeyOf(SettingsType::WINDOWS_VIDEO_API)] = std::string(D::WindowsVideoAPIName(D::WindowsVideoAPI::FORCE_MF_HW));
  f.Flush();
}

// The steps add up: version() reads the document, which keeps its old number until the end, so
// each condition sees the starting version. A document at 6 skips the first four steps, gets the
// privacy and load mode entries, and then takes over the old playback mode if it has one; a
// document at 9 runs only that last check.
void SaveDataManager::updateSaveFile() {
  D::SaveFile& f = *saveFile_;
  auto version = [&] { return f[KeyOf(SettingsType::VERSION)].AsInt(); };
  if (version() <= 1) f[KeyOf(SettingsType::OFFLINE_VIDEO)] = false;
  if (version() <= 2) f[KeyOf(SettingsType::GGS_ASK_STATE)] = true;
  if (version() <= 3) f[KeyOf(SettingsType::GGS_AUTO_LOGIN)] = true;
  if (version() <= 5) f[KeyOf(SettingsType::PROMPT_FOR_UPDATE)] = true;
  if (version() <= 7) f[KeyOf(SettingsType::ACCEPTED_PRIVACY_POLICY)] = false;
  if (version() <= 8) f[KeyOf(SettingsType::MOBILE_VIDEO_LOAD_MODE)] = 0;
  // Has to follow the step before it, which would otherwise reset the value taken over to 0. The
  // old key stays in the document, and the copied number is range-checked later by
  // MobileVideoLoadMode().
  if (version() <= 10 && f.HasFlag("MOBILE_VIDEO_PLAYBACK_MODE"))
    f[KeyOf(SettingsType::MOBILE_VIDEO_LOAD_MODE)] = f["MOBILE_VIDEO_PLAYBACK_MODE"].AsInt();
  // Written last, since an earlier change would make the conditions above skip their steps.
  f[KeyOf(SettingsType::VERSION)] = SETTINGS_FILE_VERSION;
  f.Flush();
  engine::Log::Info("Performed SaveFileUpdate");
}

void SaveDataManager::applySettingsChange(SettingsType type) {
  // Flushing first means listeners hear only of changes already handed to the document's flush; if
  // that throws, nothing is announced.
  saveFile_->Flush();
  settingsChanged_.Raise(type);
}

// The returned node stands for the entry in the document, so assigning to the temporary result, as
// the setters do, changes the document.
D::SaveFileNode SaveDataManager::Node(SettingsType key) { return (*saveFile_)[KeyOf(key)]; }

// ---- volumes ----

std::optional<std::int32_t> SaveDataManager::StoredInt(SettingsType key, std::int32_t lo, std::int32_t hi, std::string& text) {
  D::SaveFileNode node = Node(key);
  // This return skips the range check and leaves text empty.
  if (!node.Exists()) return node.AsInt();  // a missing key reads as 0 and is added
  text = node.Value();
  const auto v = ParseStored<std::int32_t>(text);
  // Both ends are included. On failure the caller picks the fallback and can show text in its
  // warning.
  if (v && *v >= lo && *v <= hi) return v;
  return std::nullopt;
}

// Written values are checked by the setters; stored ones may have been edited by hand, so a value
// outside 0..1 or not a number reads as the default, with a warning.
float SaveDataManager::Volume(SettingsType key, float fallback) {
  D::SaveFileNode node = Node(key);
  // A missing key does not get the fallback; that is only for a value that is present but
  // unusable.
  if (!node.Exists()) return node.AsFloat();
  const std::string text = node.Value();
  const auto v = ParseStored<float>(text);
  // A stored sfx volume of "1.5" parses but fails here, so the caller gets 0.7. The document keeps
  // "1.5", and the warning comes back on each read until a setter replaces it.
  if (v && *v >= 0.0f && *v <= 1.0f) return *v;
  engine::Log::Warning("Stored " + KeyOf(key) + " " + Shown(text) + " is out of range, using " + FloatText(fallback) + ".");
  return fallback;
}

// Stored, flushed and announced; the sound side follows the announcement into its layers.
void SaveDataManager::SetVolume(SettingsType key, float value) {
  // Written so that NaN fails the check too.
  if (!(value >= 0.0f && value <= 1.0f)) throw engine::ArgumentOutOfRangeException("", kVolumeRange);
  // Reached only by values from 0 to 1 inclusive, so a refused one leaves the document untouched.
  // An unchanged value is still flushed and announced.
  Node(key) = value;
  applySettingsChange(key);
}

// The fallbacks are the constants WriteDefaults uses, so a damaged volume reads the same as in a
// new document.
float SaveDataManager::backgroundVolume() { return Volume(SettingsType::BACKGROUND_VOLUME, kDefaultBackgroundVolume); }
void SaveDataManager::backgroundVolume(float v) { SetVolume(SettingsType::BACKGROUND_VOLUME, v); }
float SaveDataManager::sfxVolume() { return Volume(SettingsType::SFX_VOLUME, kDefaultSfxVolume); }
void SaveDataManager::sfxVolume(float v) { SetVolume(SettingsType::SFX_VOLUME, v); }
float SaveDataManager::voiceVolume() { return Volume(SettingsType::VOICE_VOLUME, kDefaultVoiceVolume); }
void SaveDataManager::voiceVolume(float v) { SetVolume(SettingsType::VOICE_VOLUME, v); }
float SaveDataManager::MovieVolume() { return Volume(SettingsType::MOVIE_VOLUME, kDefaultMovieVolume); }
void SaveDataManager::MovieVolume(float v) { SetVolume(SettingsType::MOVIE_VOLUME, v); }

// ---- flags ----

bool SaveDataManager::Flag(SettingsType key) { return Node(key).AsBool(); }
// There is no comparison with the old value: setting a flag to what it already is still flushes
// and raises the event.
void SaveDataManager::SetFlag(SettingsType key, bool value) {
  Node(key) = value;
  applySettingsChange(key);
}

bool SaveDataManager::playedIntro() { return Flag(SettingsType::PLAYED_INTRO); }
void SaveDataManager::playedIntro(bool v) { SetFlag(SettingsType::PLAYED_INTRO, v); }
bool SaveDataManager::OfflineVideoStorage() { return Flag(SettingsType::OFFLINE_VIDEO); }
void SaveDataManager::OfflineVideoStorage(bool v) { SetFlag(SettingsType::OFFLINE_VIDEO, v); }
bool SaveDataManager::GGSAskState() { return Flag(SettingsType::GGS_ASK_STATE); }
void SaveDataManager::GGSAskState(bool v) { SetFlag(SettingsType::GGS_ASK_STATE, v); }
bool SaveDataManager::GGSAutoLogin() { return Flag(SettingsType::GGS_AUTO_LOGIN); }
void SaveDataManager::GGSAutoLogin(bool v) { SetFlag(SettingsType::GGS_AUTO_LOGIN, v); }
bool SaveDataManager::AcceptedPrivacyPolicy() { return Flag(SettingsType::ACCEPTED_PRIVACY_POLICY); }
void SaveDataManager::AcceptedPrivacyPolicy(bool v) { SetFlag(SettingsType::ACCEPTED_PRIVACY_POLICY, v); }

// ---- quality, resolution, video ----

std::int32_t SaveDataManager::QualityLevel() {
  std::string text;
  // The upper bound follows the quality names of the running platform. With three names 0 to 2 are
  // valid, so a 5 saved where more levels exist falls through to the current level.
  if (const auto stored = StoredInt(SettingsType::QUALITY, 0, QualityCount() - 1, text)) return *stored;
  // A foreign or damaged document: the platform's own level, never a failure at start.
  const std::int32_t current = engine::QualitySettings::GetQualityLevel();
  engine::Log::Warning("Stored quality level " + Shown(text) + " is out of range, using " + std::to_string(current) + ".");
  return current;
}

void SaveDataManager::QualityLevel(std::int32_t value) {
  const int n = QualityCount();
  // The count itself is refused: with three names the highest accepted value is 2.
  if (value < 0 || value >= n)
    throw engine::ArgumentOutOfRangeException("", "Invalid value, must be between 0 and " + std::to_string(n) + "!");
  Node(SettingsType::QUALITY) = value;
  applySettingsChange(SettingsType::QUALITY);
}

std::string SaveDataManager::QualityLevelName() {
  const auto& names = engine::QualitySettings::names();
  const std::int32_t q = QualityLevel();
  // Checked again because QualityLevel() can return a number outside the list: a missing key gives
  // 0 even when there are no names, and the platform's own level is passed on unchecked.
  return q >= 0 && q < static_cast<std::int32_t>(names.size()) ? names[static_cast<std::size_t>(q)] : std::string();
}

Common::Resolution SaveDataManager::resolution() {
  // A stored value that is no resolution (a damaged or hand-edited document) reads as the screen's.
  try {
    // The try covers both reading the node and parsing its text, so a failure in either gives the
    // current screen size.
    return Common::StringUtils::stringToResolution(Node(SettingsType::RESOLUTION).AsString());
  } catch (const std::exception&) {
    engine::Log::Warning("The stored resolution is not valid; using the current one.");
    return getActualCurrentResolution();
  }
}

void SaveDataManager::resolution(Common::Resolution value) {
  Node(SettingsType::RESOLUTION) = Common::StringUtils::resolutionToString(value);
  applySettingsChange(SettingsType::RESOLUTION);
}

Common::Resolution SaveDataManager::getActualCurrentResolution() {
  return Common::Resolution{engine::Screen::width(), engine::Screen::height()};
}

std::int32_t SaveDataManager::MobileVideoLoadMode() {
  std::string text;
  if (const auto stored = StoredInt(SettingsType::MOBILE_VIDEO_LOAD_MODE, 0, 1, text)) return *stored;
  engine::Log::Warning("Stored MOBILE_VIDEO_LOAD_MODE " + Shown(text) + " is out of range, using 0.");
  return 0;
}
void SaveDataManager::MobileVideoLoadMode(std::int32_t v) {
  Node(SettingsType::MOBILE_VIDEO_LOAD_MODE) = v;
  applySettingsChange(SettingsType::MOBILE_VIDEO_LOAD_MODE);
}

D::AndroidVideoAPI SaveDataManager::AndroidVideoAPI() {
  const std::string key = KeyOf(SettingsType::ANDROID_VIDEO_API);
  // Asked first because reading a missing key through StoredInt would add it as 0. updateSaveFile
  // does not create this key, so upgraded documents can lack it.
  if (!saveFile_->HasFlag(key)) return D::AndroidVideoAPI::EXO_PLAYER;
  std::string text;
  // The range is checked before the cast, so a stored 7 never becomes an enum value.
  if (const auto stored = StoredInt(SettingsType::ANDROID_VIDEO_API, 0, 1, text)) return static_cast<D::AndroidVideoAPI>(*stored);
  engine::Log::Warning("Stored Android video API " + Shown(text) + " is unknown, using EXO_PLAYER.");
  return D::AndroidVideoAPI::EXO_PLAYER;
}

void SaveDataManager::AndroidVideoAPI(D::AndroidVideoAPI value) {
  // Compared with what is stored, not with what a read gives: a foreign stored value reads as
  // EXO_PLAYER, and writing EXO_PLAYER must replace it.
  const std::string key = KeyOf(SettingsType::ANDROID_VIDEO_API);
  // The same text means no flush and no event. A missing key is always written, and so is an equal
  // number spelled differently, such as "01" for 1.
  if (saveFile_->HasFlag(key) && (*saveFile_)[key].Value() == std::to_string(static_cast<std::int32_t>(value))) return;
  Node(SettingsType::ANDROID_VIDEO_API) = static_cast<std::int32_t>(value);
  applySettingsChange(SettingsType::ANDROID_VIDEO_API);
}

D::WindowsVideoAPI SaveDataManager::WindowsVideoAPI() {
  const std::string key = KeyOf(SettingsType::WINDOWS_VIDEO_API);
  // As with the Android setting, an absent key gives the default without being added to the
  // document.
  if (!saveFile_->HasFlag(key)) return D::DEFAULT_WINDOWS_VIDEO_API;
  const std::string stored = (*saveFile_)[key].AsString();
  if (auto api = D::WindowsVideoAPIFromName(stored)) return *api;
  engine::Log::Warning("Stored Windows video API \"" + stored + "\" is unknown, using FORCE_MF_HW.");
  return D::DEFAULT_WINDOWS_VIDEO_API;
}

void SaveDataManager::WindowsVideoAPI(D::WindowsVideoAPI value) {
  const std::string_view name = D::WindowsVideoAPIName(value);
  // An empty name marks a value without a known name. It is refused before the write, since the
  // getter could not turn it back into a value.
  if (name.empty()) throw engine::ArgumentOutOfRangeException("value");
  Node(SettingsType::WINDOWS_VIDEO_API) = std::string(name);
  applySettingsChange(SettingsType::WINDOWS_VIDEO_API);
}

// ---- custom flags ----

void SaveDataManager::SetCustomValue(const std::string& name, const D::CustomFlagValue* value) {
  // Custom flags share the key space of the settings, so a flag with a setting's name would
  // overwrite that setting without its checks or its event.
  if (D::SettingsTypeFromName(name))
    throw engine::ArgumentException("Invalid custom flag name, cannot be the same as a flag name defined in SettingsType!");
  if (Common::StringUtils::isInt(name)) throw engine::ArgumentException("Custom flag name cannot be number.");
  // The visit below dereferences value, so this relies on ThrowInvalidCustomType not returning.
  if (!value) ThrowInvalidCustomType();
  auto node = (*saveFile_)[name];
  // The type held by the variant selects the node's assignment, so a bool is stored as a bool and
  // a string as a string.
  std::visit([&](const auto& v) { node = v; }, *value);
  saveFile_->Flush();
}

// The parameter works both ways: the type it holds on entry decides how the stored value is read,
// and the result comes back in that same type. A caller wanting an int must pass a variant already
// holding one.
bool SaveDataManager::GetCustomValue(const std::string& name, D::CustomFlagValue& value) {
  if (!saveFile_->HasFlag(name)) {
    // Keeps the type and clears the value: an empty string, 0 or false. Testing with HasFlag first
    // also keeps a mere question from adding the name to the document.
    std::visit([](auto& v) { v = std::decay_t<decltype(v)>{}; }, value);
    engine::Log::Warning("Custom flag was not defined, returning null/0/false");
    return false;
  }
  auto node = (*saveFile_)[name];
  std::visit(
      [&](auto& v) {
        using T = std::decay_t<decltype(v)>;
        // Each type has its own conversion; the last branch takes what is left, the float.
        if constexpr (std::is_same_v<T, std::string>) v = node.AsString();
        else if constexpr (std::is_same_v<T, std::int32_t>) v = node.AsInt();
        else if constexpr (std::is_same_v<T, bool>) v = node.AsBool();
        else v = node.AsFloat();
      },
      value);
  return true;
}

}  // namespace KivUtils::Interface::Data
