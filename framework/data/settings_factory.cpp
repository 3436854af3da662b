/*
 * Keeps one non-owning pointer to the current settings object; setting it throws on null or when
 * one is already set, before anything changes.
 */
#include "framework/data/settings_factory.h"

#include "engine/core/exceptions.h"
#include "engine/core/singletons.h"

namespace KivUtils::Data {
namespace {
ISettings* g_settings = nullptr;
// Initialised for its side effect: it registers a callback that clears the pointer, after which a
// reference can be set again.
const bool kRegistered = [] {
  engine::Singletons::Register("KivUtils.SettingsFactory", [] { g_settings = nullptr; });
  return true;
}();
}  // namespace

ISettings* SettingsFactory::Settings() { return g_settings; }

void SettingsFactory::SetSettingsReference(ISettings* settings) {
  if (!settings) throw engine::ArgumentNullException("settings");
  if (g_settings) throw engine::InvalidOperationException("Settings reference already set!");
  g_settings = settings;
}

void ISettings::ThrowInvalidCustomType() {
  throw engine::ArgumentException("Invalid type for custom flag, it can be string, int, bool or float!");
}

}  // namespace KivUtils::Data
