#pragma once
// A verified file write: writes, reads back, compares (and checks the JSON when asked), and retries
// at the end of the frame when the check fails; the newest write of a path cancels older retries.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/registry.h"
#include "framework/data/io/common/i_crypto.h"

namespace KivUtils::Data {

class RedundantFileWriter : public engine::Component {
 public:
  static constexpr std::int32_t MAX_RETRY_COUNT = 3;

  struct DelayedWriteReference {
    engine::RoutineHandle delay;
    std::string path;
    std::uint64_t id = 0;
  };

  // The writer of the process, on its own object "REDUNDANT_FILE_WRITER" that survives scene loads.
  static RedundantFileWriter* getInstance();

  void Awake() override;

  // Never throws: the outcome shows in the platform log only (a warning per retry, one error at the end).
  void WriteFile(const std::string& path, const std::string& contents, bool testJSON, bool encrypted, std::int32_t retryCount);
  const std::vector<DelayedWriteReference>& writes() const { return writes_; }

  // The cipher of encrypted writes; by default the document cipher with the product's key.
  void SetCrypto(std::shared_ptr<const IO::Common::ICrypto> crypto) { crypto_ = std::move(crypto); }

 private:
  engine::Routine DelayWrite(std::string path, std::string contents, bool testJSON, bool encrypted, std::int32_t retryCount,
                             std::uint64_t id);
  bool Attempt(const std::string& path, const std::string& contents, bool testJSON, bool encrypted);
  const IO::Common::ICrypto& cipher();

  std::vector<DelayedWriteReference> writes_;
  std::uint64_t nextId_ = 0;
  std::shared_ptr<const IO::Common::ICrypto> crypto_;
};
ENGINE_COMPONENT(RedundantFileWriter, engine::Component)

}  // namespace KivUtils::Data
