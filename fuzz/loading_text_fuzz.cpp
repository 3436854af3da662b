// The loading screen's text configuration, read from its text resource.
#include "framework/interface/navigation/loading_screen_text_config.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Write(fuzz::ScratchContent() / "resources" / "loadingScreenTextConfig.json", fuzz::AsText(data, size));
  fuzz::SharedEngine();
  const auto config = KivUtils::Interface::LoadingScreenTextConfig::GetConfig();
  (void)config.ToJson().dump();
  return 0;
}
