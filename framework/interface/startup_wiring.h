#pragma once
// The one place where the start-up hands each piece what it needs. At the product configuration's
// create: the settings storage gets the document cipher with the product's key and the document's
// names, the sound manager gets its mixer and the handler that gives a new manager the stored volumes.
// Once the settings are current: the sound layers are bound to the settings' change event.
#include <memory>

#include "framework/data/i_settings.h"
#include "framework/data/io/common/i_crypto.h"
#include "framework/sound/layer_volume_binding.h"

namespace KivUtils::Interface {

class ProductConfig;

class StartupWiring {
 public:
  // Called by the product configuration's create. A bad document key is logged as an error naming
  // the field; the demo key is used and the rest of the wiring still runs.
  static void ProductConfigured(ProductConfig& config);
  // Called by the start-up once the settings object is current: the layers follow its changes from
  // now on and get the stored volumes ("BACKGROUND", "SFX", "VOICE").
  static void SettingsReady(KivUtils::Data::ISettings& settings);
  // The cipher of this product's save documents (the demo key until a product key was configured).
  static std::shared_ptr<const KivUtils::Data::IO::Common::ICrypto> documentCipher();
  static Sound::LayerVolumeBinding& volumeBinding();
};

}  // namespace KivUtils::Interface
