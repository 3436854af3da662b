#include "framework/interface/global_init.h"

#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "framework/common/thread_tracker/main_thread_tracker.h"
#include "framework/interface/loading_screen.h"
#include "framework/interface/navigation/navigator.h"
#include "framework/interface/services_init_interface.h"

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
  // The logger front and the online logger are started here once logging is wired in.
}

void GlobalInit::ServicesInitComplete(bool result) {
  engine::Log::Info(std::string("Services initialization complete: ") + (result ? "initialized" : "not initialized"));
  // The film player's debug flag is switched off here once the film player exists.
  engine::Application::SetKeepScreenOn(true);
  StartRoutine(DoGlobalInit());
}

engine::Routine GlobalInit::DoGlobalInit() {
  co_yield engine::wait::EndOfFrame{};
  // The settings object becomes current here, and starts the connectivity check unless films are
  // stored offline, once settings and the checker are wired in.
  Navigation::Navigator::getInstance()->setLoadingScreenTemplate<LoadingScreen>(loadingScreenTemplate);
  // The stored quality level and the three layer volumes are applied here once settings exist.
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
  // The hand-off record for "logo.mp4" (target "Interface") is created here once the film player exists.
  Navigation::Navigator::getInstance()->LoadLevel("VideoPlayer");
}

void GlobalInit::loadPrivacyPolicy() {
  // Reads the setting AcceptedPrivacyPolicy once settings exist; until then it was never accepted.
  const bool accepted = false;
  Navigation::Navigator::getInstance()->LoadLevel(accepted ? "VideoPlayer" : "PrivacyPolicy");
}

}  // namespace KivUtils::Interface
