/*
 * Keeps each save document as one file directly in the persistent data folder. PathOf turns the
 * document name into a path, the helpers of file_text.h read, replace and stamp the file, and the
 * inherited cipher and Decode convert the text. Writes run on the calling thread, so the outcome
 * event is raised before WriteFile returns.
 */
#include "framework/data/io/android_save_file_io.h"

#include "engine/core/exceptions.h"
#include "engine/core/paths.h"
#include "framework/data/io/file_text.h"

namespace KivUtils::Data::IO {

AndroidSaveFileIO::AndroidSaveFileIO(std::shared_ptr<const Common::ICrypto> crypto) : AbstractSaveFileIO(std::move(crypto)) {}

std::optional<std::filesystem::path> AndroidSaveFileIO::PathOf(const std::string& fileName) {
  return engine::Paths::SafeJoin(engine::Paths::persistentDataPath(), fileName + ".sav");
}

std::string AndroidSaveFileIO::ReadFile(const std::string&, const std::string& fileName, bool encrypted) {
  const auto path = PathOf(fileName);
  if (!path) throw engine::ArgumentException("Invalid save file name", "fileName");
  return Decode(ReadWholeFile(*path), encrypted, "Could not parse data");
}

void AndroidSaveFileIO::WriteFile(const std::string&, const std::string& fileName, const std::string& data, bool encrypted) {
  // An encryption error goes to the caller.
  const std::string stored = encrypted ? crypto->Encrypt(data) : data;
  const auto path = PathOf(fileName);
  // A refused name is reported as a failed write, whereas ReadFile throws for it. An empty text
  // from ReplaceFile means success.
  const bool ok = path && ReplaceFile(*path, stored).empty();
  RaiseFileWriteCompelte(ok);
}

void AndroidSaveFileIO::RemoveLeftovers(const std::string&, const std::string& fileName) {
  if (const auto path = PathOf(fileName)) RemoveLeftoverTemporaries(*path);
}

std::string AndroidSaveFileIO::CopyStamp(const std::string&, const std::string& fileName) {
  const auto path = PathOf(fileName);
  return path ? FileStamp(*path) : std::string();
}

bool AndroidSaveFileIO::SaveFileExists(const std::string&, const std::string& fileName) {
  const auto path = PathOf(fileName);
  std::error_code ec;
  // A failed status query counts as no file.
  return path && std::filesystem::is_regular_file(*path, ec) && !ec;
}

}  // namespace KivUtils::Data::IO
