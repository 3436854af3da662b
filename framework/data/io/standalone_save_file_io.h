#pragma once
// Storage layer for desktop builds: documents folder / folderName / fileName + ".sav", written on a
// worker thread. Writes to one file are serialised: the newest text wins, every write reports.
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

#include "framework/data/io/common/abstract_save_file_io.h"

namespace KivUtils::Data::IO {

class StandaloneSaveFileIO : public Common::AbstractSaveFileIO {
 public:
  static constexpr int MAX_RETRIES = 5;

  explicit StandaloneSaveFileIO(std::shared_ptr<const Common::ICrypto> crypto = nullptr,
                                std::chrono::milliseconds retryWait = std::chrono::milliseconds(200));
  // Waits for the writes still under way.
  ~StandaloneSaveFileIO() override;

  std::string ReadFile(const std::string& folderName, const std::string& fileName, bool encrypted) override;
  void WriteFile(const std::string& folderName, const std::string& fileName, const std::string& data, bool encrypted) override;
  bool SaveFileExists(const std::string& folderName, const std::string& fileName) override;
  const char* LayerName() const override { return "StandaloneSaveFileIO"; }
  std::string CopyStamp(const std::string& folderName, const std::string& fileName) override;
  void RemoveLeftovers(const std::string& folderName, const std::string& fileName) override;

  const std::filesystem::path& baseFolder() const { return baseFolder_; }
  std::optional<std::filesystem::path> FolderOf(const std::string& folderName) const;
  std::optional<std::filesystem::path> PathOf(const std::string& folderName, const std::string& fileName) const;
  // True while any write has not reported yet.
  bool Busy() const;

 private:
  struct Slot {
    std::optional<std::string> pending;  // the newest text not yet taken by the worker
    int reports = 0;                     // writes folded into the pending text
    bool running = false;
    std::thread worker;
  };
  void Work(std::filesystem::path path);

  std::filesystem::path baseFolder_;
  std::chrono::milliseconds retryWait_;
  mutable std::mutex lock_;
  std::condition_variable idle_;
  std::map<std::filesystem::path, Slot> slots_;
};

}  // namespace KivUtils::Data::IO
