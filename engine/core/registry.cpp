/*
 * Keeps the table of component types through which content reaches fields and methods by name.
 * Types enter through Register, or through Anonymous when code meets one before its registration,
 * and member lookups climb from a type to its base. Reading a scene event resolves its targets and
 * checks its methods against this table; Invoke looks the methods up again when the event fires.
 * Type records are handed out by address and are not removed, so those pointers hold for the whole
 * run.
 */
#include "engine/core/registry.h"

#include <cxxabi.h>

#include <cstdlib>
#include <deque>
#include <map>
#include <mutex>
#include <unordered_map>

#include "engine/core/log.h"

namespace engine {

struct ComponentRegistry::Impl {
  // Recursive because Anonymous calls Find while it already holds the lock.
  mutable std::recursive_mutex lock;
  // A deque does not move its elements when it grows at the end, so the pointers in both maps and
  // those held by callers stay valid. A vector would break them.
  std::deque<ComponentType> types;
  std::map<std::string, ComponentType*, std::less<>> byName;
  std::unordered_map<std::type_index, ComponentType*> byType;
};

ComponentRegistry::ComponentRegistry() : impl_(std::make_unique<Impl>()) {}

ComponentRegistry& ComponentRegistry::Get() {
  static ComponentRegistry* registry = [] {
    auto* r = new ComponentRegistry();  // lives for the whole run; static initialisers use it
    ComponentType base;
    base.name = "Component";
    base.type = typeid(Component);
    // The type void marks the end of the chain; Base returns null on it, which stops the climbing
    // loops.
    base.baseType = typeid(void);
    base.self = [](Component& c) -> void* { return &c; };
    // Registered through r and not through Get, which would re-enter the initialisation of this
    // same static.
    r->Register(std::move(base));
    return r;
  }();
  return *registry;
}

const ComponentType* ComponentRegistry::Find(std::string_view name) const {
  std::lock_guard g(impl_->lock);
  auto it = impl_->byName.find(name);
  return it == impl_->byName.end() ? nullptr : it->second;
}

const ComponentType* ComponentRegistry::Find(std::type_index t) const {
  std::lock_guard g(impl_->lock);
  auto it = impl_->byType.find(t);
  return it == impl_->byType.end() ? nullptr : it->second;
}

const ComponentType& ComponentRegistry::Register(ComponentType t) {
  std::lock_guard g(impl_->lock);
  if (auto it = impl_->byType.find(t.type); it != impl_->byType.end()) {
    ComponentType& known = *it->second;
    // Used in code before its registration ran: the registration takes its place, and the components
    // already made of it see their fields and base from now on.
    if (!known.self && t.self && !impl_->byName.count(t.name)) {
      // Assigned in place so that the address stays the same for everyone holding it. An anonymous
      // record has no entry in byName, so the name is added now.
      known = std::move(t);
      impl_->byName.emplace(known.name, &known);
    }
    return known;
  }
  // The type is still stored, but emplace keeps the first owner of the name, so the second one can
  // be found by its C++ type only.
  if (impl_->byName.count(t.name)) {
    Log::Error("Component type name registered twice: " + t.name);
  }
  ComponentType& stored = impl_->types.emplace_back(std::move(t));
  impl_->byName.emplace(stored.name, &stored);
  impl_->byType.emplace(stored.type, &stored);
  return stored;
}

namespace {
std::string Demangled(const char* mangled) {
  int status = 0;
  char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
  std::string name = status == 0 && demangled ? demangled : mangled;
  // The demangler allocates its result with malloc, so it is released with free; null is fine here
  // when demangling failed.
  std::free(demangled);
  return name;
}
}  // namespace

std::string TypeName(const std::type_info& t) { return Demangled(t.name()); }

// Makes a record without fields or methods for a type that is not registered, directly under
// Component. It is left out of byName, so a lookup by name does not find it until Register fills
// it in. The search and the insertion share one lock, so two threads cannot add the same type
// twice.
const ComponentType& ComponentRegistry::Anonymous(const std::type_info& t) {
  std::lock_guard g(impl_->lock);
  if (const ComponentType* known = Find(std::type_index(t))) return *known;
  ComponentType type;
  type.name = TypeName(t);
  type.type = t;
  type.baseType = typeid(Component);
  type.self = nullptr;
  ComponentType& stored = impl_->types.emplace_back(std::move(type));
  impl_->byType.emplace(stored.type, &stored);
  return stored;
}

std::vector<const ComponentType*> ComponentRegistry::All() const {
  std::lock_guard g(impl_->lock);
  std::vector<const ComponentType*> out;
  for (const auto& t : impl_->types) out.push_back(&t);
  return out;
}

std::vector<std::string> ComponentRegistry::BrokenChains() const {
  std::lock_guard g(impl_->lock);
  std::vector<std::string> out;
  for (const auto& t : impl_->types) {
    if (!t.self || t.baseType == typeid(void)) continue;  // anonymous types, and Component itself
    auto base = impl_->byType.find(t.baseType);
    // A base that is known only as an anonymous record counts as broken too, since it carries no
    // fields and its own base is just assumed to be Component.
    if (base != impl_->byType.end() && base->second->self) continue;
    out.push_back("component type " + t.name + " is registered against " + Demangled(t.baseType.name()) +
                  ", which is not registered (its fields and its place in the chain are lost)");
  }
  return out;
}

const ComponentType& TypeOfComponent(const std::type_info& t, const char*) {
  auto& reg = ComponentRegistry::Get();
  if (const ComponentType* known = reg.Find(std::type_index(t))) return *known;
  // Another thread may add the type between the two calls; Anonymous searches again under its own
  // lock and then returns that record.
  return reg.Anonymous(t);
}

const ComponentType* ComponentType::Base() const {
  if (baseType == typeid(void)) return nullptr;
  return ComponentRegistry::Get().Find(baseType);
}

// Comparing addresses is enough because byType keeps one record for each C++ type. A type counts
// as being itself.
bool ComponentType::IsA(const ComponentType& other) const {
  for (const ComponentType* t = this; t; t = t->Base())
    if (t == &other) return true;
  return false;
}

// Searches the type itself first and then its bases, so a derived field hides a base field of the
// same name. The owner is written only when a field is found, and names the type in the chain that
// declares it.
const FieldInfo* ComponentType::FindField(std::string_view n, const ComponentType** owner) const {
  for (const ComponentType* t = this; t; t = t->Base())
    for (const auto& f : t->fields)
      if (f.name == n) {
        if (owner) *owner = t;
        return &f;
      }
  return nullptr;
}

const MethodInfo* ComponentType::FindMethod(std::string_view n) const {
  for (const ComponentType* t = this; t; t = t->Base())
    for (const auto& m : t->methods)
      if (m.name == n) return &m;
  return nullptr;
}

namespace detail {

void ReadStructFields(const std::vector<FieldInfo>& fields, void* self, const Json& j, LoadContext& ctx) {
  if (!j.is_object()) {
    ctx.Problem("expected an object with named fields");
    return;
  }
  // Driven by the keys in the content, so a field that is not mentioned keeps its current value.
  // An unknown key is reported and the others are still read.
  for (const auto& [key, value] : j.items()) {
    const FieldInfo* f = nullptr;
    for (const auto& candidate : fields)
      if (candidate.name == key) f = &candidate;
    if (!f) {
      ctx.Problem("unknown field \"" + key + "\"");
      continue;
    }
    f->read(self, value, ctx);
  }
}

}  // namespace detail

void FieldCodec<Ref<SceneObject>>::Read(const Json& j, Ref<SceneObject>& v, LoadContext& ctx) {
  // Cleared first, so null or badly typed content leaves an empty reference and not the previous
  // one.
  v.reset();
  if (j.is_null()) return;
  if (!j.is_string()) {
    ctx.Problem("expected a reference \"@Path/To/Object\"");
    return;
  }
  v = Ref<SceneObject>(ctx.ResolveObject(j.get<std::string>()));
}

// Runs the calls set up in content in list order, then the listeners added by code. For each call,
// the first matching component that has the method receives it, and the others are not asked. An
// argument fixed in content takes precedence over dynamicArg.
void SceneEvent::Invoke(const MethodArg& dynamicArg) const {
  // Copied first: a call may change this event's own list.
  const std::vector<Call> snapshot = calls;
  for (const Call& call : snapshot) {
    SceneObject* target = call.target.get();
    if (!target) continue;
    Guarded([&] {
      for (const auto& c : target->components()) {
        if (c->destroyPending()) continue;
        if (call.component && !c->type().IsA(*call.component)) continue;
        if (const MethodInfo* m = c->type().FindMethod(call.method)) {
          m->call(*c, call.hasArg ? call.arg : dynamicArg);
          // Leaves only the lambda, skipping the warning below; the loop goes on with the next
          // call.
          return;
        }
      }
      Log::Warning("No method " + call.method + " on " + target->name());
    });
  }
  listeners.Raise();
}

namespace {
// Accepts an argument only if its JSON type fits the method's kind, without conversion from text.
// The number 2 fits both kind 2 and kind 3, while 2.5 fits only kind 3. The comma expressions
// store the value and then return true.
bool ReadArg(const Json& j, std::size_t kind, MethodArg& out, LoadContext& ctx) {
  switch (kind) {
    case 1:
      if (j.is_boolean()) return out = j.get<bool>(), true;
      break;
    case 2:
      if (j.is_number_integer()) return out = j.get<int>(), true;
      break;
    case 3:
      if (j.is_number()) return out = j.get<float>(), true;
      break;
    case 4:
      if (j.is_string()) return out = j.get<std::string>(), true;
      break;
    case 5:
      if (j.is_string()) return out = Ref<SceneObject>(ctx.ResolveObject(j.get<std::string>())), true;
      break;
    default:
      break;
  }
  ctx.Problem("argument does not fit the method");
  return false;
}
}  // namespace

// Replaces the calls with those in the list. A faulty entry is left out and the rest are kept, so
// one bad call does not disable the whole event.
void FieldCodec<SceneEvent>::Read(const Json& j, SceneEvent& v, LoadContext& ctx) {
  v.calls.clear();
  if (!j.is_array()) {
    ctx.Problem("expected a list of calls {\"target\", \"method\"}");
    return;
  }
  for (const auto& item : j) {
    if (!item.is_object() || !item.contains("target") || !item.contains("method") || !item["target"].is_string() ||
        !item["method"].is_string()) {
      ctx.Problem("a call needs \"target\" and \"method\"");
      continue;
    }
    SceneEvent::Call call;
    call.target = Ref<SceneObject>(ctx.ResolveObject(item["target"].get<std::string>()));
    call.method = item["method"].get<std::string>();
    if (item.contains("component")) {
      const std::string typeName = item["component"].is_string() ? item["component"].get<std::string>() : "";
      call.component = ComponentRegistry::Get().Find(typeName);
      if (!call.component) {
        ctx.Problem("unknown component type \"" + typeName + "\" in a call");
        continue;
      }
    }
    SceneObject* target = call.target.get();
    if (!target) continue;  // already reported as a broken reference
    const MethodInfo* method = nullptr;
    for (const auto& c : target->components()) {
      // Searches in the same way as Invoke, so a missing method is reported at load. The method
      // found here is used for its argument kind; the call itself stores just the name.
      if (call.component && !c->type().IsA(*call.component)) continue;
      if ((method = c->type().FindMethod(call.method))) break;
    }
    if (!method) {
      ctx.Problem("no method \"" + call.method + "\" on \"" + target->path() + "\"");
      continue;
    }
    if (item.contains("arg")) {
      if (!ReadArg(item["arg"], method->argKind, call.arg, ctx)) continue;
      call.hasArg = true;
    }
    v.calls.push_back(std::move(call));
  }
}

void FieldCodec<SceneEvent>::Clone(const SceneEvent& s, SceneEvent& d, CloneContext& ctx) {
  // Component types and method names can be shared with the source, but object references have to
  // go through the context's map, including one passed as an argument. Listeners added by code are
  // not copied here.
  d.calls = s.calls;
  for (auto& call : d.calls) {
    call.target = Ref<SceneObject>(ctx.Map(call.target.get()));
    if (auto* r = std::get_if<Ref<SceneObject>>(&call.arg)) *r = Ref<SceneObject>(ctx.Map(r->get()));
  }
}

}  // namespace engine
