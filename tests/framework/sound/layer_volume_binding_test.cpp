// The sound layers follow the volume settings through the settings' change event, get the stored
// volumes in each caller's order, and keep following after the manager is made anew.
#include <gtest/gtest.h>

#include "engine/testing/harness.h"
#include "framework/data/crypto.h"
#include "framework/data/save_data_manager.h"
#include "framework/interface/startup_wiring.h"
#include "framework/sound/layer_volume_binding.h"
#include "framework/sound/sound_manager.h"

using namespace KivUtils::Sound;
using KivUtils::Interface::StartupWiring;
using KivUtils::Interface::Data::SaveDataManager;
using Seen = std::vector<std::pair<std::string, float>>;

namespace {

class VolumeBinding : public ::testing::Test {
 protected:
  void SetUp() override {
    SaveDataManager::SetStorage(
        {"RevistaTest", "settings", std::make_shared<KivUtils::Data::Crypto>(KivUtils::Data::DocumentKey("TestKey1"))});
    settings = SaveDataManager::getInstance();
    settings->backgroundVolume(0.1f);
    settings->sfxVolume(0.2f);
    settings->voiceVolume(0.8f);
  }
  // Every layer volume set on the current manager from now on, in order.
  void Record() {
    for (const auto& l : SoundManager::getInstance()->getLayers()) {
      std::string name = l->Name();
      l->VolumeChangedEvent.Add([this, name](float v) { seen.emplace_back(name, v); });
    }
  }
  engine::testing::Harness h;
  SaveDataManager* settings = nullptr;
  Seen seen;
};

TEST_F(VolumeBinding, EachCallerAppliesTheStoredVolumesInItsOrder) {
  struct Case {
    const char* name;
    const std::array<const char*, 3>& order;
    Seen expected;
  };
  const Case cases[] = {
      {"start-up", LayerVolumeBinding::kStartOrder, {{"BACKGROUND", 0.1f}, {"SFX", 0.2f}, {"VOICE", 0.8f}}},
      {"new manager", LayerVolumeBinding::kNewManagerOrder, {{"SFX", 0.2f}, {"VOICE", 0.8f}, {"BACKGROUND", 0.1f}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SoundManager::reset();
    seen.clear();
    Record();
    LayerVolumeBinding::Apply(*SoundManager::getInstance(), *settings, c.order);
    EXPECT_EQ(seen, c.expected);
  }
}

TEST_F(VolumeBinding, TheLayersFollowTheSettingsOnceTheStartUpBindsThem) {
  Record();
  settings->sfxVolume(0.3f);
  EXPECT_TRUE(seen.empty());  // not bound yet
  StartupWiring::SettingsReady(*settings);
  EXPECT_EQ(seen, (Seen{{"BACKGROUND", 0.1f}, {"SFX", 0.3f}, {"VOICE", 0.8f}}));
  seen.clear();
  settings->sfxVolume(0.4f);
  settings->backgroundVolume(0.05f);
  settings->voiceVolume(0.6f);
  settings->MovieVolume(0.5f);   // no layer of its own
  settings->playedIntro(true);   // not a volume
  EXPECT_EQ(seen, (Seen{{"SFX", 0.4f}, {"BACKGROUND", 0.05f}, {"VOICE", 0.6f}}));
  // A manager made anew is followed too.
  SoundManager::reset();
  seen.clear();
  Record();
  settings->voiceVolume(0.7f);
  EXPECT_EQ(seen, (Seen{{"VOICE", 0.7f}}));
  EXPECT_FLOAT_EQ(SoundManager::getInstance()->getLayerByName(SoundManager::VOICE)->Volume(), 0.7f);
  // Unbound: the settings no longer reach the layers.
  StartupWiring::volumeBinding().Unbind();
  seen.clear();
  settings->voiceVolume(0.2f);
  EXPECT_TRUE(seen.empty());
}

}  // namespace
