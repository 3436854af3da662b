#pragma once
// An event of a control with a value: calls bound in scene data (which receive the value when bound
// without an argument of their own) and listeners added by code.
#include <functional>
#include <string>

#include "engine/core/event.h"
#include "engine/core/registry.h"

namespace engine::ui {

template <class T>
class UIEvent {
 public:
  SceneEvent bound;
  Event<T> listeners;

  Event<>::Token AddListener(std::function<void(T)> fn) { return listeners.Add(std::move(fn)); }
  bool RemoveListener(Event<>::Token t) { return listeners.Remove(t); }
  // Code listeners only; calls bound in scene data stay.
  void RemoveAllListeners() { listeners.RemoveAll(); }
  void Invoke(T value) const {
    if constexpr (std::is_same_v<T, float> || std::is_same_v<T, bool> || std::is_same_v<T, int> ||
                  std::is_same_v<T, std::string>)
      bound.Invoke(MethodArg(value));
    else
      bound.Invoke();
    listeners.Raise(value);
  }
};

}  // namespace engine::ui

namespace engine {
template <class T>
struct FieldCodec<ui::UIEvent<T>> {
  static void Read(const Json& j, ui::UIEvent<T>& v, LoadContext& ctx) { FieldCodec<SceneEvent>::Read(j, v.bound, ctx); }
  static void Clone(const ui::UIEvent<T>& s, ui::UIEvent<T>& d, CloneContext& ctx) {
    FieldCodec<SceneEvent>::Clone(s.bound, d.bound, ctx);
  }
};
}  // namespace engine
