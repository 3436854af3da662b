// Shader declarations (resources/Shaders/NAME.shader), looked up by name as a material does.
#include "engine/render/material.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::SharedEngine();
  // Shaders are kept by name once found: each input gets a name of its own.
  static unsigned serial = 0;
  const std::string name = "Fuzz" + std::to_string(serial++);
  const auto file = fuzz::ScratchContent() / "resources" / "Shaders" / (name + ".shader");
  fuzz::Write(file, fuzz::AsText(data, size));
  if (const engine::Shader* s = engine::Shader::Find(name)) (void)engine::Material::Create(s)->GetFloat(s->amountProperty);
  std::filesystem::remove(file);
  return 0;
}
