#pragma once
// Storage layer: a file in the persistent data folder, fileName + ".sav" (the folder name is not used).
#include <filesystem>
#include <optional>

#include "framework/data/io/common/abstract_save_file_io.h"

namespace KivUtils::Data::IO {

class AndroidSaveFileIO : public Common::AbstractSaveFileIO {
 public:
  explicit AndroidSaveFileIO(std::shared_ptr<const Common::ICrypto> crypto = nullptr);

  std::string ReadFile(const std::string& folderName, const std::string& fileName, bool encrypted) override;
  void WriteFile(const std::string& folderName, const std::string& fileName, const std::string& data, bool encrypted) override;
  bool SaveFileExists(const std::string& folderName, const std::string& fileName) override;
  const char* LayerName() const override { return "AndroidSaveFileIO"; }
  std::string CopyStamp(const std::string& folderName, const std::string& fileName) override;
  void RemoveLeftovers(const std::string& folderName, const std::string& fileName) override;

  // Where a document of that name lives; none for a name that would leave the folder.
  static std::optional<std::filesystem::path> PathOf(const std::string& fileName);
};

}  // namespace KivUtils::Data::IO
