/*
 * Start looks at the configuration once; without one, or with its flag off, no label is requested.
 */
#include "product/startup/version_label.h"

#include "framework/interface/product_config.h"
#include "framework/interface/ui/version_display_utility.h"

void VersionLabel::Start() {
  auto* config = KivUtils::Interface::ProductConfig::getInstance();
  if (config && config->showVersionText) KivUtils::Interface::UI::VersionDisplayUtility::ShowAppVersion();
}
