// Shader declarations (resources/Shaders/NAME.shader), looked up by name as a material does.
#include "engine/render/material.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Write(fuzz::ScratchContent() / "resources" / "Shaders" / "Fuzz.shader", fuzz::AsText(data, size));
  engine::testing::Harness h(fuzz::Content());
  if (const engine::Shader* s = engine::Shader::Find("Fuzz")) (void)engine::Material::Create(s)->GetFloat(s->amountProperty);
  return 0;
}
