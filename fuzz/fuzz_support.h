#pragma once
// What the harnesses share: a scratch copy of the test content made once per process (each input is
// written into it as the file the loader reads), and helpers to write an input there.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/testing/harness.h"

namespace fuzz {

inline std::filesystem::path ScratchContent() {
  static const std::filesystem::path dir = [] {
    const auto d = std::filesystem::temp_directory_path() / ("revista-fuzz-" + std::to_string(getpid()));
    std::filesystem::remove_all(d);
    std::filesystem::copy(engine::testing::Harness::FixtureContent(), d, std::filesystem::copy_options::recursive);
    engine::Log::SetEcho(false);
    return d;
  }();
  return dir;
}

inline void Write(const std::filesystem::path& file, std::string_view data) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary | std::ios::trunc).write(data.data(), static_cast<std::streamsize>(data.size()));
}

inline std::string_view AsText(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// A harness on the scratch content (a fresh engine per input, as a run would start).
inline engine::testing::Harness::Options Content() {
  engine::testing::Harness::Options o;
  o.content = ScratchContent();
  return o;
}

// One engine for many inputs, started again every 256 of them: starting an engine costs far more than
// reading one input, so a harness on it spends its time on inputs. The resource caches are emptied
// before each input, so every input is read from its file.
// The last engine is left to the process's end rather than destroyed among the static objects at exit:
// the engine's own process-wide state (the log's listeners among it) is made after this holder and so
// is gone before it, and closing an engine then reads destroyed objects.
inline engine::testing::Harness& SharedEngine() {
  static engine::testing::Harness* h = nullptr;
  static int inputs = 0;
  if (!h || ++inputs >= 256) {
    delete h;
    h = nullptr;
    h = new engine::testing::Harness(Content());
    inputs = 0;
  }
  engine::Resources::UnloadUnused();
  return *h;
}

}  // namespace fuzz
