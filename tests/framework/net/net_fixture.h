#pragma once
// Loopback servers for the network tests: plain and HTTPS servers on 127.0.0.1, a certificate the test
// makes with the openssl tool for the names it pins, and the network configuration pointed at them.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "../../engine/net/loopback_server.h"
#include "engine/io/process.h"
#include "engine/net/certificates.h"
#include "engine/net/host_rules.h"
#include "engine/net/web_request.h"
#include "engine/testing/harness.h"
#include "framework/net/network_config.h"

namespace nettest {

// The names the tests configure. None is a localhost name, so each reaches a server only when pinned.
inline const std::string kServer = "server.revista.test";
inline const std::vector<std::string> kProbes = {"probe-a.revista.test", "probe-b.revista.test", "probe-c.revista.test",
                                                 "probe-d.revista.test", "probe-e.revista.test"};

struct Certificate {
  std::string cert, key;
};

// A self-signed certificate for the given names, made once per name list and run.
inline Certificate MakeCertificate(const std::filesystem::path& dir, const std::vector<std::string>& names) {
  std::filesystem::create_directories(dir);
  Certificate c{(dir / "cert.pem").string(), (dir / "key.pem").string()};
  std::string san = "subjectAltName=";
  for (std::size_t i = 0; i < names.size(); ++i) san += (i ? ",DNS:" : "DNS:") + names[i];
  auto p = engine::Process::Start("openssl", {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                                              "-nodes", "-keyout", c.key, "-out", c.cert, "-days", "2", "-subj",
                                              "/CN=" + names.front(), "-addext", san});
  EXPECT_TRUE(p) << "the openssl tool is needed";
  if (p) {
    EXPECT_TRUE(p->WaitForExit(60000));
    EXPECT_EQ(p->exitCode(), 0);
  }
  return c;
}

// The port each configured name is written with: HTTPS for the server and the first two probes, HTTP for
// the others (the pins map name:port to the real loopback port).
inline int ConfiguredPort(std::size_t probe) { return probe < 3 ? 443 : 80; }

// Probe 0 is the product's server, 1..5 the others.
inline std::string ProbeName(std::size_t probe) { return probe == 0 ? kServer : kProbes[probe - 1]; }

inline KivUtils::Data::NetworkConfig Config() {
  KivUtils::Data::NetworkConfig c;
  c.webServer = kServer + ":443";
  c.apiBaseUrl = "https://" + kServer + ":443/api/";
  for (std::size_t i = 1; i <= 5; ++i) c.probeHosts.push_back(ProbeName(i) + ":" + std::to_string(ConfiguredPort(i)));
  return c;
}

// Steps frames until the condition holds, letting libcurl and the worker threads run in between; false
// after a generous real-time bound (a server that never answers).
inline bool StepUntilReal(engine::testing::Harness& h, const std::function<bool()>& done, int seconds = 30) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    engine::WebRequests::Wait(2);
    std::this_thread::yield();
    h.Step();
  }
  return true;
}

}  // namespace nettest
