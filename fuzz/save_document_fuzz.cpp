// The settings read path: stored text -> decrypt -> parse -> the settings manager and every getter.
// The input is both the stored text (into the cipher as read from storage) and, encrypted, the
// plain document a file copy holds.
//
// One engine serves every input: each input starts from an empty preferences store and a new settings
// manager that opens the input as its file copy, the way a run starts. The data folder is kept in
// memory (/dev/shm where there is one), so the writes a start makes cost no disk flushes.
#include <unistd.h>

#include "engine/core/prefs.h"
#include "engine/core/singletons.h"
#include "framework/data/crypto.h"
#include "framework/data/save_data_manager.h"
#include "framework/data/untrusted_json.h"
#include "fuzz_support.h"

using KivUtils::Data::Crypto;
using KivUtils::Data::DocumentKey;
using KivUtils::Interface::Data::SaveDataManager;

namespace {

engine::testing::Harness& Engine() {
  // Left to the process's end, as fuzz::SharedEngine() says why.
  static engine::testing::Harness* h = [] {
    engine::testing::Harness::Options o = fuzz::Content();
    std::error_code ec;
    if (std::filesystem::is_directory("/dev/shm", ec)) {
      o.dataDir = std::filesystem::path("/dev/shm") / ("revista-fuzz-data-" + std::to_string(::getpid()));
      std::filesystem::remove_all(o.dataDir, ec);
      std::filesystem::create_directories(o.dataDir, ec);
    }
    return new engine::testing::Harness(o);
  }();
  // The folder in memory goes at the process's end; a folder the harness made itself goes with it.
  static const struct Cleanup {
    std::filesystem::path dir;
    ~Cleanup() {
      std::error_code ec;
      if (dir.string().rfind("/dev/shm/", 0) == 0) std::filesystem::remove_all(dir, ec);
    }
  } cleanup{h->dataDir()};
  return *h;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = fuzz::AsText(data, size);
  static const auto cipher = std::make_shared<const Crypto>(DocumentKey("FuzzKey1"));
  try {
    if (!text.empty()) (void)KivUtils::Data::ParseUntrustedJson(cipher->Decrypt(text));
  } catch (const engine::FormatException&) {
    // Not a stored document: refused, as documented.
  }
  engine::testing::Harness& h = Engine();
  h.ClearLogs();
  // A start with the input as the only copy: no manager, no spare copy, the input in the file.
  engine::Singletons::Reset("KivUtils.SaveDataManager");
  engine::Prefs::DeleteAll();
  SaveDataManager::SetStorage({"Fuzz", "settings", cipher});
  const std::filesystem::path file = h.dataDir() / "settings.sav";
  std::error_code ec;
  if (!text.empty()) fuzz::Write(file, cipher->Encrypt(text));
  else std::filesystem::remove(file, ec);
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
