#pragma once
// A real HTTP server on 127.0.0.1 for the web tests, on a port the system picks, served from its own
// thread. Handlers that must stall wait on Release() (bounded), never on a timer of their own.
#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <memory>
#include <string>
#include <thread>

namespace engine::testing {

class LoopbackServer {
 public:
  LoopbackServer() : server_(std::make_unique<httplib::Server>()) {}
  // Serves HTTPS with the given certificate and key (PEM files).
  LoopbackServer(const std::string& certFile, const std::string& keyFile)
      : server_(std::make_unique<httplib::SSLServer>(certFile.c_str(), keyFile.c_str())), tls_(true) {}
  ~LoopbackServer() { Stop(); }

  httplib::Server& server() { return *server_; }
  bool valid() const { return server_->is_valid(); }

  // Binds (the socket listens from here on, so no request can come too early) and serves on a thread.
  void Start() {
    server_->set_keep_alive_timeout(1);
    port_ = server_->bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_->listen_after_bind(); });
  }
  void Stop() {
    Release();
    if (thread_.joinable()) {
      // stop() is lost when it comes before the listening loop has begun (the loop would then wait in
      // accept for ever): let the loop start first.
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
      while (!server_->is_running() && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
      server_->stop();
      thread_.join();
    }
  }
  int port() const { return port_; }
  std::string Url(const std::string& path, const std::string& host = "127.0.0.1") const {
    return std::string(tls_ ? "https" : "http") + "://" + host + ":" + std::to_string(port_) + path;
  }

  // For a handler that stalls: waits until the test releases it (or a generous bound passes).
  void StallUntilReleased() {
    std::unique_lock lock(m_);
    cv_.wait_for(lock, std::chrono::seconds(20), [this] { return released_; });
  }
  void Release() {
    {
      std::lock_guard g(m_);
      released_ = true;
    }
    cv_.notify_all();
  }

 private:
  std::unique_ptr<httplib::Server> server_;
  bool tls_ = false;
  std::thread thread_;
  int port_ = 0;
  std::mutex m_;
  std::condition_variable cv_;
  bool released_ = false;
};

}  // namespace engine::testing
