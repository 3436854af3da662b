#pragma once
// The folders the system reads and writes, and path safety for names that come from content or network.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

namespace engine {

class Paths {
 public:
  static const std::filesystem::path& contentRoot();
  // The content root followed by its overlays (generated media).
  static const std::vector<std::filesystem::path>& contentRoots();
  // The read-only assets folder (films and other shipped files).
  static std::filesystem::path streamingAssetsPath();
  // The app's writable folder; kept across runs.
  static const std::filesystem::path& persistentDataPath();
  static const std::filesystem::path& documentsPath();
  static const std::filesystem::path& applicationDataPath();
  static const std::filesystem::path& temporaryCachePath();
  static std::filesystem::path workingDirectory();

  // Bytes free on the volume of path; the largest int64 when it cannot be measured.
  static std::int64_t FreeSpace(const std::filesystem::path& path);
  // root/relative, or none when relative is absolute or climbs out of root (also through links).
  static std::optional<std::filesystem::path> SafeJoin(const std::filesystem::path& root, std::string_view relative);

  // Set up by the engine at start.
  static void Configure(std::filesystem::path contentRoot, std::vector<std::filesystem::path> overlays,
                        std::filesystem::path dataDir, std::filesystem::path userRoot, const std::string& productName);
};

}  // namespace engine
