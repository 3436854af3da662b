#include "engine/core/scene_loader.h"

#include <algorithm>
#include <fstream>
#include <set>
#include <unordered_map>

#include "engine/core/engine_internal.h"
#include "engine/core/json_file.h"
#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "engine/core/prefab.h"
#include "engine/core/registry.h"
#include "engine/core/resources.h"
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"

namespace engine {

namespace detail {
// What building needs of an object's internals: attach without hooks, set flags without effects.
struct ObjectAccess {
  static void SetBuilding(SceneObject& o, bool on) { o.building_ = on; }
  static void SetActiveSelf(SceneObject& o, bool on) { o.activeSelf_ = on; }
  static Component* Attach(SceneObject& o, std::unique_ptr<Component> c, const ComponentType& t) {
    return o.Attach(std::move(c), t);
  }
};
}  // namespace detail
using detail::ObjectAccess;

// Empty parts are left out. For example, file "scenes/Main.json", object "Hall/Door", field "pos"
// and message "bad" give: scenes/Main.json: object "Hall/Door", field "pos": bad.
std::string ContentProblem::ToString() const {
  std::string s = file;
  if (!object.empty()) s += ": object \"" + object + "\"";
  if (!component.empty()) s += ", component " + component;
  if (!field.empty()) s += ", field \"" + field + "\"";
  return s + ": " + message;
}

namespace {

class BuildContext final : public LoadContext {
 public:
  BuildContext(std::string file, std::vector<ContentProblem>& problems, bool check)
      : file_(std::move(file)), problems_(problems), check_(check) {}

  void Problem(const std::string& message) override { problems_.push_back({file_, object, component, field, message}); }
  void WrongType(const std::string& message) override {
    problems_.push_back({file_, object, component, field, message, true});
    refused = true;
  }
  bool checkOnly() const override { return check_; }

  SceneObject* ResolveObject(const std::string& ref) override {
    if (ref.empty() || ref[0] != '@') {
      Problem("expected a reference starting with '@', got \"" + ref + "\"");
      return nullptr;
    }
    // Cuts out the path between '@' and '#': in "@Hall/Door#Lock" the '#' is at index 10, so 9
    // characters from index 1 give "Hall/Door". Without a '#' the rest of the text is taken.
    const std::string path = ref.substr(1, ref.find('#') == std::string::npos ? std::string::npos : ref.find('#') - 1);
    SceneObject* o = FindPath(path);
    if (!o) Problem("broken reference \"" + ref + "\": no such object in this file");
    return o;
  }

  Component* ResolveComponent(const std::string& ref, const ComponentType& wanted) override {
    SceneObject* o = ResolveObject(ref);
    if (!o) return nullptr;
    const size_t hash = ref.find('#');
    // Without a "#Type" part, the type the field asks for decides the match.
    const ComponentType* named = &wanted;
    if (hash != std::string::npos) {
      named = ComponentRegistry::Get().Find(ref.substr(hash + 1));
      if (!named) {
        Problem("broken reference \"" + ref + "\": unknown component type");
        return nullptr;
      }
    }
    // The component must fit both the named type and the type of the field, because a reference
    // may name a type that the field cannot hold. The first fit in component order wins.
    for (const auto& c : o->components())
      if (c->type().IsA(*named) && c->type().IsA(wanted)) return c.get();
    Problem("broken reference \"" + ref + "\": the object has no " + named->name);
    return nullptr;
  }

  SceneObject* FindPath(const std::string& path) {
    const size_t slash = path.find('/');
    const std::string first = path.substr(0, slash);
    auto in = [&](SceneObject* r) -> SceneObject* {
      if (!r->alive() || r->name() != first) return nullptr;
      if (slash == std::string::npos) return r;
      if (Transform* t = r->transform().Find(std::string_view(path).substr(slash + 1))) return &t->sceneObject();
      return nullptr;
    };
    if (roots.size() < kIndexFrom) {
      for (SceneObject* r : roots)
        if (SceneObject* o = in(r)) return o;
      return nullptr;
    }
    // Many roots: looked up by name (each reference of a large file would walk them all otherwise). The
    // roots added since the last look-up join the index first, in order.
    for (; indexed_ < roots.size(); ++indexed_) byName_[roots[indexed_]->name()].push_back(roots[indexed_]);
    const auto it = byName_.find(first);
    if (it == byName_.end()) return nullptr;
    for (SceneObject* r : it->second)
      if (SceneObject* o = in(r)) return o;
    return nullptr;
  }

  std::vector<SceneObject*> roots;
  std::string object, component, field;
  bool refused = false;

 private:
  static constexpr size_t kIndexFrom = 32;
  std::unordered_map<std::string, std::vector<SceneObject*>> byName_;
  size_t indexed_ = 0;
  std::string file_;
  std::vector<ContentProblem>& problems_;
  bool check_;
};

// Fields set aside until the objects of the file exist. The pointer leads into the parsed
// document, which therefore has to stay alive and unchanged until ReadFields has run.
struct PendingFields {
  Component* component;
  const Json* json;
  std::string objectPath;
};

// How deep the objects being built on this thread are nested, counted through the templates they use
// (a template's objects sit at the depth of the object that uses it): building recurses per level.
int& BuildDepth() {
  thread_local int depth = 0;
  return depth;
}
struct DeeperLevel {
  DeeperLevel() { ++BuildDepth(); }
  ~DeeperLevel() { --BuildDepth(); }
  DeeperLevel(const DeeperLevel&) = delete;
  DeeperLevel& operator=(const DeeperLevel&) = delete;
};

// The templates being built on this thread, outermost first, and whether one of them closed a cycle.
std::vector<std::string>& TemplateChain() {
  thread_local std::vector<std::string> chain;
  return chain;
}
bool& CycleFound() {
  thread_local bool found = false;
  return found;
}
// While the content is checked: the templates built so far (as themselves or inside others).
std::set<std::string>*& CheckedTemplates() {
  thread_local std::set<std::string>* checked = nullptr;
  return checked;
}

// The template names a template's objects use ("prefab" values), without recursing over the document.
std::set<std::string> TemplatesUsed(const Json& root) {
  std::set<std::string> names;
  std::vector<const Json*> todo{&root};
  while (!todo.empty()) {
    const Json* j = todo.back();
    todo.pop_back();
    if (j->is_object()) {
      if (auto it = j->find("prefab"); it != j->end() && it->is_string()) names.insert(it->get<std::string>());
      if (auto it = j->find("children"); it != j->end() && it->is_array())
        for (const Json& c : *it) todo.push_back(&c);
    } else if (j->is_array()) {
      for (const Json& c : *j) todo.push_back(&c);
    }
  }
  return names;
}

// The keys of an object that building and the type pass read, found in one walk over the object's
// members (a scene has tens of thousands of objects; a look-up each would walk the members again).
struct ObjectKeys {
  const Json *name = nullptr, *parent = nullptr, *prefab = nullptr, *components = nullptr, *children = nullptr;
  const Json *tag = nullptr, *active = nullptr, *pos = nullptr, *rot = nullptr, *scale = nullptr;
  // A key none of the above (a plain object names each as a problem).
  bool other = false;

  explicit ObjectKeys(const Json& j) {
    for (auto it = j.begin(); it != j.end(); ++it) {
      const std::string& key = it.key();
      const Json* v = &it.value();
      const Json** slot = nullptr;
      switch (key.size()) {
        case 3:
          slot = key == "pos" ? &pos : key == "rot" ? &rot : key == "tag" ? &tag : nullptr;
          break;
        case 4:
          slot = key == "name" ? &name : nullptr;
          break;
        case 5:
          slot = key == "scale" ? &scale : nullptr;
          break;
        case 6:
          slot = key == "active" ? &active : key == "parent" ? &parent : key == "prefab" ? &prefab : nullptr;
          break;
        case 8:
          slot = key == "children" ? &children : nullptr;
          break;
        case 10:
          slot = key == "components" ? &components : nullptr;
          break;
        default:
          break;
      }
      if (slot) *slot = v;
      else other = true;
    }
  }
};

class Builder {
 public:
  Builder(BuildContext& ctx, const SceneLoader::Options& opts) : ctx_(ctx), opts_(opts) {}
  static constexpr int kMaxDepth = 256;

  SceneObject* BuildObject(const Json& j, Transform* parent) {
    if (!j.is_object()) {
      ctx_.object.clear();
      ctx_.WrongType("an object must be a JSON object");
      return nullptr;
    }
    ctx_.component.clear();
    ctx_.field.clear();
    const ObjectKeys k(j);
    const bool named = k.name && k.name->is_string();
    if (named) {
      ctx_.object = k.name->get_ref<const std::string&>();
    } else {
      ctx_.object = "?";
      if (k.name) {
        ctx_.field = "name";
        ctx_.WrongType("\"name\" must be a text");
        ctx_.field.clear();
      }
    }
    if (k.parent && !parent) {
      if (!k.parent->is_string()) {
        ctx_.WrongType("\"parent\" must be a path");
      } else if (SceneObject* p = ctx_.FindPath(k.parent->get_ref<const std::string&>())) {
        parent = &p->transform();
      } else {
        ctx_.Problem("broken parent \"" + k.parent->get<std::string>() + "\" (parents are listed before children)");
      }
    }
    SceneObject* obj = k.prefab ? BuildPrefabInstance(j, parent) : BuildPlain(j, k, named, parent);
    if (!obj) return nullptr;
    ApplyTransform(k, *obj);
    if (k.children) {
      if (!k.children->is_array()) {
        ctx_.WrongType("\"children\" must be a list");
      } else if (BuildDepth() >= kMaxDepth) {
        // Building recurses per level: a tree deeper than any scene needs would run out of stack.
        ctx_.Problem("objects nested deeper than " + std::to_string(kMaxDepth) + " levels");
      } else {
        DeeperLevel level;
        for (const auto& child : *k.children) BuildObject(child, &obj->transform());
      }
    }
    return obj;
  }

  // Room for `n` more objects in the lists a build appends to.
  void Expect(size_t n) {
    created.reserve(created.size() + n);
    ctx_.roots.reserve(ctx_.roots.size() + n);
  }

  // Has to run after the last BuildObject of the file, since the codecs resolve references through
  // ctx_.roots, and one may point at an object listed further down.
  void ReadFields() {
    for (const auto& p : pending_) {
      Component* c = p.component;
      if (!c->alive()) continue;
      ctx_.object = p.objectPath;
      ctx_.component = c->type().name;
      for (const auto& [key, value] : p.json->items()) {
        if (key == "type") continue;
        ctx_.field = key;
        if (key == "enabled") {
          if (value.is_boolean()) c->SetEnabled(value.get<bool>());
          else ctx_.WrongType("expected true or false");
          continue;
        }
        const ComponentType* owner = nullptr;
        // The field may come from a base type; owner is then that type, and its self function
        // gives the pointer that the field's reader expects.
        const FieldInfo* f = c->type().FindField(key, &owner);
        if (!f) {
          ctx_.Problem("unknown field");
          continue;
        }
        try {
          f->read(owner->self(*c), value, ctx_);
        } catch (const std::exception& e) {
          // An exception from a codec is treated like a wrong type: it refuses the file instead of
          // leaving the build halfway.
          ctx_.WrongType(std::string("cannot be read: ") + e.what());
        }
      }
      ctx_.field.clear();
    }
  }

  std::vector<SceneObject*> created;

 private:
  SceneObject* BuildPlain(const Json& j, const ObjectKeys& k, bool named, Transform* parent) {
    if (k.other) {
      static const char* const known[] = {"name", "tag", "active", "pos", "rot", "scale", "parent", "children", "components"};
      for (const auto& [key, _] : j.items()) {
        bool ok = false;
        for (const char* kn : known) ok = ok || key == kn;
        if (!ok) ctx_.Problem("unknown key \"" + key + "\"");
      }
    }
    SceneObject* obj = detail::EngineAccess::NewObject(named ? k.name->get<std::string>() : std::string("Object"), opts_.scene, parent, true);
    created.push_back(obj);
    if (parent == opts_.parent) ctx_.roots.push_back(obj);
    // A root's path is its name (already the context's object when it has one).
    if (obj->transform().parent()) ctx_.object = obj->path();
    else if (!named) ctx_.object = obj->name();
    if (const Json* list = k.components) {
      const std::string path = ctx_.object;
      if (!list->is_array()) {
        ctx_.WrongType("\"components\" must be a list");
        return obj;
      }
      for (const auto& cj : *list) {
        ctx_.component.clear();
        if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string()) {
          ctx_.WrongType("a component needs a \"type\"");
          continue;
        }
        const std::string typeName = cj["type"].get<std::string>();
        const ComponentType* type = ComponentRegistry::Get().Find(typeName);
        if (!type) {
          ctx_.component = typeName;
          ctx_.Problem("unknown component type \"" + typeName + "\"");
          continue;
        }
        if (!type->create) {
          ctx_.component = typeName;
          ctx_.Problem("component type \"" + typeName + "\" is abstract");
          continue;
        }
        Component* c = ObjectAccess::Attach(*obj, type->create(), *type);
        if (c) pending_.push_back({c, &cj, path});
      }
    }
    return obj;
  }

  SceneObject* BuildPrefabInstance(const Json& j, Transform* parent) {
    if (!j["prefab"].is_string()) {
      ctx_.WrongType("\"prefab\" must be a template name");
      return nullptr;
    }
    const std::string name = j["prefab"].get<std::string>();
    auto prefab = Resources::Load<Prefab>(name);
    if (!prefab) {
      ctx_.Problem("missing template \"" + name + "\"");
      return nullptr;
    }
    // A template that contains itself (directly or through others) would be built without end: the
    // chain is named and none of it is built.
    auto& chain = TemplateChain();
    if (std::find(chain.begin(), chain.end(), name) != chain.end()) {
      std::string text;
      for (auto it = std::find(chain.begin(), chain.end(), name); it != chain.end(); ++it) text += *it + " -> ";
      ctx_.Problem("template \"" + name + "\" contains itself: " + text + name);
      CycleFound() = true;
      return nullptr;
    }
    // Templates that use each other as their roots nest no objects, yet building recurses once for
    // each: they have a limit of their own (children count toward the objects' one).
    if (chain.size() >= static_cast<size_t>(kMaxDepth)) {
      ctx_.Problem("templates nested deeper than " + std::to_string(kMaxDepth) + " levels (at template \"" + name + "\")");
      return nullptr;
    }
    if (std::set<std::string>* checked = CheckedTemplates()) checked->insert(name);
    std::vector<ContentProblem> nested;
    SceneLoader::Options o;
    o.scene = opts_.scene;
    o.parent = parent;
    o.checkOnly = false;  // built for real so that this file's references into it resolve
    o.activate = false;
    chain.push_back(name);
    auto roots = SceneLoader::Build(prefab->root, prefab->file, o, nested);
    chain.pop_back();
    for (auto& p : nested) {
      const std::string text = "in template \"" + name + "\": " + p.ToString();
      if (p.refuses) ctx_.WrongType(text);
      else ctx_.Problem(text);
    }
    if (CycleFound()) {
      for (SceneObject* r : roots) detail::EngineAccess::DestroyNow(*r);
      if (chain.empty()) CycleFound() = false;
      return nullptr;
    }
    if (roots.empty()) return nullptr;
    SceneObject* obj = roots.front();
    ObjectAccess::SetBuilding(*obj, true);
    created.push_back(obj);
    if (j.contains("name") && j["name"].is_string()) obj->SetName(j["name"].get<std::string>());
    if (parent == opts_.parent) ctx_.roots.push_back(obj);
    return obj;
  }

  void ApplyTransform(const ObjectKeys& k, SceneObject& obj) {
    ctx_.field.clear();
    Transform& t = obj.transform();
    if (const Json* tag = k.tag) {
      if (tag->is_string()) obj.SetTag(tag->get<std::string>());
      else ctx_.WrongType("\"tag\" must be a text");
    }
    if (const Json* active = k.active) {
      if (active->is_boolean()) ObjectAccess::SetActiveSelf(obj, active->get<bool>());
      else ctx_.WrongType("\"active\" must be true or false");
    }
    if (const Json* pos = k.pos) {
      Vec3 p = t.localPosition();
      ctx_.field = "pos";
      FieldCodec<Vec3>::Read(*pos, p, ctx_);
      t.SetLocalPosition(p);
    }
    if (const Json* rot = k.rot) {
      float r = t.localRotation();
      ctx_.field = "rot";
      FieldCodec<float>::Read(*rot, r, ctx_);
      t.SetLocalRotation(r);
    }
    if (const Json* scale = k.scale) {
      Vec3 sc = t.localScale();
      ctx_.field = "scale";
      if (scale->is_number()) {
        float uniform = sc.x;
        FieldCodec<float>::Read(*scale, uniform, ctx_);
        sc = Vec3{uniform, uniform, 1};
      } else {
        FieldCodec<Vec3>::Read(*scale, sc, ctx_);
      }
      t.SetLocalScale(sc);
    }
    ctx_.field.clear();
  }

  BuildContext& ctx_;
  const SceneLoader::Options& opts_;
  std::vector<PendingFields> pending_;
};

// Reads the value types of a file without building anything: a scene switch makes this pass before the
// old scene goes, so that a file refused for a value of the wrong type leaves the current scene be.
// Only wrong types are collected (the build reports every other problem).
class TypeReader final : public LoadContext {
 public:
  TypeReader(std::string file, std::vector<ContentProblem>& problems) : file_(std::move(file)), problems_(problems) {}

  void Problem(const std::string&) override {}
  void WrongType(const std::string& message) override { problems_.push_back({file_, object_, component_, field_, message, true}); }
  bool checkOnly() const override { return true; }
  bool typesOnly() const override { return true; }
  SceneObject* ResolveObject(const std::string&) override { return nullptr; }
  Component* ResolveComponent(const std::string&, const ComponentType&) override { return nullptr; }

  void Read(const Json& objects) {
    if (objects.is_array()) {
      for (const auto& j : objects) ReadObject(j, "");
    } else {
      ReadObject(objects, "");
    }
  }

 private:
  void ReadObject(const Json& j, const std::string& parentPath) {
    component_.clear();
    field_.clear();
    if (!j.is_object()) {
      object_.clear();
      WrongType("an object must be a JSON object");
      return;
    }
    const ObjectKeys k(j);
    // The object's path is kept in object_ itself (a root's path is its name): no copies for each object.
    const bool named = k.name && k.name->is_string();
    if (named) {
      object_ = k.name->get_ref<const std::string&>();
    } else {
      object_ = "?";
      if (k.name) {
        field_ = "name";
        WrongType("\"name\" must be a text");
        field_.clear();
      }
    }
    if (k.parent && parentPath.empty() && !k.parent->is_string()) WrongType("\"parent\" must be a path");
    if (k.prefab) {
      if (!ReadTemplate(*k.prefab)) return;
    } else {
      if (!named) object_ = "Object";
      if (!parentPath.empty()) object_ = parentPath + "/" + object_;
      ReadComponents(k.components);
    }
    ReadTransform(k);
    if (k.children) {
      if (!k.children->is_array()) {
        WrongType("\"children\" must be a list");
      } else if (BuildDepth() < kMaxDepth) {
        // Counted through templates, as the build counts: a template's objects sit at its user's depth.
        DeeperLevel level;
        const std::string path = object_;
        for (const auto& child : *k.children) ReadObject(child, path);
      }
    }
  }

  // A template instance: the template's own types, its problems named after it. False when nothing of it is read.
  bool ReadTemplate(const Json& ref) {
    if (!ref.is_string()) {
      WrongType("\"prefab\" must be a template name");
      return false;
    }
    const std::string name = ref.get<std::string>();
    auto prefab = Resources::Load<Prefab>(name);
    if (!prefab) return false;
    // A template that contains itself is a problem of the build, not of types.
    auto& chain = TemplateChain();
    if (std::find(chain.begin(), chain.end(), name) != chain.end()) return false;
    if (chain.size() >= static_cast<size_t>(kMaxDepth)) return false;  // the build names this one
    std::vector<ContentProblem> nested;
    chain.push_back(name);
    TypeReader(prefab->file, nested).Read(prefab->root);
    chain.pop_back();
    for (const auto& p : nested) WrongType("in template \"" + name + "\": " + p.ToString());
    return true;
  }

  void ReadComponents(const Json* list) {
    if (!list) return;
    if (!list->is_array()) {
      WrongType("\"components\" must be a list");
      return;
    }
    for (const auto& cj : *list) {
      component_.clear();
      if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string()) {
        WrongType("a component needs a \"type\"");
        continue;
      }
      const ComponentType* type = ComponentRegistry::Get().Find(cj["type"].get<std::string>());
      if (!type || !type->create) continue;
      component_ = type->name;
      for (const auto& [key, value] : cj.items()) {
        if (key == "type") continue;
        field_ = key;
        if (key == "enabled") {
          if (!value.is_boolean()) WrongType("expected true or false");
          continue;
        }
        const FieldInfo* f = type->FindField(key);
        if (!f || !f->check) continue;
        try {
          f->check(value, *this);
        } catch (const std::exception& e) {
          WrongType(std::string("cannot be read: ") + e.what());
        }
      }
      field_.clear();
    }
    component_.clear();
  }

  void ReadTransform(const ObjectKeys& k) {
    field_.clear();
    if (k.tag && !k.tag->is_string()) WrongType("\"tag\" must be a text");
    if (k.active && !k.active->is_boolean()) WrongType("\"active\" must be true or false");
    if (k.pos) {
      field_ = "pos";
      Vec3 p;
      FieldCodec<Vec3>::Read(*k.pos, p, *this);
    }
    if (k.rot) {
      field_ = "rot";
      float r = 0;
      FieldCodec<float>::Read(*k.rot, r, *this);
    }
    if (k.scale) {
      field_ = "scale";
      Vec3 v;
      float uniform = 1;
      if (k.scale->is_number()) FieldCodec<float>::Read(*k.scale, uniform, *this);
      else FieldCodec<Vec3>::Read(*k.scale, v, *this);
    }
    field_.clear();
  }

  static constexpr int kMaxDepth = Builder::kMaxDepth;
  std::string file_;
  std::vector<ContentProblem>& problems_;
  std::string object_, component_, field_;
};

class TreeCloner final : public CloneContext {
 public:
  SceneObject* Map(SceneObject* o) override {
    auto it = objects_.find(o);
    return it == objects_.end() ? o : it->second;
  }
  Component* Map(Component* c) override {
    auto it = components_.find(c);
    return it == components_.end() ? c : it->second;
  }

  SceneObject* Copy(SceneObject& src, Scene* scene, Transform* parent) {
    // The children as they were: a copy placed under its own original is not copied into itself.
    const std::vector<SceneObject*> children = src.children();
    SceneObject* dst = detail::EngineAccess::NewObject(src.name(), scene, parent, true);
    created.push_back(dst);
    objects_[&src] = dst;
    dst->SetTag(src.tag());
    ObjectAccess::SetActiveSelf(*dst, src.activeSelf());
    dst->transform().SetLocalPosition(src.transform().localPosition());
    dst->transform().SetLocalRotation(src.transform().localRotation());
    dst->transform().SetLocalScale(src.transform().localScale());
    for (const auto& c : src.components()) {
      if (!c->alive()) continue;
      const ComponentType& type = c->type();
      if (!type.create) {
        Log::Warning("Component " + type.name + " on " + src.name() + " is not registered and is not copied");
        continue;
      }
      Component* nc = ObjectAccess::Attach(*dst, type.create(), type);
      if (!nc) continue;
      nc->SetEnabled(c->enabled());
      components_[c.get()] = nc;
      pairs_.emplace_back(c.get(), nc);
    }
    for (SceneObject* child : children) Copy(*child, scene, &dst->transform());
    return dst;
  }

  // Must follow the complete Copy: a field may refer to a component further down the tree, which
  // would otherwise not be in the map yet and would keep pointing at the original.
  void CopyFields() {
    // Plain names, not a structured binding: clang cannot capture those in the lambda below.
    for (const auto& pair : pairs_) {
      Component* src = pair.first;
      Component* dst = pair.second;
      // Each type lists the fields it declares itself, so the walk up the bases is needed to copy
      // inherited ones.
      for (const ComponentType* t = &src->type(); t; t = t->Base()) {
        if (!t->self) continue;
        for (const auto& f : t->fields) Guarded([&] { f.clone(t->self(*src), t->self(*dst), *this); });
      }
    }
  }

  std::vector<SceneObject*> created;

 private:
  std::unordered_map<SceneObject*, SceneObject*> objects_;
  std::unordered_map<Component*, Component*> components_;
  std::vector<std::pair<Component*, Component*>> pairs_;
};

}  // namespace

std::vector<SceneObject*> SceneLoader::Build(const Json& objects, const std::string& file, const Options& options,
                                             std::vector<ContentProblem>& problems) {
  BuildContext ctx(file, problems, options.checkOnly);
  Builder builder(ctx, options);
  if (objects.is_array()) {
    builder.Expect(objects.size());
    if (!options.parent) {
      // The roots' list grows once for the file, not once for each doubling.
      Scene* scene = options.scene ? options.scene : Engine::Get().activeScene();
      auto& list = scene->mutableRoots();
      if (list.capacity() < list.size() + objects.size()) list.reserve(std::max(list.size() + objects.size(), 2 * list.capacity()));
    }
    for (const auto& j : objects) builder.BuildObject(j, options.parent);
  } else {
    builder.BuildObject(objects, options.parent);
  }
  builder.ReadFields();
  std::vector<SceneObject*> roots = ctx.roots;
  if (!options.rootSuffix.empty())
    for (SceneObject* r : roots) r->SetName(r->name() + options.rootSuffix);
  for (SceneObject* o : builder.created) ObjectAccess::SetBuilding(*o, false);
  if (options.checkOnly && !ctx.refused) {
    // What the components reach by rule rather than by a field.
    for (SceneObject* o : builder.created)
      for (const auto& c : o->components()) {
        std::vector<std::string> found;
        Guarded([&] { c->CheckContent(found); });
        for (auto& m : found) problems.push_back({file, o->name(), c->type().name, "", std::move(m)});
      }
  }
  if (options.checkOnly || ctx.refused) {
    // Nothing of it woke up, so no hook sees the order: last first, each leaving the end of its list.
    for (auto it = roots.rbegin(); it != roots.rend(); ++it) detail::EngineAccess::DestroyNow(**it);
    return {};
  }
  if (options.beforeActivate)
    for (SceneObject* r : roots) Guarded([&] { options.beforeActivate(*r); });
  if (options.activate)
    for (SceneObject* r : roots) detail::EngineAccess::Activate(*r);
  return roots;
}

void SceneLoader::ReadTypes(const Json& objects, const std::string& file, std::vector<ContentProblem>& problems) {
  TypeReader(file, problems).Read(objects);
}

bool SceneLoader::Refused(const std::vector<ContentProblem>& problems) {
  return std::any_of(problems.begin(), problems.end(), [](const ContentProblem& p) { return p.refuses; });
}

// A second copy of a copy gets the suffix again, as in "Bat(Clone)(Clone)". The callback runs with
// the fields already copied and before activation.
SceneObject* SceneLoader::Clone(SceneObject& original, Scene* scene, Transform* parent,
                                const std::function<void(SceneObject&)>& beforeActivate) {
  TreeCloner cloner;
  SceneObject* root = cloner.Copy(original, scene, parent);
  root->SetName(original.name() + "(Clone)");
  cloner.CopyFields();
  for (SceneObject* o : cloner.created) ObjectAccess::SetBuilding(*o, false);
  if (beforeActivate) Guarded([&] { beforeActivate(*root); });
  detail::EngineAccess::Activate(*root);
  return root;
}

Json SceneLoader::ReadSceneFile(const std::string& sceneName, std::vector<ContentProblem>& problems) {
  const std::string fileName = sceneName + ".json";
  for (const auto& root : Paths::contentRoots()) {
    // A root without the file is passed over at the cost of one look (most roots do not have a scene);
    // where it is, the name is checked to stay inside the root before the file is read.
    const std::filesystem::path scenes = root / "scenes";
    std::error_code ec;
    if (!std::filesystem::is_regular_file(scenes / fileName, ec)) continue;
    auto file = Paths::SafeJoin(scenes, fileName);
    if (!file || (*file != scenes / fileName && !std::filesystem::is_regular_file(*file, ec))) continue;
    std::string error;
    std::optional<Json> doc = ReadJsonFile(*file, error);
    if (!doc) {
      problems.push_back({"scenes/" + sceneName + ".json", "", "", "", error});
      return nullptr;
    }
    if (!doc->is_object()) {
      problems.push_back({"scenes/" + sceneName + ".json", "", "", "", "is not a valid scene file (JSON object expected)"});
      return nullptr;
    }
    return std::move(*doc);
  }
  problems.push_back({"scenes/" + sceneName + ".json", "", "", "", "no scene of this name"});
  return nullptr;
}

namespace {
std::vector<std::function<void(std::vector<ContentProblem>&)>>& ExtraChecks() {
  static std::vector<std::function<void(std::vector<ContentProblem>&)>> checks;
  return checks;
}
}  // namespace

void SceneLoader::AddContentCheck(std::function<void(std::vector<ContentProblem>&)> check) {
  ExtraChecks().push_back(std::move(check));
}

std::vector<ContentProblem> SceneLoader::CheckContent() {
  std::vector<ContentProblem> problems;
  // The program's own component types first: a broken chain loses fields that content sets.
  for (std::string& chain : ComponentRegistry::Get().BrokenChains()) problems.push_back({"(program)", "", "", "", std::move(chain)});
  const Project& project = Engine::Get().project();
  if (project.firstScene.empty() || !SceneManager::SceneExists(project.firstScene))
    problems.push_back({"project.json", "", "", "firstScene", "no scene named \"" + project.firstScene + "\""});
  for (const std::string& name : SceneManager::AllSceneNames()) {
    Json doc = ReadSceneFile(name, problems);
    if (doc.is_null()) continue;
    Scene scene("check:" + name);
    Options o;
    o.scene = &scene;
    o.checkOnly = true;
    static const Json kNoObjects = Json::array();
    // By reference, as a run reads it: no copy of the document.
    const Json& objects = doc.contains("objects") ? doc["objects"] : kNoObjects;
    Build(objects, "scenes/" + name + ".json", o, problems);
  }
  // Templates, each checked once: one that another uses is checked as part of that one (its objects
  // are built there and its problems listed there), so a chain of templates is built once, not once
  // from each of its links.
  struct Template {
    std::string name, label;
    std::shared_ptr<Prefab> prefab;
  };
  std::vector<Template> templates;
  std::set<std::string> usedByOthers;
  for (const auto& root : Paths::contentRoots()) {
    std::error_code ec;
    const auto dir = root / "prefabs";
    for (auto it = std::filesystem::recursive_directory_iterator(dir, ec); it != std::filesystem::recursive_directory_iterator();
         it.increment(ec)) {
      if (it->path().extension() != ".json") continue;
      const std::filesystem::path rel = std::filesystem::relative(it->path(), dir);
      const std::string label = "prefabs/" + rel.string();
      auto prefab = AssetTraits<Prefab>::Load(it->path());
      if (!prefab) {
        problems.push_back({label, "", "", "", "is not a valid template file"});
        continue;
      }
      std::string name = rel.string();
      name.resize(name.size() - it->path().extension().string().size());
      for (const std::string& used : TemplatesUsed(prefab->root))
        if (used != name) usedByOthers.insert(used);
      templates.push_back({std::move(name), label, std::move(prefab)});
    }
  }
  std::set<std::string> checked;
  CheckedTemplates() = &checked;
  auto check = [&](const Template& t) {
    checked.insert(t.name);
    Scene scene("check:" + t.label);
    Options o;
    o.scene = &scene;
    o.checkOnly = true;
    Build(t.prefab->root, t.label, o, problems);
  };
  try {
    // First those no other template uses, then any left (in a cycle, or past the nesting limit).
    for (const Template& t : templates)
      if (!usedByOthers.count(t.name)) check(t);
    for (const Template& t : templates)
      if (!checked.count(t.name)) check(t);
  } catch (...) {
    CheckedTemplates() = nullptr;
    throw;
  }
  CheckedTemplates() = nullptr;
  for (const auto& check : ExtraChecks()) Guarded([&] { check(problems); });
  return problems;
}

}  // namespace engine
