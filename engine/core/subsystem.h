#pragma once
// A module that takes part in the frame (input, physics, canvases, tweens, rendering, audio).
// Modules register a factory with ENGINE_SUBSYSTEM; the engine makes one of each at boot, in priority order.
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

namespace engine {

class Engine;
class SceneObject;

class Subsystem {
 public:
  virtual ~Subsystem() = default;
  virtual const char* name() const = 0;
  virtual void Boot(Engine&) {}
  virtual void Shutdown() {}
  // Frame phases, in the order the engine calls them.
  virtual void PollInput() {}
  virtual void FixedStep(float /*dt*/) {}
  virtual void CanvasInput() {}
  virtual void Tweens() {}
  virtual void Render() {}
  virtual void EndFrame(float /*unscaledDt*/) {}
  // After the old scene's objects are gone, before the new one is built.
  virtual void SceneUnloaded() {}
  // Writes the current frame as a PNG; false when this module does not draw.
  virtual bool Screenshot(const std::filesystem::path&) { return false; }
};

struct SubsystemFactory {
  int priority;
  std::function<std::unique_ptr<Subsystem>()> make;
};
std::vector<SubsystemFactory>& SubsystemFactories();

namespace detail {
struct SubsystemRegistrar {
  SubsystemRegistrar(int priority, std::function<std::unique_ptr<Subsystem>()> make) {
    SubsystemFactories().push_back({priority, std::move(make)});
  }
};
}  // namespace detail

}  // namespace engine

#define ENGINE_SUBSYSTEM(Type, Priority) \
  inline const ::engine::detail::SubsystemRegistrar kEngineSubsystem_##Type{Priority, [] { return std::make_unique<Type>(); }};
