#pragma once
// One place that keeps a copy of a save document's text: read, write, detect. Write outcomes are
// announced through FileWriteCompelte, which may be raised on a worker thread.
#include <functional>
#include <mutex>
#include <string>

#include "engine/core/event.h"

namespace KivUtils::Data::IO::Common {

using FileWriteHandler = std::function<void(bool success)>;

class ISaveFileIO {
 public:
  using Token = engine::Event<bool>::Token;

  virtual ~ISaveFileIO() = default;

  // The write-completion event; safe to use from any thread.
  Token SubscribeFileWriteCompelte(FileWriteHandler handler);
  bool UnsubscribeFileWriteCompelte(Token token);

  // The stored text, decrypted when encrypted is true. Throws when it cannot.
  virtual std::string ReadFile(const std::string& folderName, const std::string& fileName, bool encrypted) = 0;
  // Stores data (encrypted first when asked) and reports the outcome through FileWriteCompelte.
  virtual void WriteFile(const std::string& folderName, const std::string& fileName, const std::string& data, bool encrypted) = 0;
  virtual bool SaveFileExists(const std::string& folderName, const std::string& fileName) = 0;
  // The layer's class name, for messages.
  virtual const char* LayerName() const = 0;
  // Tells one stored copy from the next write's, beside its text (a file's modification time and
  // size); empty where the text alone tells them apart.
  virtual std::string CopyStamp(const std::string& /*folderName*/, const std::string& /*fileName*/) { return {}; }
  // Removes what a writer that is gone (a run killed half way through a write) left beside the stored
  // copy; called when a document is opened. Nothing to do where writes leave nothing behind.
  virtual void RemoveLeftovers(const std::string& /*folderName*/, const std::string& /*fileName*/) {}

 protected:
  void RaiseFileWriteCompelte(bool success);

 private:
  std::mutex eventLock_;
  engine::Event<bool> fileWriteCompelte_;
};

}  // namespace KivUtils::Data::IO::Common
