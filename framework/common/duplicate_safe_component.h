#pragma once
// A component base that keeps one live instance per type: a second one removes itself at creation.
#include "engine/core/log.h"
#include "engine/core/registry.h"

namespace KivUtils::Common {

template <class T>
class DuplicateSafeComponent : public engine::Component {
 public:
  ENGINE_TEMPLATE_BASE(DuplicateSafeComponent, engine::Component)
  static bool masterInstanceFound() { return masterFound_; }
  bool thisIsMaster() const { return thisIsMaster_; }

  void Awake() override {
    if (masterFound_) {
      engine::Log::Warning("A " + engine::TypeOf<T>().name + " has more then 1 instance active.");
      engine::DestroyImmediate(this);
      return;
    }
    thisIsMaster_ = true;
    masterFound_ = true;
    SafeStart();
  }
  void OnDestroy() override {
    if (!thisIsMaster_) return;
    engine::Log::Info("Clearing masterInstanceFound for: " + engine::TypeOf<T>().name);
    masterFound_ = false;
  }

 protected:
  // What the derived component does when it is created as the one instance.
  virtual void SafeStart() {}

 private:
  static inline bool masterFound_ = false;
  bool thisIsMaster_ = false;
};

}  // namespace KivUtils::Common
