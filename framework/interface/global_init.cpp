/*
 * Runs start-up as a chain in which each step starts the next: Awake adds the services component,
 * its completion event calls ServicesInitComplete, that starts the DoGlobalInit routine, and the
 * routine leads through versionCheckDone to openLogo, which loads the film scene. The results
 * passed along are logged but do not stop the chain. loadPrivacyPolicy stands outside it and, like
 * openLogo, is also exposed by name through Describe.
 */
#include "framework/interface/global_init.h"

#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/render/picture_warmer.h"
#include "engine/video/video_player.h"
#include "framework/common/thread_tracker/main_thread_tracker.h"
#include "framework/data/settings_factory.h"
#include "framework/data/settings_startup.h"
#include "framework/logging/kiv_logger.h"
#include "framework/logging/online/online_logger.h"
#include "framework/net/connectivity_checker.h"
#include "framework/interface/kiosk_mode.h"
#include "framework/interface/loading_screen.h"
#include "framework/interface/navigation/navigator.h"
#include "framework/interface/navigation/scene_names.h"
#include "framework/interface/services_init_interface.h"
#include "framework/interface/startup_wiring.h"
#include "framework/video/fullscreen_player.h"
#include "framework/video/movie_config.h"

namespace KivUtils::Interface {

void GlobalInit::Awake() {
  engine::Application::SetRunInBackground(true);
  KioskMode::Apply();
  sceneObject().AddComponent<Common::ThreadTracker::MainThreadTracker>();
  // The component is found by its registered name, so the framework needs no compile-time
  // knowledge of the product's class. That class must be creatable and must implement
  // IServicesInit, since the listener that carries start-up further is added only when the cast
  // succeeds.
  if (const auto* type = engine::ComponentRegistry::Get().Find("ServicesInit"); type && type->create) {
    if (auto* services = dynamic_cast<IServicesInit*>(sceneObject().AddComponent(*type)))
      services->InitComplete().Add(this, &GlobalInit::ServicesInitComplete);
  } else {
    engine::Log::Error("The product has no ServicesInit component; start-up cannot go on.");
  }
  // Logging is set up on both paths, as the error branch above does not return.
  Common::Logging::KIVLogger::Init();
  Common::Logging::Online::OnlineLogger::InitializeInternalLogger();
  Common::Logging::KIVLogger::RegisterLogger(std::make_shared<Common::Logging::Online::OnlineLogger>());
}

// A false result only changes the log text; start-up goes on with whatever services there are.
void GlobalInit::ServicesInitComplete(bool result) {
  engine::Log::Info(std::string("Services initialization complete: ") + (result ? "initialized" : "not initialized"));
  Video::FullscreenPlayer::isDebug = false;
  engine::Application::SetKeepScreenOn(true);
  // The remaining work is a routine because it has to wait for a frame to end before it touches
  // the settings.
  StartRoutine(DoGlobalInit());
}

engine::Routine GlobalInit::DoGlobalInit() {
  co_yield engine::wait::EndOfFrame{};
  // The settings must be made current first: the connectivity decision, the quality level and the
  // sound wiring below all depend on them.
  KivUtils::Data::ISettings& settings = Data::SettingsStartup::MakeSettingsCurrent();
  // Unless films are stored offline, the connectivity check starts here.
  if (!settings.OfflineVideoStorage()) KivUtils::Data::Connectivity::ConnectivityChecker::CheckInternet();
  // Handed over before openLogo makes the first LoadLevel of this chain, so the navigator already
  // has its loading screen by then.
  Navigation::Navigator::getInstance()->setLoadingScreenTemplate<LoadingScreen>(loadingScreenTemplate);
  Data::SettingsStartup::ApplyQualityLevel();
  // From here on the sound layers follow the settings; they get the stored volumes now.
  StartupWiring::SettingsReady(settings);
  versionCheckDone(Net::VersionCheckState::OK);
}

// Every state, including a failed check, ends in openLogo; the switch only selects the message.
void GlobalInit::versionCheckDone(Net::VersionCheckState state) {
  switch (state) {
    case Net::VersionCheckState::OK: engine::Log::Info("Client has right version."); break;
    case Net::VersionCheckState::NEWER_ON_SERVER: engine::Log::Info("Server has newer version!"); break;
    default: engine::Log::Info("Version check failed, move on!"); break;
  }
  openLogo();
}

void GlobalInit::openLogo() {
  // The logo film plays next and the menu follows it: meanwhile the media libraries are mapped and the
  // menu's pictures go first into the picture cache (on a first launch it is still empty).
  engine::VideoPlayer::PrepareDecoding();
  engine::PictureWarmer::PreferScene(Navigation::SceneNames::Get().mainInterface);
  // The film's configuration is created before the film scene is requested, so it is in place when
  // that scene starts.
  Video::MovieConfig::Create("logo.mp4", "Interface", "Interface", false, true, false, false, false,
                             Video::MovieType::FORCED_TEMP_FILE, true);
  Navigation::Navigator::getInstance()->LoadLevel(Navigation::SceneNames::Get().videoPlayer);
}

void GlobalInit::loadPrivacyPolicy() {
  auto* settings = KivUtils::Data::SettingsFactory::Settings();
  // Missing settings count as not accepted, so the privacy policy scene is loaded; only a stored
  // acceptance leads straight to the film scene. Unlike openLogo, this creates no film
  // configuration, so one must already exist when the film scene is chosen.
  const bool accepted = settings && settings->AcceptedPrivacyPolicy();
  Navigation::Navigator::getInstance()->LoadLevel(accepted ? Navigation::SceneNames::Get().videoPlayer : Navigation::SceneNames::Get().privacyPolicy);
}

}  // namespace KivUtils::Interface
