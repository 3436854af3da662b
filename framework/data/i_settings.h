#pragma once
// The interface through which the rest of the system reads and writes the user's settings. Every
// write is validated, stored at once and announced through SettingsChanged.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <type_traits>
#include <variant>

#include "engine/core/event.h"
#include "framework/common/string_utils.h"
#include "framework/data/settings_type.h"

namespace KivUtils::Data {

using SettingsTypeDelegate = std::function<void(SettingsType)>;

// The value of a custom flag: text, int32, bool or float.
using CustomFlagValue = std::variant<std::string, std::int32_t, bool, float>;

class ISettings {
 public:
  virtual ~ISettings() = default;

  // Subscribe and unsubscribe here.
  virtual engine::Event<SettingsType>& SettingsChanged() = 0;

  virtual float backgroundVolume() = 0;
  virtual void backgroundVolume(float value) = 0;
  virtual float sfxVolume() = 0;
  virtual void sfxVolume(float value) = 0;
  virtual float voiceVolume() = 0;
  virtual void voiceVolume(float value) = 0;
  virtual bool playedIntro() = 0;
  virtual void playedIntro(bool value) = 0;
  virtual bool GGSAutoLogin() = 0;
  virtual void GGSAutoLogin(bool value) = 0;
  virtual bool isFullScreen() = 0;
  virtual void isFullScreen(bool value) = 0;
  virtual bool AcceptedPrivacyPolicy() = 0;
  virtual void AcceptedPrivacyPolicy(bool value) = 0;
  virtual Common::Resolution resolution() = 0;
  virtual void resolution(Common::Resolution value) = 0;
  virtual std::int32_t QualityLevel() = 0;
  virtual void QualityLevel(std::int32_t value) = 0;
  virtual std::string QualityLevelName() = 0;
  virtual bool OfflineVideoStorage() = 0;
  virtual void OfflineVideoStorage(bool value) = 0;
  virtual std::int32_t MobileVideoLoadMode() = 0;
  virtual void MobileVideoLoadMode(std::int32_t value) = 0;
  virtual ::KivUtils::Data::AndroidVideoAPI AndroidVideoAPI() = 0;
  virtual void AndroidVideoAPI(::KivUtils::Data::AndroidVideoAPI value) = 0;
  virtual ::KivUtils::Data::WindowsVideoAPI WindowsVideoAPI() = 0;
  virtual void WindowsVideoAPI(::KivUtils::Data::WindowsVideoAPI value) = 0;
  virtual float MovieVolume() = 0;
  virtual void MovieVolume(float value) = 0;
  virtual Common::Resolution getActualCurrentResolution() = 0;

  // Custom flags, stored beside the fixed keys. A type other than the four fails at run time.
  template <class T>
  void SetCustom(const std::string& name, T value) {
    if constexpr (CheckType<T>()) {
      const CustomFlagValue v(std::move(value));
      SetCustomValue(name, &v);
    } else if constexpr (std::is_same_v<std::decay_t<T>, const char*> || std::is_same_v<std::decay_t<T>, char*>) {
      const CustomFlagValue v(std::string(value ? value : ""));
      SetCustomValue(name, &v);
    } else {
      SetCustomValue(name, nullptr);
    }
  }
  template <class T>
  bool GetCustom(const std::string& name, T& result);

  // True for text, int32, bool and float.
  template <class T>
  static constexpr bool CheckType() {
    return std::is_same_v<T, std::string> || std::is_same_v<T, std::int32_t> || std::is_same_v<T, bool> ||
           std::is_same_v<T, float>;
  }

 protected:
  // Null: a value of a type custom flags cannot hold.
  virtual void SetCustomValue(const std::string& name, const CustomFlagValue* value) = 0;
  // Overwrites value with the stored one, read as the kind value holds; false when the name is not
  // in the document (value is then that kind's zero, and a warning is logged).
  virtual bool GetCustomValue(const std::string& name, CustomFlagValue& value) = 0;
  static void ThrowInvalidCustomType();
};

template <class T>
bool ISettings::GetCustom(const std::string& name, T& result) {
  if constexpr (!CheckType<T>()) {
    ThrowInvalidCustomType();
    return false;
  } else {
    CustomFlagValue v{T{}};
    const bool found = GetCustomValue(name, v);
    result = std::get<T>(v);
    return found;
  }
}

}  // namespace KivUtils::Data
