/*
 * Implements scene objects: the active state, attaching components, and moves within the transform
 * tree. An object's place is held twice, as its transform's parent link and as an entry in either
 * that parent's child list or the scene's root list, and Reparent changes both together. SetActive
 * and Reparent compare the effective active state before and after a change, and pass only a real
 * difference on to EngineAccess, which also does the work behind the destroy functions. While
 * building_ is set, no hooks are started from here.
 */
#include "engine/core/scene_object.h"

#include <algorithm>

#include "engine/core/engine_internal.h"
#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/core/scene.h"

namespace engine {

// Reads each root's object to see if it is alive, so the memory of dead roots must still be valid
// when this runs.
void Scene::Compact() const {
  std::erase_if(roots_, [](const Transform* t) { return !t->sceneObject().alive(); });
  gone_ = 0;
}

SceneObject::SceneObject(std::string name, Scene* scene) : name_(std::move(name)), transform_(*this), scene_(scene) {}
SceneObject::~SceneObject() = default;

SceneObject* SceneObject::Create(std::string name) {
  return detail::EngineAccess::NewObject(std::move(name), nullptr, nullptr, false);
}

std::string SceneObject::path() const {
  std::string p = name_;
  for (const Transform* t = transform_.parent(); t; t = t->parent()) p = t->sceneObject().name() + "/" + p;
  return p;
}

bool SceneObject::activeInHierarchy() const {
  for (const Transform* t = &transform_; t; t = t->parent())
    if (!t->sceneObject().activeSelf_) return false;
  return true;
}

void SceneObject::SetActive(bool on) {
  if (activeSelf_ == on) return;
  // The flag alone doesn't decide: under an inactive parent, before and after are both false, so
  // activeSelf_ changes and no hook runs.
  const bool before = activeInHierarchy();
  activeSelf_ = on;
  const bool after = activeInHierarchy();
  if (building_ || before == after) return;
  if (after) detail::EngineAccess::Activate(*this);
  else detail::EngineAccess::Deactivate(*this);
}

Component* SceneObject::Attach(std::unique_ptr<Component> c, const ComponentType& type) {
  if (destroying_ || !alive()) {
    Log::Warning("Cannot add a component to " + name_ + ": it is being destroyed");
    return nullptr;
  }
  Component* raw = c.get();
  raw->owner_ = this;
  raw->type_ = &type;
  components_.push_back(std::move(c));
  detail::EngineAccess::Registered(*raw);
  if (building_ || !activeInHierarchy()) return raw;
  // Awake may destroy this very component. The Ref then reads null, while raw would dangle, so ref
  // is tested before raw is used again.
  Ref<Component> ref(raw);
  raw->awoken_ = true;
  Guarded([&] { raw->Awake(); });
  if (!ref) return nullptr;
  // Tested afresh because Awake can disable the component, deactivate the object, or already have
  // led to the enable call.
  if (raw->enabled_ && activeInHierarchy() && !raw->enableCalled_) detail::EngineAccess::EnableComponent(*raw);
  return ref.get();
}

Component* SceneObject::AddComponent(const ComponentType& type) {
  if (!type.create) throw ArgumentException("Component type cannot be created: " + type.name, "type");
  return Attach(type.create(), type);
}

Component* SceneObject::AddComponent(std::string_view typeName) {
  const ComponentType* t = ComponentRegistry::Get().Find(typeName);
  if (!t) throw ArgumentException("Unknown component type: " + std::string(typeName), "typeName");
  return AddComponent(*t);
}

Component* SceneObject::GetComponent(std::string_view typeName) const {
  const ComponentType* t = ComponentRegistry::Get().Find(typeName);
  if (!t) return nullptr;
  for (const auto& c : components_)
    if (c->type().IsA(*t)) return c.get();
  return nullptr;
}

std::vector<SceneObject*> SceneObject::children() const {
  std::vector<SceneObject*> out;
  out.reserve(transform_.children_.size());
  for (Transform* t : transform_.children_) out.push_back(&t->sceneObject());
  return out;
}

std::vector<Transform*>& SceneObject::SiblingList() {
  if (transform_.parent_) return transform_.parent_->children_;
  return scene_->mutableRoots();
}

void SceneObject::SetSceneRecursive(Scene* s) {
  scene_ = s;
  for (Transform* c : transform_.children_) c->sceneObject().SetSceneRecursive(s);
}

void SceneObject::Reparent(Transform* parent, bool worldPositionStays) {
  if (parent == transform_.parent_) return;
  // A cycle of parents would make the walks in path and activeInHierarchy endless.
  if (parent && parent->IsChildOf(&transform_)) throw InvalidOperationException("Cannot make an object a child of its own descendant");
  const bool wasActive = activeInHierarchy();
  // World values depend on the parent chain, so they are taken before the links change.
  const Vec3 worldPos = transform_.position();
  const float worldRot = transform_.rotation();
  const Vec3 worldScale = transform_.lossyScale();

  transform_.Changed();
  // SiblingList follows parent_, so the old list must be fetched before parent_ is reassigned.
  auto& oldList = SiblingList();
  oldList.erase(std::remove(oldList.begin(), oldList.end(), &transform_), oldList.end());
  transform_.parent_ = parent;
  if (parent) {
    parent->children_.push_back(&transform_);
    if (parent->sceneObject().scene_ != scene_) SetSceneRecursive(parent->sceneObject().scene_);
  } else {
    scene_->mutableRoots().push_back(&transform_);
  }

  if (worldPositionStays) {
    transform_.SetPosition(worldPos);
    transform_.SetRotation(worldRot);
    const Vec3 ps = parent ? parent->lossyScale() : Vec3{1, 1, 1};
    // World scale 6 under a parent scale of 2 gives local 3. On an axis where the parent's scale
    // is 0, the world value is kept as the local one.
    auto div = [](float a, float b) { return b == 0 ? a : a / b; };
    transform_.localScale_ = {div(worldScale.x, ps.x), div(worldScale.y, ps.y), div(worldScale.z, ps.z)};
    transform_.Changed();
  }
  const bool isActive = activeInHierarchy();
  if (building_ || wasActive == isActive) return;
  if (isActive) detail::EngineAccess::Activate(*this);
  else detail::EngineAccess::Deactivate(*this);
}

// Null and objects no longer alive are ignored, here and in the functions below.
void Destroy(SceneObject* obj, float delay) {
  if (obj && obj->alive()) detail::EngineAccess::MarkDestroy(*obj, delay);
}
void Destroy(Component* c, float delay) {
  if (c && c->alive()) detail::EngineAccess::MarkDestroy(*c, delay);
}
void DestroyImmediate(SceneObject* obj) {
  if (obj && obj->alive()) detail::EngineAccess::DestroyNow(*obj);
}
void DestroyImmediate(Component* c) {
  if (c && c->alive()) detail::EngineAccess::DestroyNow(*c);
}
void DontDestroyOnLoad(SceneObject* obj) {
  if (obj && obj->alive()) detail::EngineAccess::MakePersistent(*obj);
}

}  // namespace engine
