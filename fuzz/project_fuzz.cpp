// project.json, read as a run reads it.
#include "engine/core/project.h"
#include "fuzz_support.h"

// Writes the input into a folder of its own in the scratch content, loads it with problems
// collected in a list, then looks up one sorting layer by name; no harness is started.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto file = fuzz::ScratchContent() / "fuzz-project" / "project.json";
  fuzz::Write(file, fuzz::AsText(data, size));
  std::vector<std::string> problems;
  const engine::Project p = engine::Project::Load(file, &problems);
  (void)p.SortingLayerIndex("Default");
  return 0;
}
