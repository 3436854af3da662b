#pragma once
// The names of the stored settings (their member names are the document keys) and the video
// playback choices the settings hold.
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace KivUtils::Data {

enum class SettingsType : std::int32_t {
  RESOLUTION = 0,
  BACKGROUND_VOLUME = 1,
  SFX_VOLUME = 2,
  VOICE_VOLUME = 3,
  MOVIE_VOLUME = 4,
  QUALITY = 5,
  PLAYED_INTRO = 6,
  OFFLINE_VIDEO = 7,
  GGS_ASK_STATE = 8,
  GGS_AUTO_LOGIN = 9,
  PROMPT_FOR_UPDATE = 10,
  ACCEPTED_PRIVACY_POLICY = 11,
  VERSION = 12,
  MOBILE_VIDEO_LOAD_MODE = 13,
  ANDROID_VIDEO_API = 14,
  WINDOWS_VIDEO_API = 15,
};

inline constexpr std::array<std::string_view, 16> kSettingsTypeNames = {
    "RESOLUTION",      "BACKGROUND_VOLUME", "SFX_VOLUME",        "VOICE_VOLUME",           "MOVIE_VOLUME",
    "QUALITY",         "PLAYED_INTRO",      "OFFLINE_VIDEO",     "GGS_ASK_STATE",          "GGS_AUTO_LOGIN",
    "PROMPT_FOR_UPDATE", "ACCEPTED_PRIVACY_POLICY", "VERSION", "MOBILE_VIDEO_LOAD_MODE", "ANDROID_VIDEO_API",
    "WINDOWS_VIDEO_API"};

// The document key of a setting.
constexpr std::string_view SettingsTypeName(SettingsType t) { return kSettingsTypeNames[static_cast<std::size_t>(t)]; }
std::optional<SettingsType> SettingsTypeFromName(std::string_view name);

// Where the mobile film player reads films from.
enum class MobileVideoPlaybackMode : std::int32_t { FROM_STREAMING_ASSETS = 0, FROM_FILE_SYSTEM = 1 };

// The decoding back-end of films on Android.
enum class AndroidVideoAPI : std::int32_t { EXO_PLAYER = 0, MEDIA_PLAYER = 1 };

// The decoding back-end of films on desktop builds; stored by member name.
enum class WindowsVideoAPI : std::int32_t { FORCE_DIRECTSHOW_NO_HW = 0, FORCE_DIRECTSHOW_HW = 1, FORCE_MF_NO_HW = 2, FORCE_MF_HW = 3 };

inline constexpr WindowsVideoAPI DEFAULT_WINDOWS_VIDEO_API = WindowsVideoAPI::FORCE_MF_HW;
std::string_view WindowsVideoAPIName(WindowsVideoAPI api);
std::optional<WindowsVideoAPI> WindowsVideoAPIFromName(std::string_view name);

}  // namespace KivUtils::Data
