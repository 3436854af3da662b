#pragma once
// Temporary copies of films and other content in the persistent data folder, found and deleted by
// their common name pattern "kiv_tmp*.*", with a free-space check before copying.
#include <cstdint>
#include <exception>
#include <functional>
#include <istream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/routine.h"

namespace engine {
class WebRequest;
}

namespace KivUtils::Data::IO {

struct StreamingAssetsLoadResult {
  bool Success = false;
  // Path of the extracted temporary file; none on failure.
  std::optional<std::string> FileName;
};

// The extraction of a packaged asset into a temporary file: an operation a routine can wait for.
class StreamingAssetLoad : public engine::AsyncOperation {
 public:
  static constexpr int kTimeoutSeconds = 10;

  bool isDone() const override;
  float progress() const override;
  // Valid once done; rethrows an unexpected error the extraction met.
  const StreamingAssetsLoadResult& result() const;

 private:
  friend class IOUtility;
  void Finish() const;

  std::string assetName_;
  std::string tempFile_;
  std::shared_ptr<engine::WebRequest> request_;
  mutable bool done_ = false;
  mutable StreamingAssetsLoadResult result_;
  mutable std::exception_ptr error_;
};

class IOUtility {
 public:
  static constexpr std::size_t kCopyChunk = 1048576;
  static constexpr int kMaxNameAttempts = 50;

  // The persistent data folder followed by "/", created when missing.
  static std::string GetTempFolder();
  // A path free to write: "kiv_tmp." + extension, or "kiv_tmp{i}+.{ext}" when that one cannot be
  // deleted; none after fifty names. Throws engine::ArgumentException for an extension that is a path.
  static std::optional<std::string> GetTempFile(std::string_view extension);
  static std::string WriteToTempFile(const std::vector<std::uint8_t>& data, std::string_view extension);
  // Copies the stream into a new temporary file and returns its path. Throws engine::IOException
  // ("Not enough space on device!", or no free name) and engine::ArgumentNullException("source").
  static std::string WriteToTempFile(std::istream* source, std::int64_t sourceLength, std::string_view extension);
  // Copies assetName from the read-only assets folder into a temporary file through the engine's web
  // request (file://), as the phone reads packaged assets. A failed request removes the temporary files.
  static std::shared_ptr<StreamingAssetLoad> GetRawFileFromStreamingAsset(const std::string& assetName);
  // Deletes every temporary file when canClean is true; false when one could not be deleted.
  static bool CleanTempFiles(bool canClean);
  // Free bytes where path lives (the persistent data folder when none); the largest int64 when unknown.
  static std::int64_t GetAvailableSpace(const std::optional<std::string>& path = std::nullopt);
  // Block size times available blocks of the file system of path.
  static bool TryGetSpaceAndroid(const std::string& path, std::int64_t& free);

  // Replaces how free space is measured (tests); null puts the real measurement back.
  static void SetFreeSpaceProbe(std::function<std::int64_t(const std::string&)> probe);

  // The extension without its leading dots.
  static std::string NormaliseExtension(std::string_view extension);
  static bool IsTempFileName(std::string_view fileName);
};

}  // namespace KivUtils::Data::IO
