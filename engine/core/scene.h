#pragma once
// A loaded scene: its name and its root objects in order.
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
  const std::vector<Transform*>& roots() const { return roots_; }
  std::vector<Transform*>& mutableRoots() { return roots_; }

 private:
  std::string name_;
  bool persistent_;
  std::vector<Transform*> roots_;
};

}  // namespace engine
