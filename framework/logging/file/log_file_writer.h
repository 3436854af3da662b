#pragma once
// A log file of one run: its name, the limit on old files, and entries written whole under a lock.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>

#include "framework/logging/abstract_logger.h"

namespace KivUtils::Common::Logging::File {

class LogFileWriter {
 public:
  using Clock = std::chrono::system_clock::time_point (*)();

  explicit LogFileWriter(std::string baseFileName);
  virtual ~LogFileWriter();
  LogFileWriter(const LogFileWriter&) = delete;
  LogFileWriter& operator=(const LogFileWriter&) = delete;

  // The tags this writer wants; none means the general writer.
  virtual std::optional<std::set<std::string>> HandledTags() const { return handledTags_; }
  virtual bool GuardFileCount() const { return guardFileCount_; }
  virtual std::int32_t MaxFileCount() const { return maxFileCount_; }
  virtual std::filesystem::path FolderPath() const { return folderPath_; }
  virtual std::filesystem::path FullFilePath() const;
  virtual void SetFullFilePath(std::filesystem::path path);

  // Opens this run's file (pruning old ones first); leaves the writer unusable on any failure.
  virtual void CreateFile();
  // Deletes the oldest files so that, with the new one, at most MaxFileCount remain.
  virtual bool EnforceFileCountGuard();
  virtual void Write(const std::string& text);
  virtual void Write(const TagList& tags, const LogText& message);
  // Tags in upper case, then the message.
  virtual std::string WriteTag(const TagList& tags, const LogText& message) const;
  virtual void Dispose();

  const std::string& BaseFileName() const { return baseFileName_; }
  bool IsUsable() const { return isUsable_.load(); }
  bool CreateWasCalled() const { return createWasCalled_.load(); }
  bool IsDisposed() const;

  // The persistent data folder.
  static std::filesystem::path GetDefaultLogFolder();
  // Replaces the clock that names files and stamps entries (tests); null puts the system clock back.
  static void SetClock(Clock clock);
  static std::chrono::system_clock::time_point Now();

 protected:
  // Opens path for appending as this writer's file; false (and a warning) on failure.
  bool OpenFile(const std::filesystem::path& path);
  void MarkCreateCalled() { createWasCalled_ = true; }

  std::string baseFileName_;
  std::optional<std::set<std::string>> handledTags_;
  bool guardFileCount_ = true;
  std::int32_t maxFileCount_ = 10;
  std::filesystem::path folderPath_;

 private:
  // The open stream lives apart from the writer so that the quit handler can close it safely
  // even after the writer is gone.
  struct Sink;
  std::shared_ptr<Sink> sink_;
  std::atomic<bool> isUsable_{false};
  std::atomic<bool> createWasCalled_{false};
  std::atomic<bool> reportedNoCreate_{false};
};

// The general log: every message, files named GENERAL_..., ten kept.
class DefaultFileWriter : public LogFileWriter {
 public:
  DefaultFileWriter();
};

// "dd-MM-yyyy-HH-mm-ss" and "HH-mm-ss" in local time.
std::string FileStampText(std::chrono::system_clock::time_point t);
std::string EntryStampText(std::chrono::system_clock::time_point t);

}  // namespace KivUtils::Common::Logging::File
