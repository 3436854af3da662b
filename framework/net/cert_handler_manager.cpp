/*
 * Gives a web request the shared manager's certificate handler, which is null, so the platform's
 * standard validation applies alone.
 */
#include "framework/net/cert_handler_manager.h"

namespace KivUtils::Data::CertHandler {

CertHandlerManager& CertHandlerManager::Instance() {
  static CertHandlerManager instance;
  return instance;
}

void CertHandlerManager::ApplyCertHandler(engine::WebRequest& request) {
  request.SetCertificateHandler(Instance().GetCertificateHandler());
}

}  // namespace KivUtils::Data::CertHandler
