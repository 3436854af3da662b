#pragma once
// A loaded scene: its name and its root objects in order.
#include <cstddef>
#include <string>
#include <vector>

namespace engine {

class Transform;

class Scene {
 public:
  explicit Scene(std::string name, bool persistent = false) : name_(std::move(name)), persistent_(persistent) {}
  const std::string& name() const { return name_; }
  // The scene of objects that survive scene loads.
  bool persistent() const { return persistent_; }
  const std::vector<Transform*>& roots() const {
    if (gone_) Compact();
    return roots_;
  }
  std::vector<Transform*>& mutableRoots() {
    if (gone_) Compact();
    return roots_;
  }

 private:
  friend class Engine;
  // Roots destroyed while the engine destroys many at once leave the list in one pass, at the end or
  // when the list is read meanwhile, instead of one erase each.
  void RootGone() const { ++gone_; }
  void Compact() const;

  std::string name_;
  bool persistent_;
  mutable std::vector<Transform*> roots_;
  mutable std::size_t gone_ = 0;
};

}  // namespace engine
