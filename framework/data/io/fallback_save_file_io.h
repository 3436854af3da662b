#pragma once
// Storage layer: an entry of the preferences store whose key is the document's name.
#include "framework/data/io/common/abstract_save_file_io.h"

namespace KivUtils::Data::IO {

class FallbackSaveFileIO : public Common::AbstractSaveFileIO {
 public:
  explicit FallbackSaveFileIO(std::shared_ptr<const Common::ICrypto> crypto = nullptr);

  std::string ReadFile(const std::string& folderName, const std::string& fileName, bool encrypted) override;
  void WriteFile(const std::string& folderName, const std::string& fileName, const std::string& data, bool encrypted) override;
  bool SaveFileExists(const std::string& folderName, const std::string& fileName) override;
  const char* LayerName() const override { return "FallbackSaveFileIO"; }
};

}  // namespace KivUtils::Data::IO
