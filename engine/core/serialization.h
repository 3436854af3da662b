#pragma once
// How field values are read from scene and template files, and copied when a live object is cloned.
// FieldCodec<T> has Read(json, value, context) and Clone(source, target, context); the scene loader
// supplies the contexts, which resolve references and collect problems with file, object and field.
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {

using Json = nlohmann::json;

class SceneObject;
class Component;
struct ComponentType;

// What a codec needs while reading: references inside the same file, and a place to report problems.
class LoadContext {
 public:
  virtual ~LoadContext() = default;
  // Reports a problem with the current file, object, component and field.
  virtual void Problem(const std::string& message) = 0;
  // A value of the wrong JSON type (a text where a number belongs, a list where an object does):
  // reported like a problem, and a run refuses the whole file for it (nothing of it is built). A number
  // of the right type but out of its field's range is a plain problem: the field keeps its value.
  virtual void WrongType(const std::string& message) { Problem(message); }
  // "@Root/Child" inside the same file; null (and a reported problem) when it does not exist.
  virtual SceneObject* ResolveObject(const std::string& ref) = 0;
  // "@Root/Child#Type" or "@Root/Child" (first component of the wanted type).
  virtual Component* ResolveComponent(const std::string& ref, const ComponentType& wanted) = 0;
  // In a content check, each asset is opened the way a run opens it (and let go) and nothing runs.
  virtual bool checkOnly() const = 0;
  // Only the values' types are read: assets and films are neither loaded nor opened.
  virtual bool typesOnly() const { return false; }
};

// Maps objects and components of a cloned tree to their copies; anything outside the tree maps to itself.
class CloneContext {
 public:
  virtual ~CloneContext() = default;
  virtual SceneObject* Map(SceneObject* o) = 0;
  virtual Component* Map(Component* c) = 0;
};

template <class T, class Enable = void>
struct FieldCodec;

// Enumerations name their values for scene files: ENGINE_ENUM(E, {"A", E::A}, {"B", E::B}).
template <class E>
struct EnumInfo;

template <class E>
concept NamedEnum = std::is_enum_v<E> && requires { EnumInfo<E>::Values(); };

template <NamedEnum E>
const char* EnumName(E value) {
  for (const auto& [name, v] : EnumInfo<E>::Values())
    if (v == value) return name;
  return nullptr;
}
template <NamedEnum E>
bool EnumParse(std::string_view name, E& out) {
  for (const auto& [n, v] : EnumInfo<E>::Values())
    if (name == n) {
      out = v;
      return true;
    }
  return false;
}

// Plain records (not components) with named fields: static void Describe(engine::Fields<S>&).
template <class T>
class Fields;

template <class S>
concept DescribedStruct = std::is_class_v<S> && requires(Fields<S>& f) { S::Describe(f); };

// ---- codecs for plain values ----

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_same_v<T, bool>>> {
  static void Read(const Json& j, T& v, LoadContext& ctx) {
    if (j.is_boolean()) v = j.get<bool>();
    else if (j.is_number_unsigned()) v = j.get<std::uint64_t>() != 0;
    else if (j.is_number_integer()) v = j.get<std::int64_t>() != 0;
    else ctx.WrongType("expected true or false");
  }
  static void Clone(const T& s, T& d, CloneContext&) { d = s; }
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_arithmetic_v<T> && !std::is_same_v<T, bool>>> {
  static void Read(const Json& j, T& v, LoadContext& ctx) {
    if (!j.is_number()) {
      ctx.WrongType("expected a number");
      return;
    }
    if constexpr (std::is_integral_v<T>) {
      if (!j.is_number_integer()) {
        ctx.Problem("expected a whole number");
        return;
      }
      // Out of the field's range the value would wrap: a problem, and the field keeps its value.
      const bool fits = j.is_number_unsigned() ? std::in_range<T>(j.get<std::uint64_t>())
                                               : std::in_range<T>(j.get<std::int64_t>());
      if (!fits) {
        ctx.Problem("number out of range (" + std::to_string(std::numeric_limits<T>::min()) + " to " +
                    std::to_string(std::numeric_limits<T>::max()) + ")");
        return;
      }
      v = j.get<T>();
    } else {
      // NaN, infinities and numbers beyond the field's type: a problem, the field keeps its value.
      const double d = j.get<double>();
      if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<T>::max())) {
        ctx.Problem("number out of range");
        return;
      }
      v = static_cast<T>(d);
    }
  }
  static void Clone(const T& s, T& d, CloneContext&) { d = s; }
};

template <>
struct FieldCodec<std::string> {
  static void Read(const Json& j, std::string& v, LoadContext& ctx) {
    if (j.is_string()) v = j.get<std::string>();
    else ctx.WrongType("expected a text");
  }
  static void Clone(const std::string& s, std::string& d, CloneContext&) { d = s; }
};

template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
  static void Read(const Json& j, E& v, LoadContext& ctx) {
    using U = std::underlying_type_t<E>;
    if (j.is_number_integer()) {
      // Only a value of the enumeration's own type; a named one must be one of its names' values.
      U raw{};
      FieldCodec<U>::Read(j, raw, ctx);
      if (static_cast<std::int64_t>(raw) != (j.is_number_unsigned() ? static_cast<std::int64_t>(j.get<std::uint64_t>()) : j.get<std::int64_t>()))
        return;
      if constexpr (NamedEnum<E>) {
        bool named = false;
        for (const auto& [n, value] : EnumInfo<E>::Values()) named = named || static_cast<U>(value) == raw;
        if (!named) {
          ctx.Problem("no value " + std::to_string(raw) + " of this kind");
          return;
        }
      }
      v = static_cast<E>(raw);
      return;
    }
    if constexpr (NamedEnum<E>) {
      if (j.is_string() && EnumParse(j.get<std::string>(), v)) return;
      std::string names;
      for (const auto& [n, _] : EnumInfo<E>::Values()) names += (names.empty() ? "" : ", ") + std::string(n);
      if (j.is_string()) ctx.Problem("expected one of " + names);
      else ctx.WrongType("expected one of " + names);
    } else {
      ctx.WrongType("expected a number");
    }
  }
  static void Clone(const E& s, E& d, CloneContext&) { d = s; }
};

namespace detail {
bool ReadFloats(const Json& j, float* out, int minCount, int maxCount, const char* const* names, LoadContext& ctx);
}

template <>
struct FieldCodec<Vec2> {
  static void Read(const Json& j, Vec2& v, LoadContext& ctx) {
    static const char* const names[] = {"x", "y"};
    float f[2] = {v.x, v.y};
    if (detail::ReadFloats(j, f, 2, 2, names, ctx)) v = {f[0], f[1]};
  }
  static void Clone(const Vec2& s, Vec2& d, CloneContext&) { d = s; }
};

template <>
struct FieldCodec<Vec3> {
  static void Read(const Json& j, Vec3& v, LoadContext& ctx) {
    static const char* const names[] = {"x", "y", "z"};
    float f[3] = {v.x, v.y, v.z};
    if (detail::ReadFloats(j, f, 2, 3, names, ctx)) v = {f[0], f[1], f[2]};
  }
  static void Clone(const Vec3& s, Vec3& d, CloneContext&) { d = s; }
};

// Colours: [r, g, b, a?] in 0..1, {"r":..}, or "#RRGGBB" / "#RRGGBBAA".
template <>
struct FieldCodec<Color> {
  static void Read(const Json& j, Color& v, LoadContext& ctx);
  static void Clone(const Color& s, Color& d, CloneContext&) { d = s; }
};

template <>
struct FieldCodec<Rect> {
  static void Read(const Json& j, Rect& v, LoadContext& ctx) {
    static const char* const names[] = {"x", "y", "width", "height"};
    float f[4] = {v.x, v.y, v.width, v.height};
    if (detail::ReadFloats(j, f, 4, 4, names, ctx)) v = {f[0], f[1], f[2], f[3]};
  }
  static void Clone(const Rect& s, Rect& d, CloneContext&) { d = s; }
};

template <class T>
struct FieldCodec<std::vector<T>> {
  static void Read(const Json& j, std::vector<T>& v, LoadContext& ctx) {
    if (!j.is_array()) {
      ctx.WrongType("expected a list");
      return;
    }
    v.clear();
    v.reserve(j.size());
    for (const auto& item : j) {
      T value{};
      FieldCodec<T>::Read(item, value, ctx);
      v.push_back(std::move(value));
    }
  }
  static void Clone(const std::vector<T>& s, std::vector<T>& d, CloneContext& ctx) {
    d.clear();
    d.reserve(s.size());
    for (const auto& item : s) {
      T value{};
      FieldCodec<T>::Clone(item, value, ctx);
      d.push_back(std::move(value));
    }
  }
};

}  // namespace engine
