#pragma once
// Multicast event with delegate semantics: handlers are identified by (object, method) or by a token,
// raising with no handler does nothing, and the handler list is copied when the event is raised
// (a handler removed during a dispatch still gets that dispatch; one added during it does not).
#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace engine {

template <class... Args>
class Event {
 public:
  using Handler = std::function<void(Args...)>;
  using Token = std::uint64_t;

  // Subscribes obj->method. The same pair may be added twice; Remove takes off the last one added.
  template <class T, class M>
  void Add(T* obj, M method) {
    Entry e;
    e.key = KeyOf(obj, method);
    e.fn = std::make_shared<const Handler>([obj, method](Args... a) { (obj->*method)(a...); });
    entries_.push_back(std::move(e));
  }
  template <class T, class M>
  bool Remove(T* obj, M method) {
    return RemoveKey(KeyOf(obj, method));
  }
  // Subscribes a free function or static method; identified by its address.
  void Add(void (*fn)(Args...)) {
    Entry e;
    e.key = KeyOf(static_cast<const void*>(nullptr), fn);
    e.fn = std::make_shared<const Handler>(fn);
    entries_.push_back(std::move(e));
  }
  bool Remove(void (*fn)(Args...)) { return RemoveKey(KeyOf(static_cast<const void*>(nullptr), fn)); }

  // Subscribes any callable; the token it returns removes it.
  Token Add(Handler h) {
    Entry e;
    e.token = ++nextToken_;
    e.fn = std::make_shared<const Handler>(std::move(h));
    entries_.push_back(std::move(e));
    return e.token;
  }
  bool Remove(Token token) {
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
      if (it->token == token) {
        entries_.erase(std::next(it).base());
        return true;
      }
    }
    return false;
  }
  // Subscribes a callable that belongs to owner; RemoveOwner drops all of them.
  Token Add(const void* owner, Handler h) {
    Token t = Add(std::move(h));
    entries_.back().key.owner = owner;
    return t;
  }
  void RemoveOwner(const void* owner) {
    std::erase_if(entries_, [owner](const Entry& e) { return e.key.owner == owner; });
  }
  void RemoveAll() { entries_.clear(); }

  std::size_t count() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }

  void Raise(Args... args) const {
    if (entries_.empty()) return;
    std::vector<std::shared_ptr<const Handler>> snapshot;
    snapshot.reserve(entries_.size());
    for (const auto& e : entries_) snapshot.push_back(e.fn);
    for (const auto& fn : snapshot) (*fn)(args...);
  }
  void operator()(Args... args) const { Raise(args...); }

 private:
  struct Key {
    const void* owner = nullptr;
    std::array<unsigned char, 16> method{};
    bool hasMethod = false;
    bool operator==(const Key& o) const { return hasMethod && o.hasMethod && owner == o.owner && method == o.method; }
  };
  struct Entry {
    Key key;
    Token token = 0;
    std::shared_ptr<const Handler> fn;
  };

  template <class T, class M>
  static Key KeyOf(T* obj, M method) {
    static_assert(sizeof(M) <= 16, "method pointer too large");
    Key k;
    k.owner = static_cast<const void*>(obj);
    std::memcpy(k.method.data(), &method, sizeof(M));
    k.hasMethod = true;
    return k;
  }
  bool RemoveKey(const Key& key) {
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
      if (it->key == key) {
        entries_.erase(std::next(it).base());
        return true;
      }
    }
    return false;
  }

  std::vector<Entry> entries_;
  Token nextToken_ = 0;
};

}  // namespace engine
