#pragma once
// A real HTTP server on 127.0.0.1 for the web tests, on a port the system picks, served from its own
// thread. Handlers that must stall wait on Release() (bounded), never on a timer of their own.
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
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
  void StallUntilReleased(int boundSeconds = 20) {
    std::unique_lock lock(m_);
    cv_.wait_for(lock, std::chrono::seconds(boundSeconds), [this] { return released_; });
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

// A bare TCP server on 127.0.0.1 that answers every connection with the same bytes, whatever they are
// (a broken status line, an oversized header, a body shorter than announced), then closes it.
class RawReplyServer {
 public:
  explicit RawReplyServer(std::string reply) : reply_(std::move(reply)) {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    int one = 1;
    setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    listen(fd_, 16);
    socklen_t len = sizeof a;
    getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
    thread_ = std::thread([this] { Serve(); });
  }
  ~RawReplyServer() {
    stop_ = true;
    shutdown(fd_, SHUT_RDWR);  // wakes the blocked accept
    thread_.join();
    close(fd_);
  }
  int port() const { return port_; }
  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

 private:
  void Serve() {
    while (!stop_) {
      const int c = accept(fd_, nullptr, nullptr);
      if (c < 0) return;
      // Reads the request head, then answers.
      std::string head;
      char buf[4096];
      while (head.find("\r\n\r\n") == std::string::npos && head.size() < 65536) {
        const ssize_t n = recv(c, buf, sizeof buf, 0);
        if (n <= 0) break;
        head.append(buf, static_cast<size_t>(n));
      }
      for (size_t sent = 0; sent < reply_.size();) {
        const ssize_t n = send(c, reply_.data() + sent, reply_.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) break;
        sent += static_cast<size_t>(n);
      }
      shutdown(c, SHUT_WR);
      close(c);
    }
  }

  std::string reply_;
  int fd_ = -1, port_ = 0;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// A bare TCP server on 127.0.0.1 that answers every connection with a response head announcing a large
// body, then sends the body a byte at a time, `bytesPerSecond` of them a second, until the client goes
// or the server stops: a transfer that never stalls outright and never ends.
class DripServer {
 public:
  explicit DripServer(int bytesPerSecond) : gapMs_(1000 / std::max(1, bytesPerSecond)) {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    int one = 1;
    setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    listen(fd_, 16);
    socklen_t len = sizeof a;
    getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
    thread_ = std::thread([this] { Serve(); });
  }
  ~DripServer() {
    {
      std::lock_guard g(m_);
      stop_ = true;
    }
    cv_.notify_all();
    shutdown(fd_, SHUT_RDWR);
    thread_.join();
    close(fd_);
  }
  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

 private:
  void Serve() {
    for (;;) {
      const int c = accept(fd_, nullptr, nullptr);
      if (c < 0) return;
      std::string head;
      char buf[4096];
      while (head.find("\r\n\r\n") == std::string::npos && head.size() < 65536) {
        const ssize_t n = recv(c, buf, sizeof buf, 0);
        if (n <= 0) break;
        head.append(buf, static_cast<size_t>(n));
      }
      const std::string reply = "HTTP/1.1 200 OK\r\nContent-Length: 1000000\r\n\r\n";
      bool open = send(c, reply.data(), reply.size(), MSG_NOSIGNAL) > 0;
      std::unique_lock lock(m_);
      // The server's pace: a byte, then a gap (cut short when the server stops).
      while (open && !stop_) {
        open = send(c, "x", 1, MSG_NOSIGNAL) == 1;
        cv_.wait_for(lock, std::chrono::milliseconds(gapMs_), [this] { return stop_; });
      }
      lock.unlock();
      close(c);
      std::lock_guard g(m_);
      if (stop_) return;
    }
  }

  int gapMs_;
  int fd_ = -1, port_ = 0;
  std::mutex m_;
  std::condition_variable cv_;
  bool stop_ = false;
  std::thread thread_;
};

}  // namespace engine::testing
