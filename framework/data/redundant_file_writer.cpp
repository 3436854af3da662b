/*
 * Writes a file, reads it back and tries again at the end of the frame if the result does not
 * hold. WriteFile makes one Attempt; on failure it records an entry in writes_ and starts
 * DelayWrite, which calls WriteFile again with a higher count. The entries let a newer write of
 * the same path stop the older retry.
 */
#include "framework/data/redundant_file_writer.h"

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "framework/data/crypto.h"
#include "framework/data/io/file_text.h"
#include "framework/data/untrusted_json.h"

namespace KivUtils::Data {
namespace {
engine::Ref<RedundantFileWriter>& Instance() {
  static engine::Ref<RedundantFileWriter> instance;
  return instance;
}
}  // namespace

RedundantFileWriter* RedundantFileWriter::getInstance() {
  if (RedundantFileWriter* w = Instance().get()) return w;
  engine::SceneObject* holder = engine::SceneObject::Create("REDUNDANT_FILE_WRITER");
  // Only Awake sets the shared reference, so the return below relies on Awake having run by the
  // time AddComponent returns.
  holder->AddComponent<RedundantFileWriter>();
  return Instance().get();
}

void RedundantFileWriter::Awake() {
  Instance() = engine::Ref<RedundantFileWriter>(this);
  engine::DontDestroyOnLoad(&sceneObject());
}

const IO::Common::ICrypto& RedundantFileWriter::cipher() {
  // Made on first need, so a cipher given through SetCrypto earlier is used instead; setting null
  // brings this default back.
  if (!crypto_) crypto_ = std::make_shared<const Crypto>();
  return *crypto_;
}

bool RedundantFileWriter::Attempt(const std::string& path, const std::string& contents, bool testJSON, bool encrypted) {
  try {
    // Encrypted once and kept, because the read-back below is compared with exactly the text that
    // was stored.
    const std::string stored = encrypted ? cipher().Encrypt(contents) : contents;
    if (!IO::ReplaceFile(path, stored).empty()) return false;
    const std::string back = IO::ReadWholeFile(path);
    if (testJSON && !ParseUntrustedJson(encrypted ? cipher().Decrypt(back) : back)) return false;
    return back == stored;
  } catch (...) {
    // Any exception, from the cipher as well as from the file calls, becomes an ordinary failure
    // and so leads to a retry.
    return false;
  }
}

void RedundantFileWriter::WriteFile(const std::string& path, const std::string& contents, bool testJSON, bool encrypted,
                                    std::int32_t retryCount) {
  // The newest write of a path wins over retries still waiting.
  for (auto it = writes_.begin(); it != writes_.end();) {
    // Paths are compared as text, so two spellings of one file do not cancel each other.
    if (it->path == path) {
      StopRoutine(it->delay);
      it = writes_.erase(it);
    } else {
      ++it;
    }
  }
  if (Attempt(path, contents, testJSON, encrypted)) return;
  // Starting at 0, failures at counts 0 to 3 each schedule a retry and the failure at 4 logs the
  // error: five attempts in all. A caller passing 4 gets a single attempt.
  if (retryCount <= MAX_RETRY_COUNT) {
    engine::Log::Warning("Write to: " + path + " failed temporaraly, will retry next frame.(retry count: " +
                         std::to_string(retryCount) + ")");
    const std::uint64_t id = ++nextId_;
    // The entry goes in first: the routine runs up to its first wait inside StartRoutine.
    writes_.push_back({engine::RoutineHandle{}, path, id});
    const engine::RoutineHandle h = StartRoutine(DelayWrite(path, contents, testJSON, encrypted, retryCount + 1, id));
    // The handle is known only now, and the entry is looked up by id because its position in the
    // vector may have changed meanwhile.
    for (auto& w : writes_)
      if (w.id == id) w.delay = h;
  } else {
    engine::Log::Error("Write to: " + path + " failed permenantly!");
  }
}

// The strings are taken by value because the routine outlives the call that started it.
engine::Routine RedundantFileWriter::DelayWrite(std::string path, std::string contents, bool testJSON, bool encrypted,
                                                std::int32_t retryCount, std::uint64_t id) {
  co_yield engine::wait::EndOfFrame{};
  // Its own entry must go before WriteFile runs, which would otherwise find it by path and stop
  // the very routine it is called from.
  std::erase_if(writes_, [id](const DelayedWriteReference& w) { return w.id == id; });
  WriteFile(path, contents, testJSON, encrypted, retryCount);
}

}  // namespace KivUtils::Data
