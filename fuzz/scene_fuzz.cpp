// The scene and template loader: the input is a scene file and, at the same time, the template
// "Fuzz" (so an input can instance itself or the fixture's templates). Built for checking and for real.
#include "engine/core/scene_loader.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = fuzz::AsText(data, size);
  const engine::Json j = engine::Json::parse(text.begin(), text.end(), nullptr, false);
  if (j.is_discarded()) return 0;
  fuzz::Write(fuzz::ScratchContent() / "prefabs" / "Fuzz.json", text);
  engine::testing::Harness h(fuzz::Content());
  const engine::Json objects = j.is_object() && j.contains("objects") ? j["objects"] : j;
  for (bool checkOnly : {true, false}) {
    engine::SceneLoader::Options o;
    o.checkOnly = checkOnly;
    std::vector<engine::ContentProblem> problems;
    engine::SceneLoader::Build(objects, "scenes/Fuzz.json", o, problems);
    for (const auto& p : problems) (void)p.ToString();
  }
  h.Step();
  return 0;
}
