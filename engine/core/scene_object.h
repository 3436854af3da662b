#pragma once
// An object in a scene: a name, a tag, a transform, an ordered list of components, active or not.
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"

namespace engine {

class Scene;
struct ComponentType;
namespace detail {
struct ObjectAccess;
}
const ComponentType& TypeOfComponent(const std::type_info& t, const char* fallbackName);

// An instance of a class template meant as a component base, one that names its own base with
// ENGINE_TEMPLATE_BASE (engine/core/registry.h), not one that merely inherits the names from above.
template <class B>
concept TemplateBase = requires {
  typename B::EngineTemplateSelf;
  B::EngineTemplateType();
} && std::is_same_v<typename B::EngineTemplateSelf, B>;

class SceneObject final : public Object {
 public:
  // A new, active root object in the active scene.
  static SceneObject* Create(std::string name = "New Object");
  ~SceneObject() override;

  const std::string& name() const { return name_; }
  void SetName(std::string n) { name_ = std::move(n); }
  const std::string& tag() const { return tag_; }
  void SetTag(std::string t) { tag_ = std::move(t); }
  bool CompareTag(std::string_view t) const { return tag_ == t; }

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  Scene* scene() const { return scene_; }
  // The path of names from the root, "Root/Child/Leaf".
  std::string path() const;

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const;
  void SetActive(bool on);
  // True from the moment Destroy was asked for.
  bool destroyPending() const { return destroyPending_; }

  // Adds a component; its Awake and OnEnable run before this returns when the object is active.
  // Returns null when the component was destroyed inside its own Awake.
  template <class T>
  T* AddComponent() {
    // An instance of a template base (ENGINE_TEMPLATE_BASE) added as it is gets its registration, with
    // its chain, on first use.
    if constexpr (TemplateBase<T>)
      return static_cast<T*>(Attach(std::make_unique<T>(), T::EngineTemplateType()));
    else
      return static_cast<T*>(Attach(std::make_unique<T>(), TypeOfComponent(typeid(T), nullptr)));
  }
  Component* AddComponent(const ComponentType& type);
  Component* AddComponent(std::string_view typeName);

  template <class T>
  T* GetComponent() const {
    for (const auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t) out.push_back(t);
    return out;
  }
  template <class T>
  T* GetOrAddComponent() {
    if (T* t = GetComponent<T>()) return t;
    return AddComponent<T>();
  }
  // By registered type name; a base type's name matches its derived types.
  Component* GetComponent(std::string_view typeName) const;

  // This object first, then its descendants depth-first in child order.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) {
    T* found = nullptr;
    VisitTree(includeInactive, [&](SceneObject& o) {
      if (!found) found = o.GetComponent<T>();
      return found == nullptr;
    });
    return found;
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) {
    std::vector<T*> out;
    VisitTree(includeInactive, [&](SceneObject& o) {
      for (T* t : o.GetComponents<T>()) out.push_back(t);
      return true;
    });
    return out;
  }
  // This object first, then up the parent chain.
  template <class T>
  T* GetComponentInParent() {
    for (Transform* t = &transform_; t; t = t->parent())
      if (T* c = t->sceneObject().GetComponent<T>()) return c;
    return nullptr;
  }

  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  // Direct children as scene objects, in order.
  std::vector<SceneObject*> children() const;

 private:
  friend class Engine;
  friend class Transform;
  friend class Component;
  friend class SceneLoader;
  friend struct detail::ObjectAccess;
  explicit SceneObject(std::string name, Scene* scene);

  Component* Attach(std::unique_ptr<Component> c, const ComponentType& type);
  void Reparent(Transform* parent, bool worldPositionStays);
  std::vector<Transform*>& SiblingList();
  void SetSceneRecursive(Scene* s);
  template <class F>
  bool VisitTree(bool includeInactive, F&& fn) {
    if (!includeInactive && !activeInHierarchy()) return true;
    if (!fn(*this)) return false;
    for (size_t i = 0; i < transform_.children_.size(); ++i)
      if (!transform_.children_[i]->sceneObject().VisitTree(includeInactive, fn)) return false;
    return true;
  }

  std::string name_;
  std::string tag_ = "Untagged";
  Transform transform_;
  Scene* scene_ = nullptr;
  std::vector<std::unique_ptr<Component>> components_;
  bool activeSelf_ = true;
  bool destroyPending_ = false;
  bool destroying_ = false;
  // While a scene or template is being built, components are attached without their hooks.
  bool building_ = false;
  std::size_t slot_ = 0;
};

// Destroys at the end of the frame (or after delay seconds of game time).
void Destroy(SceneObject* obj, float delay = 0);
void Destroy(Component* c, float delay = 0);
// Destroys now: hooks run, references read null at once.
void DestroyImmediate(SceneObject* obj);
void DestroyImmediate(Component* c);
// Moves a root object (or the root of the given one) into the scene of objects that survive loads.
void DontDestroyOnLoad(SceneObject* obj);

}  // namespace engine
