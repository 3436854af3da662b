#pragma once
// Certificate handling of web requests. Verification of the chain against the trusted roots and of the
// host name is always on; a product may add checks of its own on top, never take the standard ones away.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// One certificate of the server's chain, as the TLS library reports it.
struct CertificateInfo {
  std::string subject;
  std::string issuer;
  // The certificate in PEM form.
  std::string pem;
};

class CertificateHandler {
 public:
  virtual ~CertificateHandler() = default;
  // Called once the standard verification has passed, before the request is sent; the chain starts with
  // the server's own certificate. False refuses the connection (a connection error).
  virtual bool ValidateCertificate(const std::vector<CertificateInfo>& chain) = 0;
};

class Certificates {
 public:
  // The bundle of trusted roots (PEM) for requests made from now on, instead of the system's bundle
  // (a product that ships its own roots, or a test with its own authority). Empty: the system's bundle.
  static void SetCaBundle(const std::filesystem::path& pemFile);
  static std::filesystem::path caBundle();
  // The handler every new request starts with (none by default).
  static void SetDefaultHandler(std::shared_ptr<CertificateHandler> handler);
  static std::shared_ptr<CertificateHandler> defaultHandler();
};

}  // namespace engine
