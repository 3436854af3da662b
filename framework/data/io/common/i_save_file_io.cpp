#include "framework/data/io/common/i_save_file_io.h"

namespace KivUtils::Data::IO::Common {

ISaveFileIO::Token ISaveFileIO::SubscribeFileWriteCompelte(FileWriteHandler handler) {
  std::lock_guard g(eventLock_);
  return fileWriteCompelte_.Add(std::move(handler));
}

bool ISaveFileIO::UnsubscribeFileWriteCompelte(Token token) {
  std::lock_guard g(eventLock_);
  return fileWriteCompelte_.Remove(token);
}

void ISaveFileIO::RaiseFileWriteCompelte(bool success) {
  engine::Event<bool> snapshot;
  {
    std::lock_guard g(eventLock_);
    snapshot = fileWriteCompelte_;
  }
  // Raised with the lock released, so a handler may subscribe or unsubscribe.
  snapshot.Raise(success);
}

}  // namespace KivUtils::Data::IO::Common
