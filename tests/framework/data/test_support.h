#pragma once
// A reversible stand-in cipher for the layer tests that are about storage, not about encryption.
#include <string>
#include <thread>

#include "engine/core/exceptions.h"
#include "framework/data/io/common/i_crypto.h"

namespace testing_support {

// Bounded polling of a real worker thread.
template <class F>
bool PollUntil(F&& done, long maxTries = 20'000'000) {
  for (long i = 0; i < maxTries; ++i) {
    if (done()) return true;
    std::this_thread::yield();
  }
  return done();
}

class WrapCipher : public KivUtils::Data::IO::Common::ICrypto {
 public:
  std::string Encrypt(std::string_view text) const override { return "E(" + std::string(text) + ")"; }
  std::string Decrypt(std::string_view text) const override {
    if (text.size() < 3 || text.substr(0, 2) != "E(" || text.back() != ')') throw engine::FormatException("not wrapped");
    return std::string(text.substr(2, text.size() - 3));
  }
};

}  // namespace testing_support
