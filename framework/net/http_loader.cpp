/*
 * Carries out one fetch as a routine that is resumed frame by frame. The constructors fix the
 * address and any form data, load() creates and sends the request, and dispatchEvent() packs the
 * outcome for the listeners. Add listeners before the request ends, since a result nobody listens
 * for is dropped.
 */
#include "framework/net/http_loader.h"

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "framework/net/cert_handler_manager.h"

namespace KivUtils::Data {

bool HTTPLoader::forceNoCache = false;

HTTPLoader::HTTPLoader(std::string address) : url_(std::move(address)) {
  // "a/b" becomes "a/b?r=57", while "a/b?x=1" becomes "a/b?x=1&r=57".
  if (forceNoCache)
    url_ += (url_.find('?') == std::string::npos ? "?r=" : "&r=") + std::to_string(engine::Random::Range(1, 10000));
}

HTTPLoader::HTTPLoader(std::string address, FormData data) : HTTPLoader(std::move(address)) {
  formData_ = std::move(data);
}

std::int64_t HTTPLoader::loadedBytes() const { return loader_ ? loader_->downloadedBytes() : 0; }

engine::Routine HTTPLoader::load() {
  co_yield engine::wait::EndOfFrame{};
  // Form data that is present but has no fields still makes this a POST.
  loader_ = formData_ ? engine::WebRequest::PostForm(url_, *formData_) : engine::WebRequest::Get(url_);
  CertHandler::CertHandlerManager::ApplyCertHandler(*loader_);
  // Waits by polling, so the fetch also works under a runner that ignores what a routine waits for.
  loader_->Send();
  while (!loader_->isDone()) co_yield engine::wait::NextFrame{};
  const double t0 = engine::Time::timeAsDouble();
  while (engine::Time::timeAsDouble() - t0 < 0.5) co_yield engine::wait::NextFrame{};
  dispatchEvent(*loader_);
}

void HTTPLoader::dispatchEvent(const engine::WebRequest& loader) {
  if (loadComplete_.empty()) {
    engine::Log::Warning("HTTPLoeader will not dispatch event, no listeners!");
    return;
  }
  HTTPResult result;
  if (loader.result() == engine::WebResult::Success) {
    result.content = loader.text();
    result.bytes = loader.data();
  } else {
    result.error = loader.error();
    // A failed request can still carry a body; it is passed on as bytes only, and content stays
    // empty.
    if (!loader.data().empty()) result.bytes = loader.data();
  }
  loadComplete_.Raise(this, result);
}

}  // namespace KivUtils::Data
