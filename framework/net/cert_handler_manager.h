#pragma once
// The one place where web requests get their certificate handling: the platform's standard validation
// (the chain against the trusted roots and the host name), with no handler of the product's own.
#include <memory>

#include "engine/net/certificates.h"
#include "engine/net/web_request.h"

namespace KivUtils::Data::CertHandler {

class CertHandlerManager {
 public:
  static CertHandlerManager& Instance();
  bool UseSsl = true;

  static void ApplyCertHandler(engine::WebRequest& request);
  // None: the standard validation alone, which is never switched off.
  std::shared_ptr<engine::CertificateHandler> GetCertificateHandler() const { return nullptr; }
};

}  // namespace KivUtils::Data::CertHandler
