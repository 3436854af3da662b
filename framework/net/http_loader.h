#pragma once
// Fetches one address with a web request as a timed routine and hands the body, its bytes and the error
// text to the listeners of LoadComplete. A loader is used once.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/event.h"
#include "engine/core/routine.h"
#include "engine/io/bytes.h"
#include "engine/net/web_request.h"

namespace KivUtils::Data {

struct HTTPResult {
  std::string content;
  std::string error;
  std::optional<engine::Bytes> bytes;
};

class HTTPLoader {
 public:
  using FormData = engine::WebRequest::FormFields;
  // Appends a cache breaker ("?r=" or "&r=" and a number from 1 to 9999) to every new loader's address.
  static bool forceNoCache;

  explicit HTTPLoader(std::string address);
  HTTPLoader(std::string address, FormData data);

  const std::string& address() const { return url_; }
  // Bytes received so far; 0 before the request exists.
  std::int64_t loadedBytes() const;
  engine::Event<HTTPLoader*, const HTTPResult&>& LoadComplete() { return loadComplete_; }

  // The fetch; the caller runs it on one of its components. The loader must outlive it.
  engine::Routine load();
  void dispatchEvent(const engine::WebRequest& loader);

 private:
  std::string url_;
  std::optional<FormData> formData_;
  std::shared_ptr<engine::WebRequest> loader_;
  engine::Event<HTTPLoader*, const HTTPResult&> loadComplete_;
};

}  // namespace KivUtils::Data
