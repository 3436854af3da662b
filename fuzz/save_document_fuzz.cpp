// The settings read path: stored text -> decrypt -> parse -> the settings manager and every getter.
// The input is both the stored text (into the cipher as read from storage) and, encrypted, the
// plain document a file copy holds.
#include "framework/data/crypto.h"
#include "framework/data/save_data_manager.h"
#include "framework/data/untrusted_json.h"
#include "fuzz_support.h"

using KivUtils::Data::Crypto;
using KivUtils::Data::DocumentKey;
using KivUtils::Interface::Data::SaveDataManager;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = fuzz::AsText(data, size);
  static const auto cipher = std::make_shared<const Crypto>(DocumentKey("FuzzKey1"));
  try {
    if (!text.empty()) (void)KivUtils::Data::ParseUntrustedJson(cipher->Decrypt(text));
  } catch (const engine::FormatException&) {
    // Not a stored document: refused, as documented.
  }
  engine::testing::Harness h(fuzz::Content());
  SaveDataManager::SetStorage({"Fuzz", "settings", cipher});
  if (!text.empty()) fuzz::Write(h.dataDir() / "settings.sav", cipher->Encrypt(text));
  SaveDataManager* m = SaveDataManager::getInstance();
  (void)m->backgroundVolume();
  (void)m->sfxVolume();
  (void)m->voiceVolume();
  (void)m->playedIntro();
  (void)m->GGSAutoLogin();
  (void)m->GGSAskState();
  (void)m->isFullScreen();
  (void)m->AcceptedPrivacyPolicy();
  (void)m->resolution();
  (void)m->QualityLevel();
  (void)m->QualityLevelName();
  (void)m->OfflineVideoStorage();
  (void)m->MobileVideoLoadMode();
  (void)m->AndroidVideoAPI();
  (void)m->WindowsVideoAPI();
  (void)m->MovieVolume();
  (void)m->getActualCurrentResolution();
  std::string s;
  std::int32_t i = 0;
  bool b = false;
  float f = 0;
  for (const char* name : {"VERSION", "SFX_VOLUME", "custom", "QUALITY_LEVEL"}) {
    m->GetCustom(name, s);
    m->GetCustom(name, i);
    m->GetCustom(name, b);
    m->GetCustom(name, f);
  }
  return 0;
}
