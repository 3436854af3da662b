#include "framework/interface/global_init.h"

#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "framework/common/thread_tracker/main_thread_tracker.h"
#include "framework/data/settings_factory.h"
#include "framework/data/settings_startup.h"
#include "framework/logging/kiv_logger.h"
#include "framework/sound/sound_manager.h"
#include "framework/interface/loading_screen.h"
#include "framework/interface/navigation/navigator.h"
#include "framework/interface/services_init_interface.h"
#include "framework/video/fullscreen_player.h"
#include "framework/video/movie_config.h"

namespace KivUtils::Interface {

void GlobalInit::Awake() {
  engine::Application::SetRunInBackground(true);
  sceneObject().AddComponent<Common::ThreadTracker::MainThreadTracker>();
  if (const auto* type = engine::ComponentRegistry::Get().Find("ServicesInit"); type && type->create) {
    if (auto* services = dynamic_cast<IServicesInit*>(sceneObject().AddComponent(*type)))
      services->InitComplete().Add(this, &GlobalInit::ServicesInitComplete);
  } else {
    engine::Log::Error("The product has no ServicesInit component; start-up cannot go on.");
  }
  Common::Logging::KIVLogger::Init();
  // The online logger is prepared and registered here once online logging exists.
}

void GlobalInit::ServicesInitComplete(bool result) {
  engine::Log::Info(std::string("Services initialization complete: ") + (result ? "initialized" : "not initialized"));
  Video::FullscreenPlayer::isDebug = false;
  engine::Application::SetKeepScreenOn(true);
  StartRoutine(DoGlobalInit());
}

engine::Routine GlobalInit::DoGlobalInit() {
  co_yield engine::wait::EndOfFrame{};
  Data::SettingsStartup::MakeSettingsCurrent();
  // Unless films are stored offline, the connectivity check starts here once the checker exists.
  Navigation::Navigator::getInstance()->setLoadingScreenTemplate<LoadingScreen>(loadingScreenTemplate);
  Data::SettingsStartup::ApplyQualityLevel();
  Data::SettingsStartup::ApplyLayerVolumes([](const std::string& layer, float volume) {
    if (auto l = Sound::SoundManager::getInstance()->getLayerByName(layer)) l->SetVolume(volume);
  });
  versionCheckDone(Net::VersionCheckState::OK);
}

void GlobalInit::versionCheckDone(Net::VersionCheckState state) {
  switch (state) {
    case Net::VersionCheckState::OK: engine::Log::Info("Client has right version."); break;
    case Net::VersionCheckState::NEWER_ON_SERVER: engine::Log::Info("Server has newer version!"); break;
    default: engine::Log::Info("Version check failed, move on!"); break;
  }
  openLogo();
}

void GlobalInit::openLogo() {
  Video::MovieConfig::Create("logo.mp4", "Interface", "Interface", false, true, false, false, false,
                             Video::MovieType::FORCED_TEMP_FILE, true);
  Navigation::Navigator::getInstance()->LoadLevel("VideoPlayer");
}

void GlobalInit::loadPrivacyPolicy() {
  auto* settings = KivUtils::Data::SettingsFactory::Settings();
  const bool accepted = settings && settings->AcceptedPrivacyPolicy();
  Navigation::Navigator::getInstance()->LoadLevel(accepted ? "VideoPlayer" : "PrivacyPolicy");
}

}  // namespace KivUtils::Interface
