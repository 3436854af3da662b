/*
 * Keeps each document as a single string in the preferences store. Reading lets failures reach the
 * caller, while writing turns any exception, including one from encryption, into a false
 * completion event. The existence check likewise answers false when the store throws.
 */
#include "framework/data/io/fallback_save_file_io.h"

#include "engine/core/exceptions.h"
#include "engine/core/prefs.h"

namespace KivUtils::Data::IO {

FallbackSaveFileIO::FallbackSaveFileIO(std::shared_ptr<const Common::ICrypto> crypto) : AbstractSaveFileIO(std::move(crypto)) {}

std::string FallbackSaveFileIO::ReadFile(const std::string&, const std::string& fileName, bool encrypted) {
  if (!engine::Prefs::HasKey(fileName)) throw engine::IOException("Could not read SaveFile!");
  return Decode(engine::Prefs::GetString(fileName), encrypted, "Could not parse data");
}

void FallbackSaveFileIO::WriteFile(const std::string&, const std::string& fileName, const std::string& data, bool encrypted) {
  bool ok = false;
  try {
    const std::string stored = encrypted ? crypto->Encrypt(data) : data;
    engine::Prefs::SetString(fileName, stored);
    engine::Prefs::Save();
    ok = true;
  } catch (...) {
    ok = false;
  }
  // Raised outside the try block, so an exception from a handler is not taken for a failed write
  // and the event is not raised twice.
  RaiseFileWriteCompelte(ok);
}

bool FallbackSaveFileIO::SaveFileExists(const std::string&, const std::string& fileName) {
  try {
    return engine::Prefs::HasKey(fileName);
  } catch (...) {
    return false;
  }
}

}  // namespace KivUtils::Data::IO
