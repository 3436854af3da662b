#pragma once
// The start-up driver of the first scene: prepares the services, logging, settings and the loading
// screen, then plays the logo film in the film scene, which goes on to the main interface.
#include <memory>

#include "engine/core/prefab.h"
#include "engine/core/registry.h"
#include "framework/net/version_check_state.h"

namespace KivUtils::Interface {

class GlobalInit : public engine::Component {
 public:
  std::shared_ptr<engine::Prefab> loadingScreenTemplate;

  void Awake() override;
  void ServicesInitComplete(bool result);
  engine::Routine DoGlobalInit();
  void versionCheckDone(Net::VersionCheckState state);
  void openLogo();
  void loadPrivacyPolicy();

  static void Describe(engine::Fields<GlobalInit>& f) {
    f.Field("loadingScreenTemplate", &GlobalInit::loadingScreenTemplate)
        .Method("loadPrivacyPolicy", &GlobalInit::loadPrivacyPolicy)
        .Method("openLogo", &GlobalInit::openLogo);
  }
};
ENGINE_COMPONENT(GlobalInit, engine::Component)

}  // namespace KivUtils::Interface
