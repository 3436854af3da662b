#pragma once
// The component registry: every component type by name, with its base, its fields (for scene files
// and for cloning) and its methods (for event bindings written in scene files).
//
//   class Spinner : public engine::Component {
//    public:
//     float speed = 90;
//     void Reverse();
//     static void Describe(engine::Fields<Spinner>& f) { f.Field("speed", &Spinner::speed).Method("Reverse", &Spinner::Reverse); }
//   };
//   ENGINE_COMPONENT(Spinner, engine::Component)   // in the namespace of Spinner, in its header or source
//
// A class template meant as a base names its own base in its public part; every instance of it that a
// registered type derives from is then registered too (with the template's fields), so the chain from the
// registered type up to Component stays whole:
//
//   template <class T> class Counter : public engine::Component {
//    public:
//     ENGINE_TEMPLATE_BASE(Counter, engine::Component)
//     bool loud = false;
//     static void Describe(engine::Fields<Counter>& f) { f.Field("loud", &Counter::loud); }
//   };
//   class Clicks : public Counter<int> {};
//   ENGINE_COMPONENT(Clicks, Counter<int>)
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <variant>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/scene_object.h"
#include "engine/core/resources.h"
#include "engine/core/serialization.h"

namespace engine {

// The argument a method bound in a scene file receives.
using MethodArg = std::variant<std::monostate, bool, int, float, std::string, Ref<SceneObject>>;

struct FieldInfo {
  std::string name;
  std::function<void(void* self, const Json&, LoadContext&)> read;
  std::function<void(const void* source, void* target, CloneContext&)> clone;
  // Reads a value into a scratch value of the field's type: a file's value types are checked with it
  // without a component to read into. Null when the type has no default value.
  std::function<void(const Json&, LoadContext&)> check;
};

namespace detail {
template <class F>
std::function<void(const Json&, LoadContext&)> ScratchReader() {
  if constexpr (std::is_default_constructible_v<F>)
    return [](const Json& j, LoadContext& ctx) {
      F v{};
      FieldCodec<F>::Read(j, v, ctx);
    };
  else
    return nullptr;
}
}  // namespace detail

struct MethodInfo {
  std::string name;
  // Index of the argument's alternative in MethodArg (0: no argument).
  std::size_t argKind = 0;
  std::function<void(Component&, const MethodArg&)> call;
};

struct ComponentType {
  std::string name;
  std::type_index type = typeid(void);
  std::type_index baseType = typeid(void);
  // Null for abstract types, which scene files cannot create.
  std::function<std::unique_ptr<Component>()> create;
  // Fields take a pointer to this exact type; `self` converts a component to it.
  std::function<void*(Component&)> self;
  std::vector<FieldInfo> fields;
  std::vector<MethodInfo> methods;
  // Lower runs earlier among Start, Update and the other per-frame hooks; ties go by creation order.
  int executionOrder = 0;

  const ComponentType* Base() const;
  bool IsA(const ComponentType& other) const;
  // A field of this type or of a base, with the owner type the field belongs to.
  const FieldInfo* FindField(std::string_view name, const ComponentType** owner = nullptr) const;
  const MethodInfo* FindMethod(std::string_view name) const;
};

class ComponentRegistry {
 public:
  static ComponentRegistry& Get();
  const ComponentType* Find(std::string_view name) const;
  const ComponentType* Find(std::type_index t) const;
  // A type already registered stays as it was; one only used in code so far (Anonymous) gets its
  // registration in place.
  const ComponentType& Register(ComponentType t);
  // A type that was used without registration: it works in code, not in scene files.
  const ComponentType& Anonymous(const std::type_info& t);
  std::vector<const ComponentType*> All() const;
  // Registered types whose base is not registered (their chain, and the base's fields, would be lost),
  // each with a sentence that names the type and its base.
  std::vector<std::string> BrokenChains() const;

 private:
  struct Impl;
  ComponentRegistry();
  std::unique_ptr<Impl> impl_;
};

template <class T>
const ComponentType& TypeOf() {
  if constexpr (TemplateBase<T>)
    return T::EngineTemplateType();
  else
    return TypeOfComponent(typeid(T), nullptr);
}

// Builder that Describe() fills in.
template <class T>
class Fields {
 public:
  Fields(std::vector<FieldInfo>& fields, std::vector<MethodInfo>* methods, int* order)
      : fields_(fields), methods_(methods), order_(order) {}

  template <class F, class C>
    requires std::is_base_of_v<C, T>
  Fields& Field(std::string name, F C::*member) {
    fields_.push_back(FieldInfo{
        std::move(name),
        [member](void* self, const Json& j, LoadContext& ctx) { FieldCodec<F>::Read(j, static_cast<T*>(self)->*member, ctx); },
        [member](const void* s, void* d, CloneContext& ctx) {
          FieldCodec<F>::Clone(static_cast<const T*>(s)->*member, static_cast<T*>(d)->*member, ctx);
        },
        detail::ScratchReader<F>()});
    return *this;
  }
  // A field set through a setter (for values that need work when they change).
  template <class F>
  Fields& Property(std::string name, F (T::*getter)() const, void (T::*setter)(F)) {
    fields_.push_back(FieldInfo{
        std::move(name),
        [getter, setter](void* self, const Json& j, LoadContext& ctx) {
          T* t = static_cast<T*>(self);
          F v = (t->*getter)();
          FieldCodec<F>::Read(j, v, ctx);
          (t->*setter)(v);
        },
        [getter, setter](const void* s, void* d, CloneContext& ctx) {
          F v{};
          FieldCodec<F>::Clone((static_cast<const T*>(s)->*getter)(), v, ctx);
          (static_cast<T*>(d)->*setter)(v);
        },
        detail::ScratchReader<F>()});
    return *this;
  }

  template <class C>
    requires std::is_base_of_v<Component, T> && std::is_base_of_v<C, T>
  Fields& Method(std::string name, void (C::*m)()) {
    methods_->push_back(MethodInfo{std::move(name), 0, [m](Component& c, const MethodArg&) { (static_cast<T&>(c).*m)(); }});
    return *this;
  }
  template <class C, class A>
    requires std::is_base_of_v<Component, T> && std::is_base_of_v<C, T>
  Fields& Method(std::string name, void (C::*m)(A)) {
    using Arg = std::remove_cvref_t<A>;
    if constexpr (std::is_same_v<Arg, SceneObject*>) {
      methods_->push_back(MethodInfo{std::move(name), 5, [m](Component& c, const MethodArg& a) {
                                       const auto* r = std::get_if<Ref<SceneObject>>(&a);
                                       (static_cast<T&>(c).*m)(r ? r->get() : nullptr);
                                     }});
    } else {
      constexpr std::size_t kind = std::is_same_v<Arg, bool>          ? 1
                                   : std::is_same_v<Arg, int>         ? 2
                                   : std::is_same_v<Arg, float>       ? 3
                                   : std::is_same_v<Arg, std::string> ? 4
                                                                      : 99;
      static_assert(kind != 99, "bound methods take no argument, or one bool, int, float, string or SceneObject*");
      methods_->push_back(MethodInfo{std::move(name), kind, [m](Component& c, const MethodArg& a) {
                                       const auto* v = std::get_if<kind>(&a);
                                       (static_cast<T&>(c).*m)(v ? *v : Arg{});
                                     }});
    }
    return *this;
  }
  Fields& Order(int executionOrder) {
    if (order_) *order_ = executionOrder;
    return *this;
  }

 private:
  std::vector<FieldInfo>& fields_;
  std::vector<MethodInfo>* methods_;
  int* order_;
};

// The readable name of a C++ type ("KivUtils::Interface::StarsMainGameScript<int>").
std::string TypeName(const std::type_info& t);

namespace detail {

template <class S>
const std::vector<FieldInfo>& StructFields() {
  static const std::vector<FieldInfo> fields = [] {
    std::vector<FieldInfo> f;
    Fields<S> b(f, nullptr, nullptr);
    S::Describe(b);
    return f;
  }();
  return fields;
}

void ReadStructFields(const std::vector<FieldInfo>& fields, void* self, const Json& j, LoadContext& ctx);

template <class T, class Base>
ComponentType MakeComponentType(std::string name) {
  ComponentType t;
  t.name = std::move(name);
  t.type = typeid(T);
  t.baseType = typeid(Base);
  t.self = [](Component& c) -> void* { return static_cast<T*>(&c); };
  // A type without a Describe of its own inherits its base's fields through the base chain.
  if constexpr (requires(Fields<T>& f) { T::Describe(f); }) {
    Fields<T> b(t.fields, &t.methods, &t.executionOrder);
    T::Describe(b);
  }
  return t;
}

// Registers an instance of a template base, and the template bases above it, once each. They get no
// `create`: a scene file adds the registered types built on them, not the bases themselves.
template <class B>
  requires TemplateBase<B>
const ComponentType& RegisterTemplateBase() {
  using Up = typename B::EngineTemplateBase;
  static_assert(std::is_base_of_v<Up, B> && std::is_base_of_v<Component, Up>,
                "ENGINE_TEMPLATE_BASE names a component base of the template");
  if constexpr (TemplateBase<Up>) RegisterTemplateBase<Up>();
  static const ComponentType& type = ComponentRegistry::Get().Register(MakeComponentType<B, Up>(TypeName(typeid(B))));
  return type;
}

template <class T, class Base>
struct ComponentRegistrar {
  static_assert(std::is_base_of_v<Base, T> && std::is_base_of_v<Component, Base>,
                "a component is registered against one of its component bases");
  // The nearest template base of T (found through the alias it inherits) must not be skipped: a type
  // registered against a base above it would lose the template's fields and its place in the chain.
  static constexpr bool SkipsTemplateBase() {
    if constexpr (requires { typename T::EngineTemplateSelf; }) {
      using Nearest = typename T::EngineTemplateSelf;
      return !std::is_same_v<Nearest, T> && !std::is_same_v<Nearest, Base> && !std::is_base_of_v<Nearest, Base>;
    } else {
      return false;
    }
  }
  static_assert(!SkipsTemplateBase(), "register the component against its nearest template base (for example "
                                      "ENGINE_COMPONENT(Clicks, Counter<int>), not ENGINE_COMPONENT(Clicks, engine::Component))");

  explicit ComponentRegistrar(const char* name) {
    if constexpr (TemplateBase<Base>) RegisterTemplateBase<Base>();
    ComponentType t = MakeComponentType<T, Base>(name);
    if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
      t.create = [] { return std::unique_ptr<Component>(std::make_unique<T>()); };
    ComponentRegistry::Get().Register(std::move(t));
  }
};

}  // namespace detail

// ---- codecs that need the object model ----

template <class S>
  requires DescribedStruct<S>
struct FieldCodec<S> {
  static void Read(const Json& j, S& v, LoadContext& ctx) { detail::ReadStructFields(detail::StructFields<S>(), &v, j, ctx); }
  static void Clone(const S& s, S& d, CloneContext& ctx) {
    for (const auto& f : detail::StructFields<S>()) f.clone(&s, &d, ctx);
  }
};

template <>
struct FieldCodec<Ref<SceneObject>> {
  static void Read(const Json& j, Ref<SceneObject>& v, LoadContext& ctx);
  static void Clone(const Ref<SceneObject>& s, Ref<SceneObject>& d, CloneContext& ctx) { d = Ref<SceneObject>(ctx.Map(s.get())); }
};

template <class C>
struct FieldCodec<Ref<C>, std::enable_if_t<std::is_base_of_v<Component, C>>> {
  static void Read(const Json& j, Ref<C>& v, LoadContext& ctx) {
    v.reset();
    if (j.is_null()) return;
    if (!j.is_string()) {
      ctx.Problem("expected a reference \"@Path/To/Object\" or \"@Path#Type\"");
      return;
    }
    v = Ref<C>(dynamic_cast<C*>(ctx.ResolveComponent(j.get<std::string>(), TypeOf<C>())));
  }
  static void Clone(const Ref<C>& s, Ref<C>& d, CloneContext& ctx) {
    d = Ref<C>(dynamic_cast<C*>(ctx.Map(static_cast<Component*>(s.get()))));
  }
};

// A list of method calls bound in a scene file (or added by code), raised by a control or an animation.
class SceneEvent {
 public:
  struct Call {
    Ref<SceneObject> target;
    const ComponentType* component = nullptr;
    std::string method;
    MethodArg arg;
    bool hasArg = false;
  };
  std::vector<Call> calls;
  Event<> listeners;

  // Runs every bound call (a failing call is logged, the others still run), then the listeners.
  // A call bound without an argument receives dynamicArg.
  void Invoke(const MethodArg& dynamicArg = {}) const;
  bool empty() const { return calls.empty() && listeners.empty(); }
};

template <>
struct FieldCodec<SceneEvent> {
  static void Read(const Json& j, SceneEvent& v, LoadContext& ctx);
  static void Clone(const SceneEvent& s, SceneEvent& d, CloneContext& ctx);
};

}  // namespace engine

// Inside a class template meant as a component base, in its public part: Self is the template's own
// name, Base its component base (see the top of this file).
#define ENGINE_TEMPLATE_BASE(Self, ...)                                                          \
  using EngineTemplateSelf = Self;                                                               \
  using EngineTemplateBase = __VA_ARGS__;                                                        \
  static const ::engine::ComponentType& EngineTemplateType() {                                   \
    return ::engine::detail::RegisterTemplateBase<Self>();                                       \
  }

// The base may be a template instance with several arguments (ENGINE_COMPONENT(Grid, Cells<int, 4>)).
#define ENGINE_COMPONENT(Type, ...) \
  inline const ::engine::detail::ComponentRegistrar<Type, __VA_ARGS__> kEngineComponentRegistrar_##Type{#Type};
#define ENGINE_COMPONENT_NAMED(Type, Base, Name) \
  inline const ::engine::detail::ComponentRegistrar<Type, Base> kEngineComponentRegistrar_##Type{Name};

#define ENGINE_ENUM(E, ...)                                                        \
  template <>                                                                      \
  struct engine::EnumInfo<E> {                                                     \
    static const std::vector<std::pair<const char*, E>>& Values() {                \
      static const std::vector<std::pair<const char*, E>> values{__VA_ARGS__};     \
      return values;                                                               \
    }                                                                              \
  };
