/*
 * Routes log entries to file writers. Writers are listed under the tags they want in
 * writersByTags_, guarded by lock_, while the general writer stands apart and receives entries
 * whatever their tags. The error, warning and exception forms put their own tag in front and go on
 * to Log, which gathers the targets under the lock and writes after releasing it. Dispose empties
 * the table and closes the files.
 */
#include "framework/logging/file/file_logger.h"

#include <algorithm>
#include <cctype>

namespace KivUtils::Common::Logging::File {

FileLogger::FileLogger() : defaultWriter_(std::make_shared<DefaultFileWriter>()) {}

FileLogger::~FileLogger() = default;

bool FileLogger::ProcessNewWriter(const std::shared_ptr<LogFileWriter>& writer) {
  if (!writer) return false;
  // A writer without a tag set has no key to be listed under, and ProcessNewWriterLocked
  // dereferences the set unchecked.
  if (!writer->HandledTags().has_value()) {
    engine::Log::Warning("Custom file writers must have non null HandledTags");
    return false;
  }
  std::lock_guard g(lock_);
  return ProcessNewWriterLocked(writer);
}

// The caller must hold lock_. Adding the same writer twice leaves one entry per tag; an empty tag
// set lists it nowhere yet still returns true.
bool FileLogger::ProcessNewWriterLocked(const std::shared_ptr<LogFileWriter>& writer) {
  const auto tags = writer->HandledTags();
  for (const auto& tag : *tags) {
    auto& set = writersByTags_[tag];
    if (std::find(set.begin(), set.end(), writer) == set.end()) set.push_back(writer);
  }
  return true;
}

std::vector<std::shared_ptr<LogFileWriter>> FileLogger::WritersOf(const std::string& tag) const {
  std::lock_guard g(lock_);
  auto it = writersByTags_.find(tag);
  return it == writersByTags_.end() ? std::vector<std::shared_ptr<LogFileWriter>>{} : it->second;
}

TagList FileLogger::AddTag(const TagList& existingTags, const std::string& tag) {
  if (existingTags.empty()) return TagList{tag};
  const bool blank = std::all_of(tag.begin(), tag.end(), [](unsigned char c) { return std::isspace(c); });
  // Captured errors arrive tagged ERROR already and are not tagged twice; {NET} with ERROR becomes
  // {ERROR, NET}.
  if (blank || existingTags.Contains(tag)) return existingTags;
  std::vector<std::string> out;
  out.reserve(existingTags.size() + 1);
  out.push_back(tag);
  out.insert(out.end(), existingTags.begin(), existingTags.end());
  return TagList(std::move(out));
}

void FileLogger::LogError(const TagList& tags, const LogText& message, const engine::SceneObject*) {
  Log(AddTag(tags, "ERROR"), message, nullptr);
}

void FileLogger::LogWarning(const TagList& tags, const LogText& message, const engine::SceneObject*) {
  Log(AddTag(tags, "WARNING"), message, nullptr);
}

void FileLogger::LogException(const TagList& tags, const std::exception& exception, const engine::SceneObject*) {
  Log(AddTag(tags, "EXCEPTION"), ExceptionText(exception), nullptr);
}

void FileLogger::Log(const TagList& tags, const LogText& message, const engine::SceneObject*) {
  std::vector<std::shared_ptr<LogFileWriter>> targets;
  {
    std::lock_guard g(lock_);
    // A writer listed under both ERROR and NET is gathered once for a message with both tags, so
    // its file gets one entry.
    for (const auto& tag : tags) {
      auto it = writersByTags_.find(tag);
      if (it == writersByTags_.end()) continue;
      for (const auto& w : it->second)
        if (std::find(targets.begin(), targets.end(), w) == targets.end()) targets.push_back(w);
    }
  }
  // Written with no lock of the logger held: each writer locks only itself.
  if (defaultWriter_ && std::find(targets.begin(), targets.end(), defaultWriter_) == targets.end())
    targets.push_back(defaultWriter_);
  for (const auto& w : targets) w->Write(tags, message);
}

void FileLogger::Dispose() {
  std::vector<std::shared_ptr<LogFileWriter>> all;
  {
    std::lock_guard g(lock_);
    for (auto& [tag, writers] : writersByTags_)
      for (auto& w : writers)
        if (std::find(all.begin(), all.end(), w) == all.end()) all.push_back(w);
    writersByTags_.clear();
  }
  // A later Log still reaches the general writer, whose Write then returns because its stream is
  // gone.
  for (auto& w : all) w->Dispose();
  if (defaultWriter_) defaultWriter_->Dispose();
}

}  // namespace KivUtils::Common::Logging::File
